/*
 * Checks how the menu music's volume moves over time by stepping a headless world in frames of
 * 1/16 s, so fades can be followed without waiting. The fixture makes one MusicManager on a
 * recording device; OpenMenu then initializes it, runs a frame and starts the fade in. Tests read
 * the volume from the manager's static functions and, through DeviceVolume, from the voice the
 * device plays. InitializeMusic has to come before QuietMusic, which otherwise changes nothing.
 */
#include <gtest/gtest.h>

#include <optional>

#include "AudioWorld.h"
#include "engine/core/Log.h"
#include "menu/MusicManager.h"

namespace torvane {
namespace {

using testing::AudioWorld;
using testing::kFrame;

struct MusicManagerTest : AudioWorld {
    MusicManager* music = nullptr;

    void SetUp() override {
        music = &world.SceneRoot().CreateChild("Music").AddComponent<MusicManager>(LoadTrack("MenuMusic"));
    }
    // What the device is playing for the menu, at what volume.
    float DeviceVolume() {
        const auto* voice = audio.CurrentMusic();
        // -1 stands for no voice at all, so a missing track cannot pass for one playing at 0.
        return voice ? voice->Volume : -1.0f;
    }
    // The menu opening: made, then its first frame.
    void OpenMenu() {
        music->InitializeMusic();
        Frames(1);
        // With effects at 0 the fade in is never asked for; a setting that was never stored counts
        // as 1.
        if (settings.GetFloat("Sfx Volume", 1.0f) != 0) music->StartMusic();
    }
};

TEST_F(MusicManagerTest, TheMenuTrackLoopsFromTheStartAtNoVolume) {
    const auto* voice = audio.CurrentMusic();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->Clip, "MenuMusic");
    EXPECT_EQ(voice->Volume, 0.0f);
    EXPECT_TRUE(music->AudioSource.IsPlaying());
}

TEST_F(MusicManagerTest, OnAFreshInstallTheMenuFadesInToTheDefaultOverFiveSeconds) {
    OpenMenu();
    // The fade takes its first step at once: one frame's worth of the way up.
    EXPECT_NEAR(MusicManager::Volume(), 0.55f * kFrame / 5.0f, 1e-6f);
    // 40 frames, half of the 5 s fade, so half of 0.55. One frame moves the volume by about 0.007,
    // and the tolerance of 0.02 absorbs the extra first step.
    Run(2.5f);
    EXPECT_NEAR(MusicManager::Volume(), 0.275f, 0.02f);
    EXPECT_FLOAT_EQ(DeviceVolume(), MusicManager::Volume());
    Run(2.5f);
    Frames(2);
    EXPECT_EQ(MusicManager::Volume(), MusicManager::DefaultVolume);  // exactly, not nearly
}

TEST_F(MusicManagerTest, EnteringAGameFadesTheMusicOutOverHalfTheTime) {
    OpenMenu();
    // Longer than the 5 s fade in, so the fade out starts from the full 0.55 with no other fade
    // running.
    Run(6);
    music->QuietMusic();
    Run(1.25f);
    EXPECT_NEAR(MusicManager::Volume(), 0.275f, 0.02f);
    Run(1.25f);
    Frames(2);
    EXPECT_EQ(MusicManager::Volume(), 0.0f);
    EXPECT_EQ(DeviceVolume(), 0.0f);
    EXPECT_TRUE(music->AudioSource.IsPlaying());  // quiet, not stopped: the menu brings it back
}

TEST_F(MusicManagerTest, TheFirstVolumeFollowsTheEffectsSettingOncePerRun) {
    music->GetNode().Destroy();  // each case makes the run's first manager
    Frames(1);
    struct Case {
        std::optional<float> sfx;
        float expected;
    };
    // The expected values fit the smaller of the default 0.55 and the effects setting: 1.0 gives
    // 0.55, 0.3 gives 0.3, and no setting gives the default.
    for (const Case& c : {Case{std::nullopt, 0.55f}, Case{1.0f, 0.55f}, Case{0.3f, 0.3f}, Case{0.0f, 0.0f}}) {
        SettingsStore fresh;
        // Replaces the contents, not the object, because the world's services hold a pointer to
        // settings.
        settings = std::move(fresh);
        if (c.sfx) settings.SetFloat("Sfx Volume", *c.sfx);
        Node& node = world.SceneRoot().CreateChild("Music");
        auto& m = node.AddComponent<MusicManager>(LoadTrack("MenuMusic"));
        m.InitializeMusic();
        EXPECT_FLOAT_EQ(m.GetVolume(), c.expected);
        // A value no case expects, so a second InitializeMusic that set the volume again would
        // show.
        m.AudioSource.SetVolume(0.9f);
        m.InitializeMusic();  // already done this run
        EXPECT_FLOAT_EQ(m.GetVolume(), 0.9f);
        // The manager has to be gone before the next case, or the new one would be a second
        // manager and remove itself.
        node.Destroy();
        Frames(1);
    }
}

TEST_F(MusicManagerTest, WithEffectsOffTheMenuMusicStaysSilent) {
    settings.SetFloat("Sfx Volume", 0.0f);
    OpenMenu();
    Run(6);
    EXPECT_EQ(MusicManager::Volume(), 0.0f);
    EXPECT_EQ(DeviceVolume(), 0.0f);
}

TEST_F(MusicManagerTest, StoredMusicVolumeSetsTheFadesAndZeroSkipsThem) {
    settings.SetFloat("Music Volume", 0.8f);
    OpenMenu();
    // Just past the 5 s fade, which ends at the stored 0.8 instead of the default.
    Run(5.25f);
    EXPECT_EQ(MusicManager::Volume(), 0.8f);

    settings.SetFloat("Music Volume", 0.0f);
    music->QuietMusic();  // nothing to fade towards
    music->StartMusic();
    // Long enough for a fade in either direction to have moved the volume away from 0.8.
    Run(1);
    EXPECT_EQ(MusicManager::Volume(), 0.8f);
}

TEST_F(MusicManagerTest, QuietMusicNeedsAnInitializedAudibleOutput) {
    music->QuietMusic();  // before the menu ever set a volume
    MusicManager::SetVolume(0.5f);
    // Outlasts the 2.5 s fade out, so a fade started by mistake would have reached 0.
    Run(3);
    EXPECT_EQ(MusicManager::Volume(), 0.5f);

    music->InitializeMusic();
    MusicManager::SetVolume(0.0f);
    music->QuietMusic();
    Run(3);
    EXPECT_EQ(MusicManager::Volume(), 0.0f);
}

TEST_F(MusicManagerTest, FadesRunSideBySideAndZeroTimeJumpsToTheEnd) {
    OpenMenu();
    Run(1);
    music->QuietMusic();  // out over 2.5 s while the 5 s fade in goes on
    // The fade out ends about 3.5 s after opening, the fade in at 5 s. The waits add up to 1 +
    // 2.75 + 1.5 = 5.25 s, so the fade in writes last and its target stands.
    Run(2.75f);
    // The fade out has ended; the fade in kept writing and finishes the job.
    Run(1.5f);
    EXPECT_EQ(MusicManager::Volume(), 0.55f);

    // No frame runs before the check: the sequence takes its first step inside StartSequence, and
    // a time of zero or less puts the volume on its target in that step.
    music->StartSequence(music->FadeAudio(0.0f, MusicManager::Fade::Out));
    EXPECT_EQ(MusicManager::Volume(), 0.0f);
    music->StartSequence(music->FadeAudio(-1.0f, MusicManager::Fade::In));
    EXPECT_EQ(MusicManager::Volume(), 0.55f);
}

TEST_F(MusicManagerTest, ASecondManagerRemovesItselfAndPlaysNothing) {
    LogCapture log;
    world.SceneRoot().CreateChild("Music (copy)").AddComponent<MusicManager>(LoadTrack("Other"));
    // The copy is looked for only after a frame, when its removal has taken effect.
    Frames(1);
    EXPECT_EQ(MusicManager::Instance(), music);
    EXPECT_EQ(world.FindAnywhere("Music (copy)"), nullptr);
    for (const auto& v : audio.Voices()) EXPECT_NE(v.Clip, "Other");
    EXPECT_EQ(log.CountAtLeast(LogLevel::Info), 0);
}

TEST_F(MusicManagerTest, StopsItsTrackWhenDestroyed) {
    music->GetNode().Destroy();
    Frames(1);
    EXPECT_EQ(MusicManager::Instance(), nullptr);
    EXPECT_EQ(audio.CurrentMusic(), nullptr);
}

TEST(MusicManagerWithoutDevice, KeepsItsVolumesWithoutSound) {
    SettingsStore settings;
    World world;
    world.GetServices().settings = &settings;
    // No audio service is set and no clip was loaded, so the id refers to nothing that can play.
    auto& m = world.SceneRoot().CreateChild("Music").AddComponent<MusicManager>(ClipId{3});
    m.InitializeMusic();
    m.StartMusic();
    // 100 frames are 6.25 s, enough for the 5 s fade to finish: the volume is kept and faded even
    // with no voice to apply it to.
    for (int i = 0; i < 100; ++i) world.Step(0.0625f);
    EXPECT_EQ(MusicManager::Volume(), 0.55f);
    EXPECT_FALSE(m.AudioSource.IsPlaying());
}

}  // namespace
}  // namespace torvane
