/*
 * Reads and writes the player's settings through one shared store pointer, and drives the settings
 * screen that changes them. Values are not cached here: each getter goes back to the store, so a
 * press handler writes first and then lets ApplyMotion and RefreshButtons read the new value back.
 * The page index is the only state these methods keep between calls. ApplyMotion is the bridge
 * from stored values to a running world, while volumes go straight to the sound and music players.
 */
#include "menu/SettingsMenu.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/Localization.h"
#include "engine/services/SettingsStore.h"
#include "game/GameControl.h"
#include "game/UiBits.h"
#include "menu/MusicManager.h"
#include "menu/SoundEffectsController.h"
#include "menu/ThemeManager.h"

namespace torvane {

namespace {

int ReadInt(const char* key, int fallback) { return SettingsMenu::Store ? SettingsMenu::Store->GetInt(key, fallback) : fallback; }
float ReadFloat(const char* key, float fallback) {
    return SettingsMenu::Store ? SettingsMenu::Store->GetFloat(key, fallback) : fallback;
}
void WriteInt(const char* key, int value) {
    if (SettingsMenu::Store) SettingsMenu::Store->SetInt(key, value);
}
void WriteFloat(const char* key, float value) {
    if (SettingsMenu::Store) SettingsMenu::Store->SetFloat(key, value);
}

// The animation speeds as they are stored; instant has no factor and is 0.
struct StoredSpeed {
    MotionSpeed Speed;
    float Value;
};
// The row order is also the order of the settings button's round, and each speed needs its own row
// to be stored at all. All four factors are exact in binary floating point, so a value written
// from here can be found again with a plain ==.
constexpr StoredSpeed kStoredSpeeds[] = {{MotionSpeed::Normal, 1.0f},
                                         {MotionSpeed::OneAndAHalf, 1.5f},
                                         {MotionSpeed::Double, 2.0f},
                                         {MotionSpeed::Instant, 0.0f}};

// v x 100 to a whole number, halves to even.
void ShowPercent(Label* label, float volume) {
    // Under the default rounding mode a volume of 0.125 gives 12.5 and shows 12, while 0.375 gives
    // 37.5 and shows 38.
    if (label) label->SetText(std::to_string(static_cast<int>(std::nearbyint(volume * 100.0f))));
}

}  // namespace

// Only a stored 1 counts as on; any other number reads as off. The device decides only while the
// key is absent.
bool SettingsMenu::UseCameraEffects() { return ReadInt(kCameraEffects, GameControl::IsMobile() ? 0 : 1) == 1; }
void SettingsMenu::SetUseCameraEffects(bool on) { WriteInt(kCameraEffects, on ? 1 : 0); }
float SettingsMenu::MusicVolume() { return ReadFloat(kMusicVolume, 1.0f); }
void SettingsMenu::SetMusicVolume(float volume) { WriteFloat(kMusicVolume, volume); }
float SettingsMenu::SfxVolume() { return ReadFloat(kSfxVolume, 1.0f); }
void SettingsMenu::SetSfxVolume(float volume) { WriteFloat(kSfxVolume, volume); }
bool SettingsMenu::MessyPiles() { return ReadInt(kMessyPiles, 1) == 1; }
void SettingsMenu::SetMessyPiles(bool on) { WriteInt(kMessyPiles, on ? 1 : 0); }
bool SettingsMenu::BackgroundAnimation() { return ReadInt(kBackgroundAnimation, 1) == 1; }
void SettingsMenu::SetBackgroundAnimation(bool on) { WriteInt(kBackgroundAnimation, on ? 1 : 0); }
bool SettingsMenu::NightMode() { return ReadInt(kNightMode, 1) == 1; }
void SettingsMenu::SetNightMode(bool on) { WriteInt(kNightMode, on ? 1 : 0); }

MotionSpeed SettingsMenu::AnimationSpeed() {
    if (!Store || !Store->HasKey(kAnimationSpeed)) return MotionSpeed::Normal;
    const float stored = Store->GetFloat(kAnimationSpeed, 1.0f);
    for (const StoredSpeed& s : kStoredSpeeds)
        if (stored == s.Value) return s.Speed;
    Log::Warningf("The stored animation speed {} is not 1, 1.5, 2 or 0 (instant); playing at 1x", stored);
    return MotionSpeed::Normal;
}

// A speed with no row in the table writes nothing, so the earlier choice stays stored.
void SettingsMenu::SetAnimationSpeed(MotionSpeed speed) {
    for (const StoredSpeed& s : kStoredSpeeds)
        if (s.Speed == speed) WriteFloat(kAnimationSpeed, s.Value);
}

MotionSpeed SettingsMenu::NextAnimationSpeed(MotionSpeed speed) {
    const std::size_t n = std::size(kStoredSpeeds);
    // The modulo closes the round: instant is at index 3, and (3 + 1) % 4 gives 0, which is normal
    // speed.
    for (std::size_t i = 0; i < n; ++i)
        if (kStoredSpeeds[i].Speed == speed) return kStoredSpeeds[(i + 1) % n].Speed;
    return MotionSpeed::Normal;
}

bool SettingsMenu::ReducedMotion() {
    if (!Store || !Store->HasKey(kReducedMotion)) return false;
    const float stored = Store->GetFloat(kReducedMotion, 0.0f);
    if (stored == 0.0f || stored == 1.0f) return stored == 1.0f;
    Log::Warningf("The stored reduced motion {} is not 0 or 1; leaving it off", stored);
    return false;
}

void SettingsMenu::SetReducedMotion(bool on) { WriteInt(kReducedMotion, on ? 1 : 0); }

// Any stored value but 0 counts as on, unlike the switches above, which need exactly 1.
bool SettingsMenu::AnalyticsOn() { return ReadInt(std::string(torvane::Analytics::SettingKey).c_str(), 1) != 0; }
void SettingsMenu::SetAnalyticsOn(bool on) {
    WriteInt(std::string(torvane::Analytics::SettingKey).c_str(), on ? 1 : 0);
}

// Takes its values from the store, not from the caller, so a new setting must be written before
// this is called. It sets the camera shake too.
void SettingsMenu::ApplyMotion(World& world) {
    world.GetClock().SetSpeed(AnimationSpeed());
    world.SetReducedMotion(ReducedMotion());
    world.SetCameraShakeOn(UseCameraEffects());
}

// Without a world or a localization service the key itself is shown as the text.
std::string SettingsMenu::Term(std::string_view key) const {
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    return loc ? loc->Get(key) : std::string(key);
}

void SettingsMenu::OnEnable() { ShowPage(0); }

void SettingsMenu::ShowPage(int page) {
    // In C++ the remainder keeps the sign of the left side, so one % is not enough when turning
    // back from page 0: -1 % 2 is -1, adding 2 gives 1, and the last % keeps it at 1. Page 2 comes
    // out as 0.
    _page = ((page % kPageCount) + kPageCount) % kPageCount;
    ui::SetVisible(GetNode().FindDescendant(kGeneralPage), _page == 0);
    ui::SetVisible(GetNode().FindDescendant(kMotionPage), _page == 1);
    // Must follow the change of _page, which picks the page name painted there.
    RefreshButtons();
}

void SettingsMenu::OnAnimationSpeedPressed() {
    SetAnimationSpeed(NextAnimationSpeed(AnimationSpeed()));
    if (World* w = GetWorld()) ApplyMotion(*w);
    RefreshButtons();
}

void SettingsMenu::OnReducedMotionPressed() {
    SetReducedMotion(!ReducedMotion());
    // The world has to carry the new flag before the theme is refreshed below.
    if (World* w = GetWorld()) ApplyMotion(*w);
    // The theme plays its particles again: none under reduced motion, its
    // own once it is off.
    if (ThemeManager* themes = ThemeManager::Instance()) themes->RefreshTheme();
    RefreshButtons();
}

void SettingsMenu::OnAnalyticsPressed() {
    SetAnalyticsOn(!AnalyticsOn());
    RefreshButtons();
}

void SettingsMenu::RefreshButtons() {
    // A button's look: its "Image" picture and its "Label" text.
    auto paint = [this](const char* name, const char* icon, const std::string& text) {
        Node* button = GetNode().FindDescendant(name);
        // A layout without this button is accepted; the others are still painted.
        if (!button) return;
        ui::SetSprite(button->Find("Image"), icon);
        ui::SetText(button->Find("Label"), text);
    };
    auto check = [](bool on) { return on ? "icons/checkMark" : "icons/exit_icon"; };
    std::string speed;
    // AnimationSpeed returns a speed from the table or normal, so one of these cases matches. A
    // new speed needs both a table row and a case here.
    switch (AnimationSpeed()) {
        case MotionSpeed::Normal: speed = Term("Animation Speed 1x"); break;
        case MotionSpeed::OneAndAHalf: speed = Term("Animation Speed 1.5x"); break;
        case MotionSpeed::Double: speed = Term("Animation Speed 2x"); break;
        case MotionSpeed::Instant: speed = Term("Animation Speed Instant"); break;
    }
    paint("AnimationSpeedButton", "icons/play", speed);
    paint("ReducedMotionButton", check(ReducedMotion()), Term("Reduced Motion"));
    paint("AnalyticsButton", check(AnalyticsOn()), Term("Analytics Setting"));
    ui::SetText(GetNode().FindDescendant(kPageText),
                _page == 0 ? Term("Settings Page General") : Term("Settings Page Motion"));
}

void SettingsMenu::Initialize() {
    // Looks like a no-op, but it turns a default into a stored value: on a phone with no key yet,
    // 0 is written, and from then on the stored value decides.
    SetUseCameraEffects(UseCameraEffects());
    // Going through the slider's handler sets the player, the store and the handle text together.
    OnSfxVolumeChanged(SfxVolume());
}

void SettingsMenu::OnCameraEffectsToggleChanged(bool on) {
    SetUseCameraEffects(on);
    if (World* w = GetWorld()) ApplyMotion(*w);
}

void SettingsMenu::OnSfxVolumeChanged(float volume) {
    // Stores it and sets the effects player in one step.
    SoundEffectsController::SetVolume(volume);
    SetSfxVolume(volume);
    ShowPercent(_sfxVolumeSliderHandleText, volume);
}

// The volume is not clamped on its way to the store and the player, so the caller has to keep it
// in range. The handle text may be unset.
void SettingsMenu::OnMusicVolumeChanged(float volume) {
    SetMusicVolume(volume);
    MusicManager::SetVolume(volume);
    ShowPercent(_musicVolumeSliderHandleText, volume);
}

}  // namespace torvane
