#include "menu/SettingsMenu.h"

#include <cmath>
#include <string>

#include "engine/scene/Label.h"
#include "engine/services/SettingsStore.h"
#include "game/GameControl.h"
#include "menu/MusicManager.h"
#include "menu/SoundEffectsController.h"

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

// v x 100 to a whole number, halves to even.
void ShowPercent(Label* label, float volume) {
    if (label) label->SetText(std::to_string(static_cast<int>(std::nearbyint(volume * 100.0f))));
}

}  // namespace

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

void SettingsMenu::Initialize() {
    SetUseCameraEffects(UseCameraEffects());
    OnSfxVolumeChanged(SfxVolume());
}

void SettingsMenu::OnCameraEffectsToggleChanged(bool on) { SetUseCameraEffects(on); }

void SettingsMenu::OnSfxVolumeChanged(float volume) {
    // Stores it and sets the effects player in one step.
    SoundEffectsController::SetVolume(volume);
    SetSfxVolume(volume);
    ShowPercent(_sfxVolumeSliderHandleText, volume);
}

void SettingsMenu::OnMusicVolumeChanged(float volume) {
    SetMusicVolume(volume);
    MusicManager::SetVolume(volume);
    ShowPercent(_musicVolumeSliderHandleText, volume);
}

}  // namespace torvane
