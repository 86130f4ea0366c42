/*
 * Plays effects and looping music through SDL2_mixer. Load converts float samples to 16-bit and
 * hands back an index; a play looks the clip up, opens the device if needed, gets a chunk from
 * ChunkFor and starts it on a channel. Music voice numbers double as the first mixer channels, and
 * the effect channels follow them. Chunks are built to the rate and channel count the device
 * reports, so Open has to succeed before ChunkFor runs.
 */
#include "engine/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"

namespace torvane {

namespace {

constexpr int kEffectGroup = 1;
constexpr int kDeviceRate = 44100;
// About 23 ms of latency: short enough for a click to feel attached to the
// tap, long enough not to stutter on a busy machine.
constexpr int kDeviceBuffer = 1024;

// NaN is unequal to itself and becomes 0 here, because std::clamp would pass it through.
float ClampVolume(float v) { return v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Maps to the mixer's 0 to 128 scale: 0.5 gives 64, and anything below 1/256 rounds to 0, which
// PlayEffect takes as nothing to play.
int MixerVolume(float v) { return static_cast<int>(std::lround(ClampVolume(v) * MIX_MAX_VOLUME)); }

// Scales both signs by 32767, so 1 gives 32767 and -1 gives -32767, and neither overflows. Louder
// input is clipped and NaN becomes silence.
std::int16_t ToPcm(float s) {
    if (!(s == s)) return 0;
    const float scaled = std::clamp(s, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(std::lround(scaled));
}

// Whether this machine plainly has nothing to play on: no sound server and no
// sound card. alsa-lib writes its own failures straight onto the terminal, so
// the device is not even asked then. A driver chosen by the user is always tried.
bool NoSoundHere() {
    if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver) return false;
    if (std::getenv("PULSE_SERVER")) return false;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::filesystem::path dir = runtime;
        if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
            return false;
    }
    if (!std::filesystem::exists("/proc", ec)) return false;  // not Linux: let SDL find out
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (cards) std::getline(cards, first);
    // A missing list and an empty one both count as no card, since a getline that reads nothing
    // also leaves the stream failed.
    return !cards || first.find("no soundcards") != std::string::npos;
}

}  // namespace

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() {
    // The PCM buffers inside clips_ are destroyed after this body, so the channels stop and the
    // chunks are freed first, while the mixer is still open.
    if (state_ == State::Open) {
        Mix_HaltChannel(-1);
        for (Clip& clip : clips_) FreeChunks(clip);
        Mix_CloseAudio();
    }
    if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open() {
    // The first attempt decides for good: later calls return its result without asking the device
    // again.
    if (state_ != State::Closed) return state_ == State::Open;
    if (NoSoundHere()) {
        Log::Info("Sound is off: this machine has no sound card and no sound server");
        state_ = State::Silent;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warningf("Sound is off: no audio device ({})", SDL_GetError());
        state_ = State::Silent;
        return false;
    }
    audioSubsystem_ = true;
    // Mono: every sound of the game is mono, and a mono chunk is half the size.
    if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, 1, kDeviceBuffer) != 0) {
        Log::Warningf("Sound is off: the audio device did not open ({})", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Cleared so that the destructor does not quit the subsystem a second time.
        audioSubsystem_ = false;
        state_ = State::Silent;
        return false;
    }
    Mix_AllocateChannels(kMusicVoices + kEffectChannels);
    // Music voices are the first channels; effects never take them.
    Mix_ReserveChannels(kMusicVoices);
    // With 4 music voices and 24 effect channels this tags channels 4 to 27, the group in which
    // FreeEffectChannel looks for the oldest sound.
    Mix_GroupChannels(kMusicVoices, kMusicVoices + kEffectChannels - 1, kEffectGroup);
    Uint16 format = 0;
    // The device may run at another rate or channel count than requested, so the values used from
    // here on are the ones the mixer reports.
    Mix_QuerySpec(&deviceRate_, &format, &deviceChannels_);
    deviceS16_ = format == AUDIO_S16SYS && deviceRate_ > 0 && deviceChannels_ > 0;
    Log::Infof("Audio opened: {} Hz, {} channel(s)", deviceRate_, deviceChannels_);
    state_ = State::Open;
    return true;
}

ClipId SdlAudio::Load(const AudioClip& clip) {
    Clip c;
    c.Name = clip.Name;
    c.SampleRate = clip.SampleRate > 0 ? clip.SampleRate : kDeviceRate;
    // Kept as a flag because PlayMusic may drop the samples later; an empty vector alone would
    // then look like a clip with no sound.
    c.Empty = clip.Samples.empty();
    c.Samples.resize(clip.Samples.size());
    std::transform(clip.Samples.begin(), clip.Samples.end(), c.Samples.begin(), ToPcm);
    clips_.push_back(std::move(c));
    // The id is the index in clips_. Clips are not removed, so an id stays valid as long as this
    // object lives.
    return static_cast<ClipId>(clips_.size() - 1);
}

// Null for an id that Load did not return. The pointer leads into clips_, so it must not be held
// across a Load, which can move the clips.
SdlAudio::Clip* SdlAudio::Find(ClipId id) {
    if (id < 0 || static_cast<std::size_t>(id) >= clips_.size()) return nullptr;
    return &clips_[static_cast<std::size_t>(id)];
}

void SdlAudio::FreeChunks(Clip& clip) {
    // Freeing a chunk halts any channel still playing it.
    for (auto& [key, chunk] : clip.Chunks)
        if (chunk.Mixer) Mix_FreeChunk(chunk.Mixer);
    // Clearing destroys the PCM buffers, so it must come after the mixer has let go of the chunks
    // that read from them.
    clip.Chunks.clear();
}

// Gives the cached chunk for this pitch or builds it; key 125 means pitch 1.25. Null means that
// preparing it failed, now or earlier, or that the samples were released before this pitch was
// made.
Mix_Chunk* SdlAudio::ChunkFor(Clip& clip, int pitchKey) {
    if (auto it = clip.Chunks.find(pitchKey); it != clip.Chunks.end()) return it->second.Mixer;
    if (clip.Released) return nullptr;
    if (static_cast<int>(clip.Chunks.size()) >= kPitchesPerClip) FreeChunks(clip);
    const float pitch = static_cast<float>(pitchKey) / 100.0f;
    Chunk& made = clip.Chunks[pitchKey];  // a failure is kept too: reported once, not retried every play
    if (deviceS16_) {
        made.Pcm = DeviceFrames(clip.Samples, clip.SampleRate, pitch, deviceRate_, deviceChannels_);
        made.Mixer = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(made.Pcm.data()),
                                       static_cast<Uint32>(made.Pcm.size() * sizeof(std::int16_t)));
    } else {
        // A device in some other format: let the mixer convert a WAV image.
        const std::vector<std::uint8_t> wav = WavBytes(Resample(clip.Samples, pitch), clip.SampleRate);
        // The stream reads straight from wav, which has to live until this call returns; the mixer
        // loads its own copy, and the 1 makes it close the stream.
        made.Mixer = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    }
    if (!made.Mixer) Log::Warningf("Sound \"{}\" could not be prepared: {}", clip.Name, Mix_GetError());
    return made.Mixer;
}

