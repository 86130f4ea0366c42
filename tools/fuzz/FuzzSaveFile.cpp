// libFuzzer entry over the whole load path (a real file, the game screen's
// start, the first game); the properties are in SaveFileProbe.h.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "SaveFileProbe.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static torvane::fuzz::SaveFileProbe probe = [] {
        torvane::Log::SetConsoleEnabled(false);
        return torvane::fuzz::SaveFileProbe(std::filesystem::temp_directory_path() /
                                            ("torvane-fuzz-save-file-" + std::to_string(::getpid())));
    }();
    if (auto broken = probe.Run(std::string_view(reinterpret_cast<const char*>(data), size))) {
        std::fprintf(stderr, "save file property broken: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
