#include "engine/services/AssetFolder.h"

#include <cstdlib>
#include <system_error>

namespace torvane {
namespace fs = std::filesystem;

fs::path FindAssetFolder(const fs::path& executable, const char* environment) {
    if (environment && *environment) return environment;
    if (!executable.empty()) {
        const fs::path installed = executable.parent_path().parent_path() / "share" / "torvane" / "assets";
        std::error_code ec;
        // The terms are what every screen needs first: a folder without them is no asset folder.
        if (fs::is_directory(installed / "terms", ec)) return installed;
    }
    return TORVANE_ASSET_DIR;
}

fs::path FindAssetFolder() {
    std::error_code ec;
    // Linux names the running executable here; elsewhere the build's folder stands.
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    return FindAssetFolder(ec ? fs::path{} : executable, std::getenv("TORVANE_ASSET_DIR"));
}

}  // namespace torvane
