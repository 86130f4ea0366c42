#include "engine/services/AssetFolder.h"

#include <gtest/gtest.h>

#include "support/TempFiles.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

TEST(AssetFolder, TheVariableThenTheInstalledCopyThenTheBuildsFolder) {
    testing::TempFolder prefix;
    const fs::path executable = prefix.Path() / "bin" / "torvane";
    const fs::path installed = prefix.Path() / "share" / "torvane" / "assets";

    // Nothing installed there yet: the build's own folder.
    EXPECT_EQ(FindAssetFolder(executable, nullptr), fs::path(TORVANE_ASSET_DIR));
    // A share folder without the texts is no install.
    fs::create_directories(installed);
    EXPECT_EQ(FindAssetFolder(executable, nullptr), fs::path(TORVANE_ASSET_DIR));
    fs::create_directories(installed / "terms");
    EXPECT_EQ(FindAssetFolder(executable, nullptr), installed);
    EXPECT_EQ(FindAssetFolder(executable, ""), installed);
    EXPECT_EQ(FindAssetFolder(executable, "/elsewhere/assets"), fs::path("/elsewhere/assets"));
    EXPECT_EQ(FindAssetFolder({}, nullptr), fs::path(TORVANE_ASSET_DIR));
}

}  // namespace
}  // namespace torvane
