#pragma once
// The audio device of the real game, on SDL2_mixer. Owned by the app, which
// hands it to the services; the game sees only AudioDevice.
//
// The sound card is opened on the first play, not at start-up, so a game that
// never makes a sound never pays for it. When there is no sound card (CI, a
// headless box, a broken driver) it logs one warning and carries on in
// silence: every call still works and the music voices still report their
// state, so the game behaves the same with or without sound.
//
// Clips are kept as 16-bit samples. A clip becomes a mixer chunk the first time
// it plays at a pitch: resampled once, straight to the device's own rate and
// channels (pitch and rate in one step, with no copies along the way), and
// each (clip, pitch rounded to 0.01) keeps its chunk, so a repeated pitch
// costs nothing. A clip
// played as music keeps only its chunk (it is not meant for effects as well).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/Audio.h"

struct Mix_Chunk;

namespace torvane {

class SdlAudio : public AudioDevice {
public:
    // Looping voices for music (at most this many tracks at once) and
    // channels for overlapping effects; when every effect channel is busy the
    // oldest effect gives way.
    static constexpr int kMusicVoices = 4;
    static constexpr int kEffectChannels = 24;
    // Pitch variants kept per clip; past this the clip's cache starts afresh.
    static constexpr int kPitchesPerClip = 32;

    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    ClipId Load(const AudioClip& clip) override;
    void PlayEffect(ClipId clip, float volume, float pitch) override;
    VoiceId PlayMusic(ClipId clip, float volume) override;
    void SetMusicVolume(VoiceId voice, float volume) override;
    void StopMusic(VoiceId voice) override;
    bool MusicPlaying(VoiceId voice) const override;

    // Opens the sound card now (otherwise the first play does). True when
    // sound will be heard; false after the one warning, and for good.
    bool Open();
    bool Silent() const { return state_ == State::Silent; }

    // Resamples `samples` to play `pitch` times faster (linear interpolation).
    // Public so that it can be tested without a sound card.
    static std::vector<std::int16_t> Resample(const std::vector<std::int16_t>& samples, double pitch);
    // Mono samples at `sourceRate` as 16-bit frames for a device at
    // `deviceRate` with `channels` channels, `pitch` times faster.
    static std::vector<std::int16_t> DeviceFrames(const std::vector<std::int16_t>& samples, int sourceRate,
                                                  float pitch, int deviceRate, int channels);
    // A 16-bit mono PCM WAV file image of the samples.
    static std::vector<std::uint8_t> WavBytes(const std::vector<std::int16_t>& samples, int sampleRate);

private:
    enum class State { Closed, Open, Silent };
    // A mixer chunk and, when we made its samples ourselves, the buffer it
    // plays from (the mixer does not copy it).
    struct Chunk {
        Mix_Chunk* Mixer = nullptr;
        std::vector<std::int16_t> Pcm;
    };
    struct Clip {
        std::string Name;
        int SampleRate = 0;
        std::vector<std::int16_t> Samples;
        std::map<int, Chunk> Chunks;  // by pitch in hundredths
        bool Empty = true;
        // A music track's samples are let go once its chunk exists: the
        // chunk is the only copy the mixer needs, and tracks are long.
        bool Released = false;
    };
    struct Voice {
        ClipId Clip = kNoClip;
        float Volume = 0;
        bool Playing = false;
    };

    Clip* Find(ClipId id);
    Mix_Chunk* ChunkFor(Clip& clip, int pitchKey);
    int FreeEffectChannel();
    void FreeChunks(Clip& clip);

    State state_ = State::Closed;
    // What the device was opened with; chunks are made to match.
    int deviceRate_ = 0;
    int deviceChannels_ = 0;
    bool deviceS16_ = false;
    bool audioSubsystem_ = false;
    std::vector<Clip> clips_;
    Voice voices_[kMusicVoices];
};

}  // namespace torvane
