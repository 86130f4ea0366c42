// libFuzzer entry over the save loader; the properties are in SaveLoaderProbe.h.
#include <cstdio>
#include <cstdlib>

#include "SaveLoaderProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static torvane::fuzz::SaveLoaderProbe probe = [] {
        torvane::Log::SetConsoleEnabled(false);
        return torvane::fuzz::SaveLoaderProbe();
    }();
    if (auto broken = probe.Run(std::string_view(reinterpret_cast<const char*>(data), size))) {
        std::fprintf(stderr, "save loader property broken: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
