#pragma once
// The engine's audio interface: clips of mono samples, the device that plays
// them, and the two small players game code holds (one-shot effects, looping
// music). Game code never sees a backend; the app picks SdlAudio or
// HeadlessAudio and hands the device to whoever makes sound.
#include <string>
#include <vector>

namespace torvane {

// A mono clip of float samples in [-1, 1]. Built by the synthesiser at start-up.
struct AudioClip {
    std::string Name;
    int SampleRate = 44100;
    std::vector<float> Samples;

    bool Empty() const { return Samples.empty(); }
    float Seconds() const {
        return SampleRate > 0 ? static_cast<float>(Samples.size()) / static_cast<float>(SampleRate) : 0.0f;
    }
};

// Ids handed out by AudioDevice::Load and PlayMusic; negative means "none".
using ClipId = int;
using VoiceId = int;
inline constexpr ClipId kNoClip = -1;
inline constexpr VoiceId kNoVoice = -1;

// A sound output. Effects are fire-and-forget and overlap freely; music plays on
// looping voices, several at once, so one track can fade out while another fades
// in. Volumes are clamped to [0, 1]; an unknown id is ignored. A device that
// cannot make sound (no sound card) still accepts every call.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Keeps a copy of the clip; the caller may drop its own. An empty clip still
    // gets an id, and playing it does nothing.
    virtual ClipId Load(const AudioClip& clip) = 0;

    // Plays the clip once on top of whatever plays. Pitch is a speed factor
    // (2 = an octave up, and half as long); pitches of 0 or less are ignored.
    virtual void PlayEffect(ClipId clip, float volume, float pitch) = 0;

    // Starts the clip looping on a free voice and returns it, or kNoVoice when
    // the clip is unknown or every voice is taken.
    virtual VoiceId PlayMusic(ClipId clip, float volume) = 0;
    virtual void SetMusicVolume(VoiceId voice, float volume) = 0;
    virtual void StopMusic(VoiceId voice) = 0;
    virtual bool MusicPlaying(VoiceId voice) const = 0;
};

// The one-shot player a sound maker owns. Like a speaker that remembers its last
// setting: volume and pitch stay as the most recent play left them, so readers
// of Volume see what was last played. Works without a device (plays nothing).
class EffectsPlayer {
public:
    explicit EffectsPlayer(AudioDevice* device = nullptr) : device_(device) {}

    void SetDevice(AudioDevice* device) { device_ = device; }
    AudioDevice* Device() const { return device_; }

    float Volume() const { return volume_; }
    void SetVolume(float volume);
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch) { pitch_ = pitch; }

    // Plays the clip once at the player's current volume and pitch.
    void PlayOneShot(ClipId clip);

private:
    AudioDevice* device_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
};

// A looping music output with its own volume. The volume may be set while
// stopped and applies from the next Play. Works without a device.
class MusicPlayer {
public:
    explicit MusicPlayer(AudioDevice* device = nullptr) : device_(device) {}
    ~MusicPlayer() { Stop(); }
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    void SetDevice(AudioDevice* device);
    void SetClip(ClipId clip) { clip_ = clip; }
    ClipId Clip() const { return clip_; }

    float Volume() const { return volume_; }
    void SetVolume(float volume);

    // Starts the clip from its beginning; a second Play while playing restarts it.
    void Play();
    void Stop();
    bool IsPlaying() const;

private:
    AudioDevice* device_;
    ClipId clip_ = kNoClip;
    VoiceId voice_ = kNoVoice;
    float volume_ = 1.0f;
};

}  // namespace torvane
