#pragma once
// Where the game's pictures, texts and data files are read from. The app and
// torvane-sim ask once at start; an installed game finds its own copy wherever
// it was installed, a build tree its source folder.
#include <filesystem>

namespace torvane {

// $TORVANE_ASSET_DIR when set; else the installed copy beside the running
// executable (<prefix>/share/torvane/assets for <prefix>/bin/torvane); else the
// folder this build was made from.
std::filesystem::path FindAssetFolder();
// The same choice for a given executable path and environment value (null:
// unset), so that it can be tested without installing anything.
std::filesystem::path FindAssetFolder(const std::filesystem::path& executable, const char* environment);

}  // namespace torvane
