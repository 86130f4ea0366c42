// torvane-save: save files to and from JSON, for support and tests.
//   torvane-save dump FILE         prints the file as one JSON object
//   torvane-save write JSON FILE   writes a current-version file from JSON ("-" reads stdin)
// Exit codes: 0 done, 1 a file that cannot be read or written (or bad JSON),
// 2 a usage error (as in every Torvane tool), 3 a damaged save file.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "SaveJson.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/services/BinaryReader.h"
#include "engine/services/Files.h"
#include "progress/SaveLoadManager.h"

namespace {
using namespace torvane;

constexpr int kFileError = 1;
constexpr int kDamagedSave = 3;

// Messages go to stderr so that stdout carries nothing but the JSON of a dump. The code is handed
// back so callers can report and return in one statement.
int Fail(int code, const std::string& message) {
    std::cerr << "torvane-save: " << message << "\n";
    return code;
}

int Dump(const std::string& file) {
    Files::ReadResult read = Files::ReadFile(file, SaveLoadManager::MaxSaveFileBytes);
    if (!read.Ok()) return Fail(kFileError, fmt::format("cannot read {}: {}", file, read.Error.message()));
    int version = 0;
    // Filled by the reader with the date as stored, and passed on to ToJson in place of the
    // record's own date.
    std::string dateText;
    GameSaveInfo info;
    try {
        info = SaveLoadManager::ReadSaveBytes(read.Bytes, version, &dateText);
    } catch (const BinaryReadError& e) {
        return Fail(kDamagedSave, fmt::format("{} is damaged: reading stopped at byte {} of {}: {}", file,
                                              e.Offset(), read.Bytes.size(), e.what()));
    }
    std::cout << savetool::ToJson(info, version, dateText).dump(2) << "\n";
    return 0;
}

int Write(const std::string& jsonFile, const std::string& file) {
    std::string text;
    if (jsonFile == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        // Unlike the save file in Dump, the JSON is read without passing the save size cap.
        Files::ReadResult read = Files::ReadFile(jsonFile);
        if (!read.Ok())
            return Fail(kFileError, fmt::format("cannot read {}: {}", jsonFile, read.Error.message()));
        text = std::move(read.Bytes);
    }
    GameSaveInfo info;
    try {
        // Two kinds of failure can leave this line: the library's own exceptions for text that is
        // not JSON, and std::invalid_argument from FromJson for a bad field. Both end with the
        // same exit code, but only the first is called invalid JSON.
        info = savetool::FromJson(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        return Fail(kFileError, fmt::format("{} is not valid JSON: {}", jsonFile, e.what()));
    } catch (const std::invalid_argument& e) {
        return Fail(kFileError, fmt::format("{}: {}", jsonFile, e.what()));
    }
    // Only a warning, and the write goes ahead. The number kept is the size modulo 256: 300
    // entries keep 44, and 256 keep none.
    for (const auto* collection : {&info.PatternCollection, &info.ScrollCollection})
        if (collection->size() > 255)
            std::cerr << fmt::format(
                "torvane-save: note: a collection of {} entries keeps its first {} in the file\n",
                collection->size(), collection->size() % 256);
    // A device or a FIFO given as the target is refused, never replaced.
    if (auto ec = Files::WriteFileAtomic(file, SaveLoadManager::WriteSaveBytes(info))) {
        // Given its own message so the user learns that the target was left as it was.
        if (ec == Files::NotRegularFile())
            return Fail(kFileError,
                        fmt::format("cannot write {}: it is not a regular file; nothing was written", file));
        return Fail(kFileError, fmt::format("cannot write {}: {}", file, ec.message()));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before any work, so log lines do not mix with the tool's own output on the console.
    torvane::Log::SetConsoleEnabled(false);
    CLI::App app{"Torvane save files to and from JSON"};
    // Exactly one subcommand must be given, which is why main can take anything that is not dump
    // as write.
    app.require_subcommand(1);

    std::string dumpFile;
    auto* dump = app.add_subcommand("dump", "Print a save file as JSON");
    dump->add_option("FILE", dumpFile, "save file")->required();

    std::string jsonFile, outFile;
    auto* write = app.add_subcommand("write", "Write a save file of the current version from JSON");
    write->add_option("JSON", jsonFile, "JSON file, or - for standard input")->required();
    write->add_option("FILE", outFile, "save file to write (replaced whole; never a device or FIFO)")
        ->required();
    app.footer(std::string(kUsageErrorFooter) +
               " 1: a file cannot be read or written. 3: a damaged save file.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws to leave parsing for --help, and exit() then prints the help and
        // returns 0. Its other codes differ by kind of mistake, so they are folded into the one
        // usage code.
        return app.exit(e) == 0 ? 0 : kUsageErrorExitCode;
    }
    if (dump->parsed()) return Dump(dumpFile);
    return Write(jsonFile, outFile);
}
