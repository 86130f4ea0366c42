#pragma once
// Plays the game's short sound effects by SoundType. One instance for the run,
// on the persistent root (a second copy removes itself, silently); the app
// gives it the device's clip ids, indexed by SoundType, when it creates it.
// Anyone may call the static operations: with no controller they do nothing.
//
// Volume: every play sets the player to the stored "Sfx Volume" times the
// volume asked for, and the player keeps that until the next play; Volume()
// reads it back (so right after a play at 0.3 it reads 0.3 x the stored value).
#include <vector>

#include "engine/scene/Singleton.h"
#include "engine/services/Audio.h"
#include "menu/SoundType.h"

namespace torvane {

class SoundEffectsController : public Singleton<SoundEffectsController> {
public:
    static constexpr const char* kVolumeKey = "Sfx Volume";

    explicit SoundEffectsController(std::vector<ClipId> clips = {}) : SfxClips(std::move(clips)) {}

    // Its own one-shot player; the device comes from the world's services.
    EffectsPlayer AudioSource;
    // Indexed by SoundType; kNoClip (or a short table) leaves that sound out.
    std::vector<ClipId> SfxClips;

    // Plays `type` once at stored volume x `volume`, at `pitch`. Nothing when
    // there is no controller, the type is outside the table or its clip is empty.
    static void Play(SoundType type, float volume, float pitch);
    // CardFlip1 or CardFlip2, even odds.
    static void PlayRandomCardFlipSound();
    // Run lengths 2..9 play RunScale1..RunScale8; other lengths play nothing.
    static void PlayRunScaleSound(int value);

    // The player's current output volume (0 without a controller).
    static float Volume();
    // Stores `volume` as "Sfx Volume" and sets the player to it.
    static void SetVolume(float volume);

    // For buttons: a click, its pitch varied half the time.
    void UIButtonClicked();
    // The menu's own click, a touch higher.
    void UIButtonClickedMenu();
    // Swipe as a panel opens, OpenWindow as it closes.
    void TogglePanelSound(bool on);

protected:
    void AwakeSingleton() override;

private:
    void PlayClip(SoundType type, float volume, float pitch);
    float StoredVolume() const;
};

}  // namespace torvane
