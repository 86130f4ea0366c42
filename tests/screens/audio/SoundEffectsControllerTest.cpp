/*
 * Plays sound effects through the controller's static functions and its button and panel handlers,
 * then reads the clip, volume and pitch that reached the audio recorder. The fixture builds one
 * controller under the scene root before each of its tests, because the static functions find
 * their target through the single live instance. The stored "Sfx Volume" setting links the tests
 * of volume: the setter writes it, and a play multiplies it by the volume asked for. The final
 * test stands outside the fixture, since it needs a world without a controller.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "AudioWorld.h"
#include "engine/core/Log.h"
#include "menu/SoundEffectsController.h"

namespace torvane {
namespace {

using testing::AudioWorld;

struct SoundEffectsControllerTest : AudioWorld {
    SoundEffectsController* sfx = nullptr;

    void Create(std::vector<ClipId> clips) {
        sfx = &world.SceneRoot().CreateChild("SoundEffects").AddComponent<SoundEffectsController>(std::move(clips));
    }
    void SetUp() override { Create(LoadEffects()); }

    // Gives a readable text when nothing was recorded, so a failed comparison prints it instead of
    // reading an empty optional.
    std::string Last() {
        auto e = audio.LastEffect();
        return e ? e->Clip : "(nothing)";
    }
};

TEST_F(SoundEffectsControllerTest, PlaysAtTheStoredVolumeTimesTheAskedOneAndKeepsIt) {
    struct Case {
        std::optional<float> stored;
        float volume;
        float expected;
    };
    // With nothing stored the factor is 1, so 0.3 asked stays 0.3; with 0.5 stored it becomes 0.5
    // x 0.3 = 0.15. A stored 0 still records an effect, at volume 0.
    const Case cases[] = {{std::nullopt, 1.0f, 1.0f}, {std::nullopt, 0.3f, 0.3f}, {0.5f, 0.3f, 0.15f},
                          {0.8f, 1.0f, 0.8f},        {0.0f, 1.0f, 0.0f},         {1.0f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        SettingsStore fresh;
        // Each row starts with an empty store, so a nullopt row means "nothing stored" wherever it
        // stands in the table.
        settings = std::move(fresh);
        if (c.stored) settings.SetFloat("Sfx Volume", *c.stored);
        SoundEffectsController::Play(SoundType::Win2, c.volume, 1.2f);
        auto e = audio.LastEffect();
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Clip, "Win2");
        EXPECT_FLOAT_EQ(e->Volume, c.expected);
        EXPECT_FLOAT_EQ(e->Pitch, 1.2f);
        // The player keeps the last play's volume until the next play.
        EXPECT_FLOAT_EQ(SoundEffectsController::Volume(), c.expected);
    }
}

TEST_F(SoundEffectsControllerTest, TheVolumeSetterStoresAndTheNextPlayUsesIt) {
    SoundEffectsController::SetVolume(0.4f);
    EXPECT_FLOAT_EQ(settings.GetFloat("Sfx Volume", 1.0f), 0.4f);
    EXPECT_FLOAT_EQ(SoundEffectsController::Volume(), 0.4f);
    SoundEffectsController::Play(SoundType::Coins1, 0.5f, 1.0f);
    // 0.4 stored x 0.5 asked = 0.2.
    EXPECT_FLOAT_EQ(audio.LastEffect()->Volume, 0.2f);
}

TEST_F(SoundEffectsControllerTest, IdsOutsideTheTableAndEmptyClipsPlayNothing) {
    SoundEffectsController::Play(static_cast<SoundType>(kSoundTypeCount), 1, 1);
    SoundEffectsController::Play(static_cast<SoundType>(-1), 1, 1);
    // This id is inside the table, but its entry holds no clip.
    sfx->SfxClips[static_cast<std::size_t>(SoundType::Joker)] = kNoClip;
    SoundEffectsController::Play(SoundType::Joker, 1, 1);
    sfx->SfxClips.resize(5);  // a short table: PileBonus has no entry
    SoundEffectsController::Play(SoundType::PileBonus, 1, 1);
    EXPECT_TRUE(audio.Effects().empty());
    SoundEffectsController::Play(SoundType::CardFlip2, 1, 1);  // still inside the table
    EXPECT_EQ(Last(), "CardFlip2");
}

TEST_F(SoundEffectsControllerTest, RunLengthsTwoToNineClimbTheScale) {
    // The clip's number is the length less one: 2 plays RunScale1 and 9 plays RunScale8. Outside 2
    // to 9 nothing plays; the length is not clamped to the nearest note.
    const std::pair<int, const char*> cases[] = {{-3, nullptr}, {0, nullptr},        {1, nullptr},
                                                 {2, "RunScale1"}, {3, "RunScale2"}, {5, "RunScale4"},
                                                 {9, "RunScale8"}, {10, nullptr},    {99, nullptr}};
    for (auto [length, clip] : cases) {
        audio.ClearEffects();
        SoundEffectsController::PlayRunScaleSound(length);
        if (clip) {
            ASSERT_EQ(audio.Effects().size(), 1u) << length;
            EXPECT_EQ(Last(), clip);
            EXPECT_FLOAT_EQ(audio.LastEffect()->Pitch, 1.0f);
        } else {
            EXPECT_TRUE(audio.Effects().empty()) << length;
        }
    }
}

TEST_F(SoundEffectsControllerTest, CardFlipsAndClicksVaryAsTheyShould) {
    for (int i = 0; i < 200; ++i) SoundEffectsController::PlayRandomCardFlipSound();
    const int first = audio.CountEffects("CardFlip1"), second = audio.CountEffects("CardFlip2");
    EXPECT_EQ(first + second, 200);
    // An even choice gives about 100 of each. The bound of 60 is more than five standard
    // deviations away (one is about 7), so chance alone hardly ever fails it.
    EXPECT_GT(first, 60);
    EXPECT_GT(second, 60);

    audio.ClearEffects();
    int varied = 0;
    for (int i = 0; i < 200; ++i) sfx->UIButtonClicked();
    for (const auto& e : audio.Effects()) {
        EXPECT_EQ(e.Clip, "ButtonClick");
        EXPECT_FLOAT_EQ(e.Volume, 1.0f);
        if (e.Pitch != 1.0f) {
            ++varied;
            EXPECT_GE(e.Pitch, 0.95f);
            EXPECT_LE(e.Pitch, 1.05f);
        }
    }
    // About half the clicks keep a pitch of exactly 1, the others land within 0.05 of it; hence a
    // count bounded on both sides.
    EXPECT_GT(varied, 60);
    EXPECT_LT(varied, 140);

    sfx->UIButtonClickedMenu();
    EXPECT_EQ(Last(), "ButtonClick2");
    EXPECT_FLOAT_EQ(audio.LastEffect()->Pitch, 1.05f);
    sfx->TogglePanelSound(true);
    EXPECT_EQ(Last(), "Swipe");
    sfx->TogglePanelSound(false);
    EXPECT_EQ(Last(), "OpenWindow");
}

TEST_F(SoundEffectsControllerTest, ASecondControllerRemovesItselfSilently) {
    LogCapture log;
    Node& second = world.SceneRoot().CreateChild("SoundEffects (copy)");
    second.AddComponent<SoundEffectsController>(LoadEffects());
    Frames(1);
    EXPECT_EQ(SoundEffectsController::Instance(), sfx);
    EXPECT_EQ(world.FindAnywhere("SoundEffects (copy)"), nullptr);
    // The fixture created it under the scene root, so the controller must have moved its own node
    // to outlive a scene change.
    EXPECT_TRUE(sfx->GetNode().IsDescendantOf(world.PersistentRoot()));
    EXPECT_EQ(log.CountAtLeast(LogLevel::Info), 0);
}

TEST(SoundEffectsControllerAbsent, StaticCallsDoNothing) {
    // A controller left over from elsewhere would make the calls below prove nothing.
    ASSERT_EQ(SoundEffectsController::Instance(), nullptr);
    SoundEffectsController::Play(SoundType::Win, 1, 1);
    SoundEffectsController::PlayRandomCardFlipSound();
    SoundEffectsController::PlayRunScaleSound(4);
    SoundEffectsController::SetVolume(0.5f);
    // Without an instance the volume reads 0, even straight after 0.5 was set.
    EXPECT_EQ(SoundEffectsController::Volume(), 0.0f);
}

}  // namespace
}  // namespace torvane
