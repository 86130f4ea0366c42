#pragma once
// The game's own small synthesiser. Every sound the game makes is built here at
// start-up from oscillators, envelopes and a few filters, so no audio files
// ship. Pure computation on float buffers (AudioClip), no device and no SDL.
//
// Notes are added into a buffer at a start time. With `wrap` a note or effect
// that runs past the end continues at the start, which is what makes a music
// loop seamless: the last bar's tails ring into the first bar exactly as they
// would when the loop comes round.
//
// The sound bank is the only caller; tests render clips and measure them.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "engine/services/Audio.h"

namespace torvane::synth {

// Frequency of a MIDI note number (A4 = 69 = 440 Hz); fractions detune.
float NoteHz(float midi);
// MIDI number of a name such as "C4", "F#3" or "Bb5"; -1 when malformed.
int NoteNumber(std::string_view name);
// NoteHz(NoteNumber(name)); 0 for a malformed name.
float Hz(std::string_view name);

enum class Wave : std::uint8_t {
    Sine,
    Triangle,
    // Band-limited square (edges smoothed so no aliasing fizz); still bright,
    // so keep it quiet or filtered.
    Square,
    // Band-limited saw.
    Saw,
    // White noise; the frequency is ignored.
    Noise,
};

// Attack-decay-sustain-release, times in seconds. Attack and release use
// curved ramps so notes never start or stop with a click.
struct Envelope {
    float Attack = 0.005f;
    float Decay = 0.1f;
    float Sustain = 0.7f;
    float Release = 0.1f;

    // Level at `t` seconds into a note whose release begins at `hold`.
    float Level(float t, float hold) const;
};

// One oscillator note.
struct Tone {
    Wave Shape = Wave::Sine;
    float Hz = 440.0f;
    // Pitch sweep: the frequency glides exponentially to EndHz over
    // SweepSeconds (0: over the held part of the note). EndHz 0 = no sweep.
    float EndHz = 0.0f;
    float SweepSeconds = 0.0f;
    // Seconds before the release starts; the note lasts Hold + Env.Release.
    float Hold = 0.2f;
    Envelope Env{};
    float Gain = 0.5f;
    // Vibrato in semitones of depth at VibratoHz.
    float VibratoHz = 0.0f;
    float VibratoDepth = 0.0f;
    // Seeds the noise so a clip renders the same every time.
    std::uint32_t Seed = 1;

    float Length() const { return Hold + Env.Release; }
};

// A struck or plucked sound: a set of partials that ring down on their own,
// each at Ratio × Hz, with its own amplitude and time to fade by 60 dB.
struct Partial {
    float Ratio = 1.0f;
    float Amp = 1.0f;
    float Decay = 0.5f;
};

struct Strike {
    float Hz = 440.0f;
    float Gain = 0.5f;
    float Attack = 0.004f;
    // The sound is cut (with a short fade) after this many seconds.
    float Length = 1.0f;
    std::vector<Partial> Partials;
};

// Harmonic partials for a plucked string: `brightness` in (0, 1) sets how much
// of the upper harmonics there is; higher ones die faster than `decay`.
std::vector<Partial> PluckPartials(float decay, float brightness, int count = 6);
// Slightly inharmonic partials of a small bell or glass.
std::vector<Partial> BellPartials(float decay);

// A buffer of `seconds` of silence.
AudioClip Silence(std::string name, int sampleRate, float seconds);

// Adds the note into `out` from `start` seconds on.
void AddTone(AudioClip& out, float start, const Tone& tone, bool wrap = false);
// Sine tones that share one envelope and timing (a held chord, a detuned
// pair): far cheaper than one AddTone each. `gains` pairs with `hz`; a missing
// gain is 1.
void AddChord(AudioClip& out, float start, float hold, const Envelope& env, std::span<const float> hz,
              std::span<const float> gains, float gain, bool wrap = false);
void AddStrike(AudioClip& out, float start, const Strike& strike, bool wrap = false);

// One-pole filters. Cutoffs at or above Nyquist leave the signal as it is.
void LowPass(AudioClip& clip, float cutoffHz, bool wrap = false);
void HighPass(AudioClip& clip, float cutoffHz, bool wrap = false);
// Low-pass whose cutoff glides exponentially from `fromHz` to `toHz` over the
// clip (swishes and whooshes).
void LowPassSweep(AudioClip& clip, float fromHz, float toHz);

// Feedback echo: `delay` seconds, each repeat `feedback` times the last, blended
// in at `mix`. Without wrap the repeats that fall after the end are lost.
void Echo(AudioClip& clip, float delay, float feedback, float mix, bool wrap = false);
// A small room: parallel damped combs into series all-passes. `size` in (0, 1)
// lengthens the tail, `damping` in [0, 1] darkens it, `mix` is the wet share.
void Reverb(AudioClip& clip, float size, float damping, float mix, bool wrap = false);

// Adds `src` (resampling nothing: rates must match) at `start` seconds, times gain.
void Mix(AudioClip& dst, const AudioClip& src, float start, float gain, bool wrap = false);
void Gain(AudioClip& clip, float gain);
// Scales so the loudest sample is `peak` (silence stays silent).
void Normalize(AudioClip& clip, float peak);
// Raised-cosine fades at the ends, so a clip starts and stops without a click.
void FadeEdges(AudioClip& clip, float fadeIn, float fadeOut);
// Gentle saturation for the rare summed peak above 1: below `knee` the signal
// passes unchanged, above it bends smoothly towards 1 and never beyond.
void SoftLimit(AudioClip& clip, float knee = 0.8f);

float Peak(const AudioClip& clip);
float Rms(const AudioClip& clip);

}  // namespace torvane::synth
