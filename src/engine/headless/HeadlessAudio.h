#pragma once
// The silent audio device of tests and torvane-sim. It plays nothing and keeps
// a record of what it was asked to play, so scene tests can assert which sound
// an action made, at what volume and pitch, and what the music is doing.
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Audio.h"

namespace torvane {

class HeadlessAudio : public AudioDevice {
public:
    struct EffectPlay {
        std::string Clip;
        float Volume = 0;
        float Pitch = 0;
    };
    struct MusicVoice {
        std::string Clip;
        float Volume = 0;
        bool Playing = false;
    };

    ClipId Load(const AudioClip& clip) override;
    void PlayEffect(ClipId clip, float volume, float pitch) override;
    VoiceId PlayMusic(ClipId clip, float volume) override;
    void SetMusicVolume(VoiceId voice, float volume) override;
    void StopMusic(VoiceId voice) override;
    bool MusicPlaying(VoiceId voice) const override;

    // Every effect played since the last ClearEffects, oldest first. Plays of an
    // empty clip are not recorded (they make no sound).
    const std::vector<EffectPlay>& Effects() const { return effects_; }
    std::optional<EffectPlay> LastEffect() const;
    int CountEffects(const std::string& clip) const;
    void ClearEffects() { effects_.clear(); }

    // Every voice ever started (stopped ones stay, with Playing false).
    const std::vector<MusicVoice>& Voices() const { return voices_; }
    // The most recently started voice that still plays, or null.
    const MusicVoice* CurrentMusic() const;

    // The loaded clips' names and lengths, for tests of the bank.
    const std::string& ClipName(ClipId clip) const;
    float ClipSeconds(ClipId clip) const;
    std::size_t ClipCount() const { return clips_.size(); }

private:
    struct Loaded {
        std::string Name;
        float Seconds = 0;
        bool Empty = true;
    };
    const Loaded* Find(ClipId clip) const;

    std::vector<Loaded> clips_;
    std::vector<EffectPlay> effects_;
    std::vector<MusicVoice> voices_;
};

}  // namespace torvane
