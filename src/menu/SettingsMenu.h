#pragma once
// The player's stored settings, apart from the save: static accessors that
// read and write the settings store at every use (so a change is seen by the
// next reader at once), and the handlers of the settings screen's volume
// sliders. The app points Store at its settings store; without one every
// read gives its default and writes are dropped. The component sits on the
// menu's settings group; MainMenu calls Initialize on its first frame.
#include "engine/scene/Component.h"

namespace torvane {

class Label;
class SettingsStore;

class SettingsMenu : public Component {
public:
    static constexpr const char* kSfxVolume = "Sfx Volume";
    static constexpr const char* kMusicVolume = "Music Volume";
    static constexpr const char* kMessyPiles = "Messy Piles";
    static constexpr const char* kBackgroundAnimation = "Background Animation";
    static constexpr const char* kNightMode = "Night Mode";
    static constexpr const char* kCameraEffects = "Camera Effects On";

    static inline SettingsStore* Store = nullptr;

    // Off by default on phones, where the shake costs battery and reads as a glitch.
    static bool UseCameraEffects();
    static void SetUseCameraEffects(bool on);
    // 1 when absent (the music player's own default is 0.55).
    static float MusicVolume();
    static void SetMusicVolume(float volume);
    static float SfxVolume();
    static void SetSfxVolume(float volume);
    static bool MessyPiles();
    static void SetMessyPiles(bool on);
    static bool BackgroundAnimation();
    static void SetBackgroundAnimation(bool on);
    static bool NightMode();
    static void SetNightMode(bool on);

    // Optional slider handle labels (percent shown while dragging).
    Label* _sfxVolumeSliderHandleText = nullptr;
    Label* _musicVolumeSliderHandleText = nullptr;

    // Writes the camera-effects choice back and applies the stored effects volume.
    void Initialize();
    void OnCameraEffectsToggleChanged(bool on);
    void OnSfxVolumeChanged(float volume);
    void OnMusicVolumeChanged(float volume);
};

}  // namespace torvane
