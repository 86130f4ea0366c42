#pragma once
// A headless world with a recording audio device and an in-memory settings
// store, for the audio managers' tests. Frames are 1/16 s so that elapsed
// times add up exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/HeadlessAudio.h"
#include "engine/scene/World.h"
#include "engine/services/SettingsStore.h"
#include "menu/SoundType.h"

namespace torvane::testing {

inline constexpr float kFrame = 0.0625f;

struct AudioWorld : ::testing::Test {
    // Declared before the world so that they outlive it.
    HeadlessAudio audio;
    SettingsStore settings;
    World world;

    AudioWorld() {
        world.GetServices().audio = &audio;
        world.GetServices().settings = &settings;
    }

    // One tiny clip per SoundType, named after it.
    std::vector<ClipId> LoadEffects() {
        std::vector<ClipId> ids;
        for (int i = 0; i < kSoundTypeCount; ++i)
            ids.push_back(audio.Load({std::string(SoundTypeName(static_cast<SoundType>(i))), 44100, {0.1f}}));
        return ids;
    }
    ClipId LoadTrack(const std::string& name) { return audio.Load({name, 22050, std::vector<float>(100, 0.1f)}); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step(kFrame);
    }
    void Run(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
};

}  // namespace torvane::testing
