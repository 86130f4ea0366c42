#pragma once
// The player's stored settings, apart from the save: static accessors that
// read and write the settings store at every use (so a change is seen by the
// next reader at once), and the settings screen's own parts: its two pages
// (the general settings, and motion: speed, reduced motion, shake, backdrop),
// the buttons of the motion and analytics settings, the volume sliders. The
// app points Store at its settings store; without one every read gives its
// default and writes are dropped. The component sits on the menu's settings
// group; MainMenu calls Initialize on its first frame and RefreshButtons
// with its own buttons.
#include <string>
#include <string_view>

#include "engine/core/Clock.h"
#include "engine/scene/Component.h"

namespace torvane {

class Label;
class SettingsStore;
class World;

class SettingsMenu : public Component {
public:
    static constexpr const char* kSfxVolume = "Sfx Volume";
    static constexpr const char* kMusicVolume = "Music Volume";
    static constexpr const char* kMessyPiles = "Messy Piles";
    static constexpr const char* kBackgroundAnimation = "Background Animation";
    static constexpr const char* kNightMode = "Night Mode";
    static constexpr const char* kCameraEffects = "Camera Effects On";
    static constexpr const char* kAnimationSpeed = "Animation Speed";
    static constexpr const char* kReducedMotion = "Reduced Motion";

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
    // Stored as the speed's factor: 1, 1.5, 2, or 0 for instant. Anything
    // else reads as 1, with a warning.
    static MotionSpeed AnimationSpeed();
    static void SetAnimationSpeed(MotionSpeed speed);
    // The speed after `speed` in the settings button's round: 1x, 1.5x, 2x,
    // instant, 1x again.
    static MotionSpeed NextAnimationSpeed(MotionSpeed speed);
    // Off by default; a stored value other than 0 or 1 reads as off, with a warning.
    static bool ReducedMotion();
    static void SetReducedMotion(bool on);
    // The analytics service's own switch (on by default).
    static bool AnalyticsOn();
    static void SetAnalyticsOn(bool on);
    // Puts the stored speed on the world's clock and the stored reduced
    // motion on the world: at start and after every change of either.
    static void ApplyMotion(World& world);

    // Optional slider handle labels (percent shown while dragging).
    Label* _sfxVolumeSliderHandleText = nullptr;
    Label* _musicVolumeSliderHandleText = nullptr;

    // The pages' grids and the page turner's text, by name.
    static constexpr const char* kGeneralPage = "SettingsButtonPanel";
    static constexpr const char* kMotionPage = "MotionButtonPanel";
    static constexpr const char* kPageText = "SettingsPageText";
    static constexpr int kPageCount = 2;

    // Shows page `page` (wrapping round) and hides the other.
    void ShowPage(int page);
    void TurnPage(int delta) { ShowPage(_page + delta); }
    int Page() const { return _page; }

    // The buttons this component keeps: each press stores the new value,
    // applies it at once and repaints.
    void OnAnimationSpeedPressed();
    void OnReducedMotionPressed();
    void OnAnalyticsPressed();
    // Paints the speed, reduced-motion and analytics buttons and the page name.
    void RefreshButtons();

    // Writes the camera-effects choice back and applies the stored effects volume.
    void Initialize();
    void OnCameraEffectsToggleChanged(bool on);
    void OnSfxVolumeChanged(float volume);
    void OnMusicVolumeChanged(float volume);

protected:
    // The screen opens on its first page.
    void OnEnable() override;

private:
    std::string Term(std::string_view key) const;

    int _page = 0;
};

}  // namespace torvane
