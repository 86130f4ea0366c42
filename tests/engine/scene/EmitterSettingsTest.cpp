/*
 * Checks how emitter settings are read from JSON: good text gives values and curves, bad text
 * gives nothing plus a message with file, line and reason. All but the last test parse text held
 * in the source; that one asks for a file that is expected to be absent.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/ParticleSystem.h"

namespace torvane {
namespace {

TEST(EmitterSettings, ReadsEveryKey) {
    std::string error;
    const auto s = EmitterSettings::Parse(R"({
        "sprite": "particles/leaf", "rate": 12, "bursts": [{"time": 0.5, "count": 4}],
        "duration": 3, "looping": false, "playOnEnable": false, "maxParticles": 50,
        "lifetime": [1, 2], "speed": 30, "direction": 270, "spread": 40,
        "gravity": [0, -9], "area": [1920, 0], "spin": [-90, 90],
        "size": [[0, 24], [1, 8]], "color": [[0, "#FFFFFFFF"], [1, "#FF000000"]], "worldSpace": false
    })",
                                          "leaf.json", &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->sprite, "particles/leaf");
    EXPECT_EQ(s->bursts.size(), 1u);
    EXPECT_EQ(s->bursts[0].count, 4);
    EXPECT_FALSE(s->looping);
    EXPECT_FLOAT_EQ(s->lifetimeMax, 2);
    // A single number sets both ends of a range, where a pair such as lifetime's sets them
    // separately.
    EXPECT_FLOAT_EQ(s->speedMin, 30);
    EXPECT_FLOAT_EQ(s->speedMax, 30);
    EXPECT_EQ(s->gravity, (Vec2{0, -9}));
    // A quarter of the way from 24 to 8: 24 - 0.25 x 16 = 20.
    EXPECT_FLOAT_EQ(s->SizeAt(0.25f), 20);
    // Each channel blends on its own, halfway from opaque white to red with alpha 0. The last two
    // hex digits are the alpha.
    EXPECT_EQ(s->ColorAt(0.5f), (Color{1, 0.5f, 0.5f, 0.5f}));
    // Past the last key its value holds.
    EXPECT_EQ(s->ColorAt(2), (Color{1, 0, 0, 0}));
    EXPECT_FALSE(s->worldSpace);

    const auto single = EmitterSettings::Parse(R"({"size": 6, "color": "#00FF00"})", "x", &error);
    ASSERT_TRUE(single) << error;
    EXPECT_FLOAT_EQ(single->SizeAt(0.7f), 6);
    // A colour of six digits gets full alpha.
    EXPECT_EQ(single->ColorAt(0.7f), (Color{0, 1, 0, 1}));
}

TEST(EmitterSettings, ReportsWhereAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* expected;  // start of the message
    };
    // Syntax errors carry a line, 3 for the stray bracket and 1 for empty text; complaints about
    // well-formed JSON carry 0. Only the start is compared, which leaves the rest of the wording
    // free.
    const Case cases[] = {
        {"{\n  \"rate\": 1,\n  \"speed\": ]\n}", "fx.json:3: "},
        {R"({"rat": 1})", "fx.json:0: \"rat\": unknown key"},
        {R"({"rate": "fast"})", "fx.json:0: \"rate\": expected a number"},
        {R"({"rate": -1})", "fx.json:0: \"rate\": must not be negative"},
        {R"({"lifetime": [2, 1]})", "fx.json:0: \"lifetime\": max is below min"},
        {R"({"lifetime": 0})", "fx.json:0: \"lifetime\": must be above 0"},
        {R"({"color": "red"})", "fx.json:0: \"color\": expected a colour"},
        {R"({"size": [[1, 4], [0, 2]]})", "fx.json:0: \"size\": keys must be in order of t"},
        {R"({"gravity": [0]})", "fx.json:0: \"gravity\": expected [x, y]"},
        {R"({"bursts": [{"time": 1}]})", "fx.json:0: \"bursts\": each burst needs a count"},
        {"[1, 2]", "fx.json:0: an emitter is a JSON object"},
        {"", "fx.json:1: "},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(EmitterSettings::Parse(c.text, "fx.json", &error)) << c.text;
        EXPECT_TRUE(error.starts_with(c.expected)) << c.text << " gave " << error;
    }
}

TEST(EmitterSettings, AMissingFileIsLoggedAndGivesNothing) {
    LogCapture log;
    EXPECT_FALSE(
        EmitterSettings::Load(std::filesystem::temp_directory_path() / "torvane-no-such-emitter.json"));
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
}

}  // namespace
}  // namespace torvane