int SdlAudio::FreeEffectChannel() {
    for (int ch = kMusicVoices; ch < kMusicVoices + kEffectChannels; ++ch)
        if (!Mix_Playing(ch)) return ch;
    int oldest = Mix_GroupOldest(kEffectGroup);
    // Mix_GroupOldest returns -1 if the last effects ended after the loop above looked; the first
    // effect channel is free to use then.
    if (oldest < kMusicVoices) oldest = kMusicVoices;
    Mix_HaltChannel(oldest);
    return oldest;
}

void SdlAudio::PlayEffect(ClipId id, float volume, float pitch) {
    Clip* clip = Find(id);
    if (!clip || clip->Empty || !(pitch > 0)) return;
    const int mixVolume = MixerVolume(volume);
    // The volume is tested before Open, so an inaudible effect does not open the device.
    if (mixVolume == 0 || !Open()) return;
    // Pitches in hundredths, within what resampling can sensibly do.
    const int key = std::clamp(static_cast<int>(std::lround(pitch * 100.0f)), 10, 400);
    Mix_Chunk* chunk = ChunkFor(*clip, key);
    if (!chunk) return;
    const int ch = FreeEffectChannel();
    Mix_Volume(ch, mixVolume);
    Mix_PlayChannel(ch, chunk, 0);
}

