/*
 * Both players do nothing without a device. MusicPlayer holds at most one voice: Play and
 * SetDevice stop the old one first, and Stop resets voice_ so its id is not used again.
 */
#include "engine/services/Audio.h"

#include <algorithm>

namespace torvane {

namespace {
float ClampVolume(float v) {
    // NaN would poison every later blend; treat it as silence.
    if (!(v == v)) return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void EffectsPlayer::SetVolume(float volume) { volume_ = ClampVolume(volume); }

void EffectsPlayer::PlayOneShot(ClipId clip) {
    if (device_ && clip != kNoClip) device_->PlayEffect(clip, volume_, pitch_);
}

void MusicPlayer::SetDevice(AudioDevice* device) {
    // A voice id belongs to the device that issued it, so the music stops there before the pointer
    // changes.
    Stop();
    device_ = device;
}

void MusicPlayer::SetVolume(float volume) {
    volume_ = ClampVolume(volume);
    if (device_ && voice_ != kNoVoice) device_->SetMusicVolume(voice_, volume_);
}

void MusicPlayer::Play() {
    Stop();
    if (device_ && clip_ != kNoClip) voice_ = device_->PlayMusic(clip_, volume_);
}

void MusicPlayer::Stop() {
    if (device_ && voice_ != kNoVoice) device_->StopMusic(voice_);
    voice_ = kNoVoice;
}

bool MusicPlayer::IsPlaying() const {
    return device_ && voice_ != kNoVoice && device_->MusicPlaying(voice_);
}

}  // namespace torvane
