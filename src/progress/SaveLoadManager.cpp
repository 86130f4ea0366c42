#include "progress/SaveLoadManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/services/BinaryReader.h"
#include "engine/services/BinaryWriter.h"
#include "engine/services/FileWriter.h"
#include "engine/services/Files.h"
#include "progress/DataFiles.h"

namespace torvane {
namespace fs = std::filesystem;

namespace {

fs::path& DataFolder() {
    static fs::path folder;
    return folder;
}

std::set<int>& DamagedSlots() {
    static std::set<int> slots;
    return slots;
}

// The bytes of each slot's last save while its write is out: what the slot
// is about to hold, so a load need not wait for a busy disk.
struct PendingSave {
    std::uint64_t Generation = 0;
    std::string Bytes;
};
std::map<int, PendingSave>& PendingSaves() {
    static std::map<int, PendingSave> saves;
    return saves;
}

std::vector<std::string>& Buffer() {
    static std::vector<std::string> lines;
    return lines;
}

// "type: message"; C++ keeps no stack trace, so the type stands in for it.
std::string ExceptionText(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return fmt::format("{}: {}", status == 0 && name ? name.get() : mangled, e.what());
}

void LogException(const std::exception& e) {
    const std::string context =
        SaveLoadManager::GameScreenContext ? SaveLoadManager::GameScreenContext() : "";
    Log::Error(context.empty() ? ExceptionText(e) : context + ": " + ExceptionText(e));
}

std::string DefaultRandomFileName() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Not the world's Random: a crash report's name must not shift the seeded
    // game that follows, and must not repeat from one run to the next.
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
    std::string name;
    for (int i = 0; i < 12; ++i) name += i == 8 ? '.' : kChars[pick(device)];
    return name;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void SaveLoadManager::SetDataDirectory(fs::path folder) {
    // Writes asked for the old folder land there first; a temporary still
    // being written would otherwise look stale.
    FileWriter::Drain();
    PendingSaves().clear();
    DataFolder() = std::move(folder);
    DamagedSlots().clear();
    if (!DataFolder().empty()) RemoveStaleTemporaries();
}

void SaveLoadManager::RemoveStaleTemporaries() {
    static const std::regex slotFile(R"(SavedGame-?\d+\.obsave)");
    const auto& others = data_files::ReplacedWhole;
    for (const Files::Temporary& temp : Files::StaleTemporaries(DataFolder())) {
        if (!std::regex_match(temp.Target, slotFile) && std::find(others.begin(), others.end(), temp.Target) == others.end())
            continue;
        if (auto ec = Files::Delete(temp.Path))
            Log::Warning(
                fmt::format("Stale temporary save {} not removed: {}", temp.Path.string(), ec.message()));
        else
            Log::Info("Removed a stale temporary save: " + temp.Path.string());
    }
}

const fs::path& SaveLoadManager::DataDirectory() {
    return DataFolder();
}

std::string SaveLoadManager::SaveSlotPath(int index) {
    return fmt::format("{}/SavedGame{}.obsave", DataFolder().string(), index);
}

std::string SaveLoadManager::DataPath() {
    return fmt::format("{}/Data.obdata", DataFolder().string());
}

bool SaveLoadManager::SaveFileExists(int slotIndex) {
    if (DataFolder().empty()) return false;
    const std::string path = SaveSlotPath(slotIndex);
    return Files::Exists(path) || FileWriter::Queued(path);
}

// --- bytes ---

void SaveLoadManager::SaveGameSaveInfo(BinaryWriter& writer) {
    GameSaveInfo info;
    info.SetValues();
    info.Save(writer);
}

GameSaveInfo SaveLoadManager::LoadGameSaveInfo(BinaryReader& reader, int saveFileVersion) {
    GameSaveInfo info;
    info.Load(reader, saveFileVersion);
    return info;
}

std::string SaveLoadManager::WriteSaveBytes(const GameSaveInfo& info) {
    BinaryWriter writer;
    writer.WriteInt16(SAVE_FILE_VERSION);
    info.Save(writer);
    return writer.TakeBytes();
}

GameSaveInfo SaveLoadManager::ReadSaveBytes(std::string_view bytes, int& saveFileVersion,
                                            std::string* dateText) {
    BinaryReader reader(bytes);
    saveFileVersion = reader.ReadInt16();
    GameSaveInfo info;
    info.Load(reader, saveFileVersion, dateText);
    return info;
}

std::string SaveLoadManager::GetFileStream(int slotIndex) {
    const std::string path = SaveSlotPath(slotIndex);
    Log::Info("Loading Save Data Path: " + path);
    if (auto pending = PendingSaves().find(slotIndex); pending != PendingSaves().end()) return pending->second.Bytes;
    Files::ReadResult read = Files::ReadFile(path, MaxSaveFileBytes);
    if (!read.Ok()) throw std::system_error(read.Error, "cannot read " + path);
    return std::move(read.Bytes);
}

GameSaveInfo SaveLoadManager::LoadGameSaveInfo(int slotIndex, int* saveFileVersion) {
    const std::string bytes = GetFileStream(slotIndex);
    int version = 0;
    GameSaveInfo info = ReadSaveBytes(bytes, version);
    if (saveFileVersion) *saveFileVersion = version;
    return info;
}

// --- the file ---

bool SaveLoadManager::Save(int slotIndex) {
    // No folder is no failure: the simulator plays without one, and a window
    // always has one.
    if (DataFolder().empty()) return false;
    const auto start = std::chrono::steady_clock::now();
    // The failure lines and the timing come when the write is done: at once
    // without a writer thread, else from the writer's report on a later frame.
    const auto finish = [start](const std::exception* failure) {
        if (failure) {
            Log::Error("Save Game Failed");
            LogException(*failure);
        }
        Log::Info(fmt::format("Save complete in {:.2f}ms.", SecondsSince(start) * 1000.0));
    };
    try {
        const std::string path = SaveSlotPath(slotIndex);
        Log::Info("Saving Path: " + path);
        if (IsSlotDamaged(slotIndex))
            throw std::runtime_error(path + " failed to load and has not been kept aside; not overwritten");
        // Built now, so the file holds the progress of this moment.
        BinaryWriter writer;
        writer.WriteInt16(SAVE_FILE_VERSION);
        SaveGameSaveInfo(writer);
        auto ok = std::make_shared<bool>(true);
        static std::uint64_t generations = 0;
        const std::uint64_t generation = ++generations;
        PendingSaves()[slotIndex] = {generation, writer.Bytes()};
        // All or nothing: the previous save stays whole if this fails. A first
        // start may find no data folder yet.
        FileWriter::Write(
            path, writer.TakeBytes(),
            [finish, path, ok, slotIndex, generation](std::error_code ec) {
                // A later save of the slot may still be out.
                if (auto it = PendingSaves().find(slotIndex); it != PendingSaves().end() && it->second.Generation == generation)
                    PendingSaves().erase(it);
                if (!ec) return finish(nullptr);
                *ok = false;
                const std::system_error failure(ec, "cannot write " + path);
                finish(&failure);
            },
            true);
        // With the writer thread the answer is not known yet; a failure is
        // logged when its report runs.
        return FileWriter::Running() || *ok;
    } catch (const std::exception& e) {
        finish(&e);
        return false;
    }
}

bool SaveLoadManager::Load(int slotIndex) {
    const auto start = std::chrono::steady_clock::now();
    // Reads what the last save wrote (GetFileStream), without waiting for it.
    Buffer().clear();
    bool ok = false;
    if (SaveFileExists(slotIndex)) {
        try {
            int version = 0;
            // Read whole before anything is applied: a damaged file changes nothing.
            const GameSaveInfo info = LoadGameSaveInfo(slotIndex, &version);
            info.CopyValuesBack(version);
            DamagedSlots().erase(slotIndex);
            ok = true;
        } catch (const std::exception& e) {
            Log::Error("Load Game Failed");
            LogException(e);
            SaveCrashReport(e);
            DamagedSlots().insert(slotIndex);
        }
    }
    Log::Info(fmt::format("Load complete in {:.3f}s.", SecondsSince(start)));
    return ok;
}

bool SaveLoadManager::IsSlotDamaged(int slotIndex) {
    return DamagedSlots().count(slotIndex) > 0;
}

void SaveLoadManager::DeleteSaveFile(int slotIndex) {
    // A queued save must not land after the delete and bring the slot back.
    FileWriter::Drain();
    if (!SaveFileExists(slotIndex)) return;
    if (auto ec = Files::Delete(SaveSlotPath(slotIndex))) {
        Log::Error("Delete Game file Failed");
        LogException(std::system_error(ec, "cannot delete " + SaveSlotPath(slotIndex)));
    }
}

std::string SaveLoadManager::KeepDamagedFileAside(int slotIndex) {
    FileWriter::Drain();
    if (!SaveFileExists(slotIndex)) return {};
    const std::string path = SaveSlotPath(slotIndex);
    for (int n = 1; n <= 100; ++n) {
        const std::string aside = path + (n == 1 ? ".damaged" : ".damaged-" + std::to_string(n));
        if (Files::Exists(aside)) continue;
        std::error_code ec;
        fs::rename(path, aside, ec);
        if (ec) {
            Log::Error(fmt::format("Could not keep the damaged save aside: {}", ec.message()));
            return {};
        }
        Log::Info("Damaged save kept as " + aside);
        DamagedSlots().erase(slotIndex);
        return aside;
    }
    Log::Error("Could not keep the damaged save aside: too many kept already");
    return {};
}

// --- crash report and log buffer ---

void SaveLoadManager::Log(std::string message) {
    Buffer().push_back(std::move(message));
}

const std::vector<std::string>& SaveLoadManager::LogBuffer() {
    return Buffer();
}

void SaveLoadManager::SaveCrashReport(const std::exception& error) {
    // Runs inside a failure: it reports its own trouble and never throws.
    try {
        if (DataFolder().empty()) throw std::runtime_error("no data folder has been set");
        std::string text = FormatDate(ProgressClock::Now()) + "\n" + ExceptionText(error) + "\n";
        for (const std::string& line : Buffer()) text += line + "\n";

        fs::path path;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::string name = RandomFileName ? RandomFileName() : DefaultRandomFileName();
            path = fmt::format("{}/Crash Report {}.txt", DataFolder().string(), name);
            if (!Files::Exists(path)) break;
        }
        if (auto ec = Files::CreateDirs(DataFolder()))
            throw std::system_error(ec, "cannot create the data folder");
        if (auto ec = Files::WriteFileAtomic(path, text))
            throw std::system_error(ec, "cannot write " + path.string());
        RemoveOldCrashReports();
    } catch (const std::exception& e) {
        Log::Error("Crash report not written: " + ExceptionText(e));
    }
}

void SaveLoadManager::RemoveOldCrashReports() {
    struct Report {
        fs::file_time_type Written;
        fs::path Path;
    };
    std::vector<Report> reports;
    std::error_code ec;
    for (fs::directory_iterator it(DataFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with("Crash Report ") || !name.ends_with(".txt")) continue;
        std::error_code timeError;
        const auto written = fs::last_write_time(it->path(), timeError);
        if (!timeError) reports.push_back({written, it->path()});
    }
    if (reports.size() <= MaxCrashReports) return;
    // Newest first; the name breaks ties so the choice is the same every time.
    std::sort(reports.begin(), reports.end(), [](const Report& a, const Report& b) {
        return a.Written != b.Written ? a.Written > b.Written : a.Path < b.Path;
    });
    for (std::size_t i = MaxCrashReports; i < reports.size(); ++i) Files::Delete(reports[i].Path);
}

// --- colours ---

void SaveLoadManager::Write(BinaryWriter& writer, Color32 color, bool includeAlpha) {
    writer.WriteByte(color.R);
    writer.WriteByte(color.G);
    writer.WriteByte(color.B);
    if (includeAlpha) writer.WriteByte(color.A);
}

SaveLoadManager::Color32 SaveLoadManager::ReadColor32(BinaryReader& reader, bool includeAlpha) {
    Color32 c;
    c.R = reader.ReadByte();
    c.G = reader.ReadByte();
    c.B = reader.ReadByte();
    c.A = includeAlpha ? reader.ReadByte() : 255;
    return c;
}

}  // namespace torvane