VoiceId SdlAudio::PlayMusic(ClipId id, float volume) {
    Clip* clip = Find(id);
    if (!clip || clip->Empty) return kNoVoice;
    VoiceId voice = kNoVoice;
    for (int v = 0; v < kMusicVoices; ++v)
        if (!voices_[v].Playing) {
            voice = v;
            break;
        }
    if (voice == kNoVoice) {
        Log::Warningf("No free music voice for \"{}\"", clip->Name);
        return kNoVoice;
    }
    // The voice is taken before the device is tried and stays taken if that fails, so MusicPlaying
    // answers the same in silence.
    voices_[voice] = {id, ClampVolume(volume), true};
    if (Open()) {
        if (Mix_Chunk* chunk = ChunkFor(*clip, 100)) {
            Mix_Volume(voice, MixerVolume(volume));
            Mix_PlayChannel(voice, chunk, -1);
            // Samples go only when this is the clip's sole chunk. If an effect already played it
            // at 1.2, there are two chunks and the samples stay for further pitches.
            if (clip->Chunks.size() == 1) {
                clip->Samples = {};
                clip->Released = true;
            }
        }
    }
    return voice;
}

void SdlAudio::SetMusicVolume(VoiceId voice, float volume) {
    if (voice < 0 || voice >= kMusicVoices || !voices_[voice].Playing) return;
    voices_[voice].Volume = ClampVolume(volume);
    if (state_ == State::Open) Mix_Volume(voice, MixerVolume(volume));
}

void SdlAudio::StopMusic(VoiceId voice) {
    if (voice < 0 || voice >= kMusicVoices || !voices_[voice].Playing) return;
    voices_[voice].Playing = false;
    if (state_ == State::Open) Mix_HaltChannel(voice);
}

bool SdlAudio::MusicPlaying(VoiceId voice) const {
    return voice >= 0 && voice < kMusicVoices && voices_[voice].Playing;
}

std::vector<std::int16_t> SdlAudio::Resample(const std::vector<std::int16_t>& samples, double pitch) {
    if (samples.empty() || !(pitch > 0) || pitch == 1.0) return samples;
    const std::size_t n = samples.size();
    // Counts the steps that fit between the first and last sample, plus the first: 5 samples at
    // pitch 2 give 4 / 2 + 1 = 3, read at 0, 2 and 4.
    const auto outCount = static_cast<std::size_t>(static_cast<double>(n - 1) / pitch) + 1;
    std::vector<std::int16_t> out(outCount);
    for (std::size_t i = 0; i < outCount; ++i) {
        const double at = static_cast<double>(i) * pitch;
        const auto k = std::min(static_cast<std::size_t>(at), n - 1);
        const double f = at - static_cast<double>(k);
        const double a = samples[k];
        // The last sample has no neighbour, so it is blended with itself.
        const double b = k + 1 < n ? samples[k + 1] : samples[k];
        out[i] = static_cast<std::int16_t>(std::lround(a + (b - a) * f));
    }
    return out;
}

std::vector<std::int16_t> SdlAudio::DeviceFrames(const std::vector<std::int16_t>& samples, int sourceRate, float pitch,
                                                 int deviceRate, int channels) {
    // Pitch and rate conversion merge into one step: a 22050 Hz clip at pitch 1 on a 44100 Hz
    // device advances 0.5 samples per frame, doubling their number.
    std::vector<std::int16_t> mono =
        Resample(samples, static_cast<double>(pitch) * sourceRate / std::max(1, deviceRate));
    if (channels <= 1) return mono;
    std::vector<std::int16_t> frames(mono.size() * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < mono.size(); ++i)
        std::fill_n(frames.begin() + static_cast<long>(i) * channels, channels, mono[i]);
    return frames;
}

std::vector<std::uint8_t> SdlAudio::WavBytes(const std::vector<std::int16_t>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out(44 + static_cast<std::size_t>(dataBytes));
    std::size_t at = 0;
    // The three writers share `at`, so the order of the calls below is the layout of the file.
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(t[i]);
    };
    // Low byte first: 44100 (0xAC44) is stored as 44 AC.
    auto u16 = [&](std::uint32_t v) {
        out[at++] = static_cast<std::uint8_t>(v & 0xFF);
        out[at++] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    tag("RIFF");
    // The size leaves out the 8 bytes of the tag and of this field: two samples make a 48-byte
    // image and a 40 here.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(sampleRate));
    u32(static_cast<std::uint32_t>(sampleRate) * 2);
    u16(2);   // bytes per frame
    u16(16);  // bits per sample
    tag("data");
    u32(dataBytes);
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace torvane
