// Replays the fuzz seed corpus and every input that ever broke the loader
// through the fuzz target's own checks, so a fixed fault stays fixed in the
// ordinary test run.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../tools/fuzz/SaveLoaderProbe.h"
#include "progress/support/SaveFixtures.h"

namespace torvane {
namespace {
namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryKeptInputLoadsOrFailsCleanly) {
    fuzz::SaveLoaderProbe probe;
    int replayed = 0;
    for (const char* folder : {"corpus", "regressions"}) {
        for (const auto& entry :
             fs::directory_iterator(fs::path(TORVANE_SOURCE_DIR) / "tools/fuzz" / folder)) {
            if (entry.path().extension() == ".md") continue;
            const auto broken = probe.Run(testing::ReadText(entry.path()));
            EXPECT_FALSE(broken) << entry.path().filename() << ": " << broken.value_or("");
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 6) << "the seed corpus was not found";
}

}  // namespace
}  // namespace torvane
