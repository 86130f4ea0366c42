/*
 * Checks how a remembered window rectangle is fitted to the displays now present, and how it is
 * kept in the settings. The fitting is a table run through one call with a 360 x 360 minimum size.
 * The settings half writes a good placement, spoils a key and expects the read to refuse the whole
 * placement with a warning, not to repair it.
 */
#include "engine/services/WindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"

namespace torvane {

// googletest finds this by argument-dependent lookup, so it has to stand in the namespace of
// WindowRect, outside the unnamed one.
void PrintTo(const WindowRect& r, std::ostream* out) {
    *out << r.Width << "x" << r.Height << " at " << r.X << "," << r.Y;
}

namespace {

// A 1920 x 1080 primary display and a 1280 x 1024 one to its right.
const std::vector<WindowRect> kTwoDisplays{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

TEST(WindowPlacement, ARememberedWindowIsBroughtBackOntoADisplay) {
    struct Case {
        const char* what;
        WindowRect wanted;
        std::vector<WindowRect> displays;
        WindowRect fitted;
    };
    // Pushed in from the right, x is 1920 - 1280 = 640; centred, it is (1920 - 1280) / 2 = 320.
    // The window across two displays has 120 columns on the first and 880 on the second, so it
    // moves to x 1920. In the last case the window starts at x 0, where the display ends: touching
    // edges share no area, so it counts as missed.
    const Case cases[] = {
        {"wholly on the primary: as it was", {100, 50, 1280, 720}, kTwoDisplays, {100, 50, 1280, 720}},
        {"wholly on the second: as it was", {2000, 100, 800, 600}, kTwoDisplays, {2000, 100, 800, 600}},
        {"hanging off the right edge: pushed back in", {1000, 500, 1280, 720}, {{0, 0, 1920, 1080}},
         {640, 360, 1280, 720}},
        {"above and left of the screen: pushed back in", {-300, -200, 800, 600}, {{0, 0, 1920, 1080}},
         {0, 0, 800, 600}},
        {"larger than the screen: shrunk to it", {0, 0, 2560, 1440}, {{0, 0, 1920, 1080}}, {0, 0, 1920, 1080}},
        {"larger in one side only", {200, 100, 1280, 1400}, {{0, 0, 1920, 1080}}, {200, 0, 1280, 1080}},
        {"on a display that has gone: centred on the primary", {3400, 200, 1280, 720}, {{0, 0, 1920, 1080}},
         {320, 180, 1280, 720}},
        {"off every display: centred on the primary", {-5000, -5000, 800, 600}, kTwoDisplays,
         {560, 240, 800, 600}},
        {"across two displays: onto the one it covers most", {1800, 100, 1000, 600}, kTwoDisplays,
         {1920, 100, 1000, 600}},
        {"below the minimum size: grown to it", {10, 10, 200, 100}, {{0, 0, 1920, 1080}}, {10, 10, 360, 360}},
        {"a display smaller than the minimum: the display wins", {0, 0, 800, 600}, {{0, 0, 320, 240}},
         {0, 0, 320, 240}},
        {"no display known: as it was", {-50, -50, 640, 480}, {}, {-50, -50, 640, 480}},
        {"a lone display left of the origin, half covered: pushed back in", {-512, 0, 1024, 768},
         {{-1280, 0, 1280, 1024}}, {-1024, 0, 1024, 768}},
        {"a lone display left of the origin, missed", {0, 0, 1024, 768}, {{-1280, 0, 1280, 1024}},
         {-1152, 128, 1024, 768}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitWindowToDisplays(c.wanted, c.displays, 360, 360), c.fitted) << c.what;
}

TEST(WindowPlacement, IsKeptInTheSettingsAndADamagedOneIsDropped) {
    SettingsStore settings;
    EXPECT_FALSE(ReadWindowPlacement(settings, 360, 360)) << "a first run keeps none";
    const WindowPlacement kept{{40, 60, 1600, 900}, true};
    WriteWindowPlacement(settings, kept);
    EXPECT_EQ(ReadWindowPlacement(settings, 360, 360), kept);

    struct Damage {
        const char* key;
        int value;
    };
    // One key is spoilt in a fresh store while the rest stay good, so a single bad side must be
    // enough: 100 is under the minimum of 360, 99999 is too large.
    for (const Damage d : {Damage{kWindowWidthKey, 100}, Damage{kWindowHeightKey, 0}, Damage{kWindowWidthKey, 99999},
                           Damage{kWindowHeightKey, -720}}) {
        SettingsStore damaged;
        WriteWindowPlacement(damaged, kept);
        damaged.SetInt(d.key, d.value);
        // Started after the writes, so the one warning counted comes from the read.
        LogCapture log;
        EXPECT_FALSE(ReadWindowPlacement(damaged, 360, 360)) << d.key << " " << d.value;
        EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 1) << d.key << " " << d.value;
    }
    SettingsStore partial;
    // One key alone makes a damaged placement, not a first run; the missing numbers show as 0 in
    // the message.
    partial.SetInt(kWindowXKey, 10);
    LogCapture log;
    EXPECT_FALSE(ReadWindowPlacement(partial, 360, 360));
    EXPECT_TRUE(log.Contains("The kept window 0x0 at 10,0 cannot be a window; opening the default one"));
}

}  // namespace
}  // namespace torvane
