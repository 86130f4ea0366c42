/*
 * Builds the game's audio from oscillators, noise and filters. An effect builder starts from a
 * silent clip of fixed length, adds tones, strikes and noise bursts to it, and ends in Finish,
 * which filters the mix and sets its peak. The music takes another path: a plan of chords,
 * arpeggio and melody goes through one renderer that wraps ringing tails round to the start, so
 * the clip can loop. Build runs both loops beside the effects and stores the effects in enum
 * order, and LoadInto keeps that order, so a SoundType value works as an index throughout.
 */
#include "menu/SoundBank.h"

#include <cmath>
#include <cstdint>
#include <future>
#include <string>
#include <system_error>

#include "engine/services/Synth.h"

namespace torvane {

namespace {

using namespace synth;

constexpr int kRate = SoundBank::kEffectRate;

AudioClip Blank(SoundType type, float seconds) { return Silence(std::string(SoundTypeName(type)), kRate, seconds); }

// A small, fixed "random" in [-1, 1] for humanising timing and loudness, so
// the bank is the same on every run.
float Jitter(std::uint32_t i) {
    // Shifts and multiplies spread the input bits, so neighbouring indices give unrelated values.
    // Zero stays zero through every step, so Jitter(0) is exactly -1.
    i ^= i >> 16;
    i *= 0x7feb352du;
    i ^= i >> 15;
    i *= 0x846ca68bu;
    i ^= i >> 16;
    // The low 16 bits run from 0 to 65535; dividing by 32767.5 gives 0 to 2, and taking off 1
    // gives -1 to 1.
    return static_cast<float>(i & 0xFFFFu) / 32767.5f - 1.0f;
}

Envelope Env(float attack, float decay, float sustain, float release) { return {attack, decay, sustain, release}; }

// Band-passed noise (two poles each side) added into `out`.
void AddNoise(AudioClip& out, float start, float hold, Envelope env, float lowHz, float highHz, float gain,
              std::uint32_t seed, bool wrap = false) {
    // The noise is made in its own clip so the filters below touch only it and not what `out`
    // already holds. Hold plus release leaves room for the tail.
    AudioClip part = Silence({}, out.SampleRate, hold + env.Release);
    AddTone(part, 0, {.Shape = Wave::Noise, .Hold = hold, .Env = env, .Gain = 1.0f, .Seed = seed});
    // A limit of 0 or less leaves that side of the band open.
    if (lowHz > 0) {
        HighPass(part, lowHz);
        HighPass(part, lowHz);
    }
    if (highHz > 0) {
        LowPass(part, highHz);
        LowPass(part, highHz);
    }
    // The burst was rendered at time 0 and full gain; its place, level and wrapping are applied
    // only here, after filtering.
    Mix(out, part, start, gain, wrap);
}

// `decay` shapes the partials while `length` is handed to the strike separately, so a caller sets
// both. Fewer partials give a plainer tone; the arpeggio asks for 3.
void Pluck(AudioClip& out, float start, float hz, float gain, float decay, float brightness, float length,
           bool wrap = false, int partials = 5) {
    AddStrike(out, start, {hz, gain, 0.004f, length, PluckPartials(decay, brightness, partials)}, wrap);
}

void Bell(AudioClip& out, float start, float hz, float gain, float decay, float length, bool wrap = false) {
    AddStrike(out, start, {hz, gain, 0.003f, length, BellPartials(decay)}, wrap);
}

// A knock of wood on wood: a short, low-Q body and a tick of noise.
void Knock(AudioClip& out, float start, float hz, float gain, std::uint32_t seed) {
    // The upper partials sit at 2.32 and 3.87 times the base, not at whole multiples, so the ear
    // hears a knock more than a note. For 1050 Hz they fall at 2436 and about 4064 Hz.
    AddStrike(out, start,
              {hz, gain, 0.0008f, 0.09f, {{1.0f, 1.0f, 0.06f}, {2.32f, 0.45f, 0.03f}, {3.87f, 0.2f, 0.018f}}});
    // Half the body's gain, so the tick follows the loudness of the knock.
    AddNoise(out, start, 0.003f, Env(0.0005f, 0.004f, 0, 0.008f), 1200, 5000, gain * 0.5f, seed);
}

// Fades the edges (no clicks), tames the very top, and sets the loudness.
void Finish(AudioClip& clip, float peak, float topHz = 9000) {
    // The order matters: filtering changes the peak and can leave the ends away from zero, so the
    // fades come after it and the level is set last.
    LowPass(clip, topHz);
    HighPass(clip, 40);
    FadeEdges(clip, 0.001f, 0.012f);
    // Because the finished mix is scaled to `peak`, the gains inside an effect set only the
    // balance between its layers. To make a whole effect louder, change the peak its builder
    // passes to Finish.
    Normalize(clip, peak);
}

// --- the effects ---

AudioClip ButtonClick() {
    auto c = Blank(SoundType::ButtonClick, 0.09f);
    // A fast fall in pitch with zero sustain, so the tone is heard as a tap and not as a note.
    AddTone(c, 0, {.Hz = 1700, .EndHz = 950, .SweepSeconds = 0.02f, .Hold = 0.01f, .Env = Env(0.0015f, 0.02f, 0, 0.045f), .Gain = 0.8f});
    AddNoise(c, 0, 0.003f, Env(0.0005f, 0.003f, 0, 0.006f), 1800, 6000, 0.25f, 11);
    Finish(c, 0.42f);
    return c;
}

AudioClip ButtonClick2() {
    auto c = Blank(SoundType::ButtonClick2, 0.11f);
    AddTone(c, 0, {.Hz = 880, .EndHz = 520, .SweepSeconds = 0.035f, .Hold = 0.015f, .Env = Env(0.002f, 0.03f, 0, 0.06f), .Gain = 0.8f});
    AddTone(c, 0, {.Hz = 1760, .EndHz = 1040, .SweepSeconds = 0.035f, .Hold = 0.008f, .Env = Env(0.002f, 0.015f, 0, 0.03f), .Gain = 0.15f});
    Finish(c, 0.42f);
    return c;
}

AudioClip OpenWindow() {
    // A panel closing: a soft whoosh that falls away.
    auto c = Blank(SoundType::OpenWindow, 0.26f);
    // The noise gets its own clip because the sweeping filters must not touch the tone added to
    // `c` later.
    AudioClip air = Silence({}, kRate, 0.26f);
    AddTone(air, 0, {.Shape = Wave::Noise, .Hold = 0.1f, .Env = Env(0.03f, 0.08f, 0.5f, 0.14f), .Gain = 1.0f, .Seed = 21});
    // Two passes of the same sweep cut more steeply than one, which makes the falling brightness
    // easier to hear.
    LowPassSweep(air, 2400, 380);
    LowPassSweep(air, 2400, 380);
    HighPass(air, 150);
    Mix(c, air, 0, 1.0f);
    AddTone(c, 0.01f, {.Hz = 440, .EndHz = 260, .Hold = 0.09f, .Env = Env(0.02f, 0.08f, 0.4f, 0.1f), .Gain = 0.08f});
    Finish(c, 0.38f);
    return c;
}

AudioClip Swipe() {
    // A panel opening or a card nudged: air that rises and is gone.
    auto c = Blank(SoundType::Swipe, 0.24f);
    AudioClip air = Silence({}, kRate, 0.24f);
    AddTone(air, 0, {.Shape = Wave::Noise, .Hold = 0.12f, .Env = Env(0.07f, 0.05f, 0.7f, 0.11f), .Gain = 1.0f, .Seed = 33});
    // The sweep runs upward here, the reverse of OpenWindow, so the two panel sounds are heard as
    // opposites.
    LowPassSweep(air, 450, 3200);
    LowPassSweep(air, 450, 3200);
    HighPass(air, 300);
    HighPass(air, 300);
    Mix(c, air, 0, 1.0f);
    Finish(c, 0.38f, 7000);
    return c;
}

AudioClip Money1() {
    // Plays many times in a row during the coin count-up: tiny and round.
    auto c = Blank(SoundType::Money1, 0.11f);
    Bell(c, 0, Hz("E6"), 0.6f, 0.08f, 0.11f);
    // Only 4 ms behind the first bell, so the two fuse into one sound. Coins1 leaves 55 ms between
    // its bells, enough to hear two.
    Bell(c, 0.004f, Hz("B6"), 0.2f, 0.05f, 0.1f);
    Finish(c, 0.32f);
    return c;
}

AudioClip Coins1() {
    auto c = Blank(SoundType::Coins1, 0.42f);
    Bell(c, 0, Hz("B6"), 0.6f, 0.25f, 0.4f);
    Bell(c, 0.055f, Hz("E7"), 0.45f, 0.22f, 0.36f);
    AddNoise(c, 0, 0.002f, Env(0.0003f, 0.002f, 0, 0.004f), 3000, 8000, 0.12f, 41);
    Finish(c, 0.5f, 8500);
    return c;
}

// `landing` is the time in seconds of the second slap. The noise uses both `seed` and `seed + 1`,
// so two flips need seeds at least 2 apart to share no noise; the callers pass 51 and 55.
AudioClip CardFlip(SoundType type, float bodyHz, float snapLow, float snapHigh, float landing, std::uint32_t seed) {
    // A flick of card stock: a papery snap, then the softer slap of it landing.
    auto c = Blank(type, 0.13f);
    AddNoise(c, 0, 0.012f, Env(0.001f, 0.015f, 0.2f, 0.03f), snapLow, snapHigh, 1.0f, seed);
    AddNoise(c, landing, 0.008f, Env(0.001f, 0.02f, 0.1f, 0.035f), 500, 2200, 0.55f, seed + 1);
    // The body drops to 0.7 of its pitch as the card lands: 210 Hz falls to 147 Hz, 170 Hz to 119
    // Hz.
    AddTone(c, landing, {.Hz = bodyHz, .EndHz = bodyHz * 0.7f, .Hold = 0.01f, .Env = Env(0.001f, 0.02f, 0, 0.03f), .Gain = 0.18f});
    Finish(c, 0.5f, 8000);
    return c;
}

AudioClip DiceRoll() {
    // The die tumbling: knocks that come faster and softer as it settles.
    auto c = Blank(SoundType::DiceRoll, 0.72f);
    // Start times in seconds. The gaps shrink unevenly, from 85 ms at first to 55 ms at the end.
    // This table and the pitches below need one entry for each of the loop's 8 knocks.
    constexpr float kTimes[] = {0.0f, 0.085f, 0.17f, 0.245f, 0.33f, 0.4f, 0.48f, 0.535f};
    constexpr float kHz[] = {1050, 880, 1230, 960, 1120, 840, 1010, 930};
    for (int i = 0; i < 8; ++i) {
        // The level falls by 0.09 a knock, from 1.0 to 0.37 for the last, give or take 0.08. The
        // jitter can make a knock louder than the one before it, which keeps the fall from
        // sounding mechanical.
        const float gain = 1.0f - 0.09f * static_cast<float>(i) + 0.08f * Jitter(static_cast<std::uint32_t>(i) + 7u);
        Knock(c, kTimes[i], kHz[i], gain, 60u + static_cast<std::uint32_t>(i));
    }
    // A little rattle under it, as of the die on felt.
    AddNoise(c, 0, 0.45f, Env(0.02f, 0.4f, 0.3f, 0.15f), 900, 3500, 0.06f, 77);
    // Applied once to the whole mix, so knocks and rattle share one room.
    Reverb(c, 0.2f, 0.6f, 0.12f);
    Finish(c, 0.6f);
    return c;
}

AudioClip DiceSelect() {
    auto c = Blank(SoundType::DiceSelect, 0.2f);
    Knock(c, 0, 980, 0.8f, 90);
    // The pitch rises by half, a musical fifth, in 60 ms, so the knock ends on an upward,
    // confirming note.
    AddTone(c, 0.02f, {.Hz = 660, .EndHz = 990, .SweepSeconds = 0.06f, .Hold = 0.05f, .Env = Env(0.006f, 0.05f, 0.3f, 0.08f), .Gain = 0.25f});
    Finish(c, 0.48f);
    return c;
}

AudioClip Win() {
    auto c = Blank(SoundType::Win, 0.8f);
    const char* notes[] = {"C5", "E5", "G5"};
    for (int i = 0; i < 3; ++i) Pluck(c, 0.07f * static_cast<float>(i), Hz(notes[i]), 0.8f, 0.6f, 0.45f, 0.7f);
    // Starts at 0.14 s, together with the third pluck (2 x 0.07), and doubles its G an octave
    // higher.
    Bell(c, 0.14f, Hz("G6"), 0.12f, 0.4f, 0.6f);
    Echo(c, 0.11f, 0.25f, 0.2f);
    Finish(c, 0.6f);
    return c;
}

AudioClip Win2() {
    auto c = Blank(SoundType::Win2, 1.15f);
    const char* notes[] = {"C5", "E5", "G5", "C6"};
    for (int i = 0; i < 4; ++i) Pluck(c, 0.06f * static_cast<float>(i), Hz(notes[i]), 0.8f, 0.8f, 0.5f, 0.95f);
    // This bell lands with the fourth pluck at 0.18 s; the next one follows a further 0.06 s on,
    // so the climb seems to carry on past the plucks.
    Bell(c, 0.18f, Hz("C6"), 0.35f, 0.7f, 0.9f);
    Bell(c, 0.24f, Hz("E6"), 0.2f, 0.6f, 0.85f);
    AddTone(c, 0.12f, {.Shape = Wave::Triangle, .Hz = Hz("C4"), .Hold = 0.25f, .Env = Env(0.04f, 0.2f, 0.6f, 0.5f), .Gain = 0.12f});
    Reverb(c, 0.5f, 0.4f, 0.22f);
    Finish(c, 0.7f);
    return c;
}

AudioClip Lose() {
    // Gentle, not scolding: two soft notes falling a third.
    auto c = Blank(SoundType::Lose, 0.5f);
    AddTone(c, 0, {.Shape = Wave::Triangle, .Hz = Hz("E4"), .Hold = 0.1f, .Env = Env(0.01f, 0.1f, 0.6f, 0.06f), .Gain = 0.5f});
    // The last note sags by 3 percent, about half a semitone, while it sounds.
    AddTone(c, 0.13f, {.Shape = Wave::Triangle, .Hz = Hz("C4"), .EndHz = Hz("C4") * 0.97f, .Hold = 0.18f,
                       .Env = Env(0.015f, 0.15f, 0.5f, 0.17f), .Gain = 0.55f});
    // Duller than the 9000 Hz limit in Finish would leave it; this is what keeps the triangle
    // waves soft.
    LowPass(c, 1800);
    Finish(c, 0.5f);
    return c;
}

AudioClip OutOfCards() {
    auto c = Blank(SoundType::OutOfCards, 1.05f);
    const char* notes[] = {"G4", "Eb4", "C4"};
    // The notes fall through a C minor chord. The last one is held and released for longer, ending
    // at 0.32 + 0.35 + 0.35 = 1.02 s, inside the 1.05 s clip.
    for (int i = 0; i < 3; ++i)
        AddTone(c, 0.16f * static_cast<float>(i), {.Shape = Wave::Triangle, .Hz = Hz(notes[i]), .Hold = i == 2 ? 0.35f : 0.13f,
                                                   .Env = Env(0.012f, 0.15f, 0.55f, i == 2 ? 0.35f : 0.08f), .Gain = 0.5f});
    // The low C enters at 0.32 s, exactly with the third note, and gives the ending its weight.
    AddTone(c, 0.32f, {.Hz = Hz("C3"), .Hold = 0.35f, .Env = Env(0.03f, 0.3f, 0.6f, 0.35f), .Gain = 0.35f});
    LowPass(c, 2000);
    Reverb(c, 0.4f, 0.5f, 0.18f);
    Finish(c, 0.52f);
    return c;
}

// `step` must be 0 to 7, as it indexes the scale table directly with no check.
AudioClip RunScale(int step) {
    // Steps of the major scale from C5: each longer run climbs one note, and
    // gains a little sparkle an octave up.
    static constexpr int kScale[8] = {0, 2, 4, 5, 7, 9, 11, 12};
    // Needs RunScale1 to RunScale8 to have consecutive values; the clip is then named after the
    // right step.
    const auto type = static_cast<SoundType>(static_cast<int>(SoundType::RunScale1) + step);
    auto c = Blank(type, 0.62f);
    // 72 is C5 as a MIDI number. Step 4 adds 7 semitones, giving 79, which is G5 at about 784 Hz;
    // step 7 gives C6.
    const float hz = NoteHz(72.0f + static_cast<float>(kScale[step]));
    AddStrike(c, 0, {hz, 0.8f, 0.003f, 0.6f, {{1, 1.0f, 0.55f}, {2, 0.3f, 0.3f}, {3, 0.12f, 0.18f}, {2.76f, 0.08f, 0.15f}}});
    // The sparkle grows with the step, from a gain of 0.06 at step 0 to 0.235 at step 7. The final
    // peak rises as well, from 0.55 to 0.655.
    Bell(c, 0.012f, hz * 2.0f, 0.06f + 0.025f * static_cast<float>(step), 0.35f, 0.5f);
    Echo(c, 0.09f, 0.2f, 0.12f);
    Finish(c, 0.55f + 0.015f * static_cast<float>(step));
    return c;
}

AudioClip Joker() {
    // Something odd turned up: a springy rise with a wobble, over a quick
    // diminished sparkle.
    auto c = Blank(SoundType::Joker, 0.85f);
    // The pitch triples in 0.28 s, and the tone is held until 0.34 s, so the top of the rise is
    // reached before the release.
    AddTone(c, 0, {.Shape = Wave::Triangle, .Hz = 260, .EndHz = 780, .SweepSeconds = 0.28f, .Hold = 0.34f,
                   .Env = Env(0.01f, 0.2f, 0.6f, 0.25f), .Gain = 0.35f, .VibratoHz = 9, .VibratoDepth = 0.6f});
    const char* notes[] = {"B5", "D6", "F6", "Ab6"};
    // The bells start between 0.08 and 0.23 s, all while the tone below is still climbing.
    // Neighbouring notes are three semitones apart.
    for (int i = 0; i < 4; ++i) Bell(c, 0.08f + 0.05f * static_cast<float>(i), Hz(notes[i]), 0.22f, 0.3f, 0.45f);
    LowPass(c, 5000);
    Echo(c, 0.13f, 0.3f, 0.2f);
    Finish(c, 0.55f);
    return c;
}

AudioClip TurnPage() {
    // Paper moving: many tiny crinkles under a slow swish.
    auto c = Blank(SoundType::TurnPage, 0.36f);
    AudioClip swish = Silence({}, kRate, 0.36f);
    AddTone(swish, 0, {.Shape = Wave::Noise, .Hold = 0.18f, .Env = Env(0.06f, 0.1f, 0.6f, 0.14f), .Gain = 1.0f, .Seed = 101});
    LowPassSweep(swish, 1200, 3500);
    HighPass(swish, 500);
    // The swish is filtered in its own clip first, so the crinkles added next keep their own band.
    Mix(c, swish, 0, 0.55f);
    for (std::uint32_t i = 0; i < 14; ++i) {
        // The 18 ms step is larger than the 12 ms two neighbours can drift together, so crinkles
        // stay in order and at least 6 ms apart.
        const float t = 0.02f + 0.018f * static_cast<float>(i) + 0.006f * Jitter(i + 200);
        // Half a sine wave: 0 for the first crinkle, which is therefore silent, 1 at the eighth (i
        // = 7) and about 0.22 at the last.
        const float rise = std::sin(3.14159f * static_cast<float>(i) / 14.0f);
        // Timing and loudness read Jitter at different offsets, so they vary independently. The
        // loudness factor runs from 0.4 to 1.0.
        AddNoise(c, t, 0.004f, Env(0.001f, 0.006f, 0, 0.01f), 1200, 4500, 0.35f * rise * (0.7f + 0.3f * Jitter(i + 300)), 120 + i);
    }
    Finish(c, 0.36f, 6000);
    return c;
}

AudioClip PileBonus() {
    auto c = Blank(SoundType::PileBonus, 1.25f);
    const char* notes[] = {"G5", "B5", "D6", "G6"};
    for (int i = 0; i < 4; ++i) Bell(c, 0.055f * static_cast<float>(i), Hz(notes[i]), 0.5f, 0.6f, 0.9f);
    // This tone and the next swell in slowly under the bells and fill the chord after the bright
    // attacks have passed.
    AddTone(c, 0.05f, {.Hz = Hz("G4"), .Hold = 0.35f, .Env = Env(0.08f, 0.3f, 0.6f, 0.45f), .Gain = 0.12f});
    AddTone(c, 0.05f, {.Hz = Hz("D5"), .Hold = 0.35f, .Env = Env(0.1f, 0.3f, 0.6f, 0.45f), .Gain = 0.08f});
    Echo(c, 0.12f, 0.3f, 0.22f);
    Reverb(c, 0.6f, 0.4f, 0.25f);
    Finish(c, 0.62f, 8500);
    return c;
}

AudioClip CameraShot() {
    // A shutter: the click of opening, a brief whirr, the click of closing.
    auto c = Blank(SoundType::CameraShot, 0.22f);
    AddNoise(c, 0, 0.004f, Env(0.0005f, 0.004f, 0, 0.008f), 2200, 7000, 1.0f, 140);
    AddTone(c, 0, {.Hz = 150, .EndHz = 90, .Hold = 0.02f, .Env = Env(0.001f, 0.02f, 0, 0.03f), .Gain = 0.25f});
    // The whirr starts at 12 ms and is over by 82 ms (12 + 50 + 20), just before the closing click
    // at 85 ms.
    AddNoise(c, 0.012f, 0.05f, Env(0.01f, 0.04f, 0.5f, 0.02f), 600, 1800, 0.12f, 141);
    AddNoise(c, 0.085f, 0.004f, Env(0.0005f, 0.004f, 0, 0.01f), 1500, 5000, 0.75f, 142);
    AddTone(c, 0.085f, {.Hz = 120, .EndHz = 80, .Hold = 0.02f, .Env = Env(0.001f, 0.02f, 0, 0.03f), .Gain = 0.2f});
    Finish(c, 0.5f);
    return c;
}

AudioClip FameBig() {
    // A little fanfare: a warm brass-like swell with bells on top.
    auto c = Blank(SoundType::FameBig, 1.5f);
    const char* chord[] = {"C4", "E4", "G4", "C5"};
    for (int i = 0; i < 4; ++i) {
        const float hz = Hz(chord[i]);
        // Two copies of each note, 0.4 percent flat and sharp, drift against each other and
        // thicken the sound. At C4 they differ by about 2 Hz.
        for (float detune : {-0.004f, 0.004f})
            AddTone(c, 0.02f * static_cast<float>(i), {.Shape = Wave::Saw, .Hz = hz * (1.0f + detune), .Hold = 0.7f,
                                                       .Env = Env(0.12f, 0.3f, 0.7f, 0.55f), .Gain = 0.07f});
    }
    // Both filters run before the bells are added, so they mellow the saw waves and leave the
    // bells bright. Moving them below the bell loop would dull both.
    LowPass(c, 1600);
    LowPass(c, 2400);
    const char* bells[] = {"E5", "G5", "C6", "E6", "G6"};
    for (int i = 0; i < 5; ++i) Bell(c, 0.1f + 0.07f * static_cast<float>(i), Hz(bells[i]), 0.25f, 0.7f, 1.0f);
    Reverb(c, 0.6f, 0.4f, 0.25f);
    Finish(c, 0.7f);
    return c;
}

AudioClip ClearBoardVictory() {
    auto c = Blank(SoundType::ClearBoardVictory, 2.1f);
    const char* run[] = {"C5", "E5", "G5", "C6", "E6"};
    for (int i = 0; i < 5; ++i) Pluck(c, 0.075f * static_cast<float>(i), Hz(run[i]), 0.6f, 0.9f, 0.5f, 1.2f);
    const char* chord[] = {"C4", "G4", "C5", "E5"};
    for (int i = 0; i < 4; ++i)
        AddTone(c, 0.38f, {.Shape = Wave::Triangle, .Hz = Hz(chord[i]), .Hold = 0.7f, .Env = Env(0.15f, 0.4f, 0.7f, 0.8f),
                           .Gain = 0.12f, .VibratoHz = 4.5f, .VibratoDepth = 0.04f});
    // Both bells start at 0.38 s with the held chord, about one step (0.075 s) after the run's
    // last pluck at 0.3 s, so the chord sounds like the run's arrival.
    Bell(c, 0.38f, Hz("G6"), 0.2f, 1.0f, 1.5f);
    Bell(c, 0.38f, Hz("C7"), 0.1f, 0.8f, 1.4f);
    Reverb(c, 0.7f, 0.4f, 0.28f);
    Finish(c, 0.75f);
    return c;
}

// --- the music ---

// One bar of a loop: the chord the pad holds, the bass root and the tones the
// arpeggio walks (MIDI numbers).
struct Bar {
    int Bass;
    std::array<int, 4> Pad;
};

// A melody note. Bar and Beat count from 0, Beat within its bar, and Beats is the length.
struct Note {
    int Bar;
    float Beat;
    int Midi;
    float Beats;
};

// The plans fill this by position, so a field added or moved here must be added or moved in both
// of them.
struct LoopPlan {
    const char* Name;
    int Bpm;
    std::vector<Bar> Bars;
    std::vector<int> ArpPattern;  // indices into the bar's pad (4 = top an octave up), -1 = rest
    float ArpDecay;
    float ArpBrightness;
    float ArpGain;
    std::vector<Note> Melody;
    bool Pulse;  // soft kick and shaker for the game loop
};

// Renders a plan as a clip exactly as long as its bars. Pad, bass and pulse go straight into
// `master`; arpeggio and melody go into `lead`, which gets its own echo before it joins them. The
// layers and filters are called with wrapping on, so what rings past the end belongs to the start
// and the loop repeats without a gap. Fading the edges as Finish does would leave a dip at that
// join.
AudioClip RenderLoop(const LoopPlan& plan) {
    constexpr int rate = SoundBank::kMusicRate;
    // Seconds per beat, with four beats to a bar. At 72 bpm a bar lasts 3.33 s and 8 bars about
    // 26.7 s; at 90 bpm 12 bars last 32 s.
    const float beat = 60.0f / static_cast<float>(plan.Bpm);
    const float bar = 4.0f * beat;
    const float total = bar * static_cast<float>(plan.Bars.size());
    AudioClip master = Silence(plan.Name, rate, total);
    AudioClip lead = Silence({}, rate, total);

    for (std::size_t b = 0; b < plan.Bars.size(); ++b) {
        const Bar& chord = plan.Bars[b];
        const float t0 = bar * static_cast<float>(b);
        // Pad: each tone a slowly beating pair of sines, swelling in and
        // ringing into the next bar so the chords blend.
        std::vector<float> hz, gains;
        for (int midi : chord.Pad) {
            const float f = NoteHz(static_cast<float>(midi));
            // The pair lies 0.35 percent below and above the true pitch. For a 220 Hz tone that
            // makes them beat about 1.5 times a second.
            hz.insert(hz.end(), {f * 0.9965f, f * 1.0035f});
            gains.insert(gains.end(), {1.0f, 0.8f});
        }
        AddChord(master, t0, bar, Env(bar * 0.35f, bar * 0.5f, 0.75f, bar * 0.45f), hz, gains, 0.07f, true);
        // Bass: the root, round and low.
        const float bassHz = NoteHz(static_cast<float>(chord.Bass));
        if (plan.Pulse) {
            // Bass notes on the first and third beats. Hold and release come to 1.8 beats, so each
            // one ends before the next is due 2 beats later.
            for (float at : {0.0f, 2.0f}) {
                AddTone(master, t0 + at * beat, {.Hz = bassHz, .Hold = beat * 1.4f, .Env = Env(0.02f, beat, 0.6f, beat * 0.4f), .Gain = 0.22f}, true);
                AddTone(master, t0 + at * beat, {.Shape = Wave::Triangle, .Hz = bassHz * 2.0f, .Hold = beat * 0.6f,
                                                 .Env = Env(0.01f, beat * 0.5f, 0.2f, beat * 0.3f), .Gain = 0.05f}, true);
            }
            // 1.4983 is the ratio of an equal-tempered fifth. This short note on the last half
            // beat leads into the next bar.
            AddTone(master, t0 + 3.5f * beat, {.Hz = bassHz * 1.4983f, .Hold = beat * 0.35f, .Env = Env(0.02f, beat * 0.3f, 0.5f, beat * 0.2f), .Gain = 0.13f}, true);
        } else {
            // A held root with a little of its second and third harmonic.
            const float bassTones[] = {bassHz, bassHz * 2.0f, bassHz * 3.0f};
            const float bassGains[] = {1.0f, 0.14f, 0.04f};
            // Hold and release add up to 1.15 bars, so the root overlaps the next bar slightly and
            // the bass never drops out.
            AddChord(master, t0, bar * 0.85f, Env(0.08f, bar * 0.6f, 0.55f, bar * 0.3f), bassTones, bassGains, 0.22f, true);
        }
        // Arpeggio: plucked tones an octave above the pad, in eighths.
        const int steps = static_cast<int>(plan.ArpPattern.size());
        for (int s = 0; s < steps; ++s) {
            const int idx = plan.ArpPattern[static_cast<std::size_t>(s)];
            if (idx < 0) continue;
            // Index 4 is the first pad tone an octave up, and everything then moves up one more
            // octave. With a pad starting at 57, index 0 plays 69 and index 4 plays 81.
            const int midi = (idx < 4 ? chord.Pad[static_cast<std::size_t>(idx)] : chord.Pad[0] + 12) + 12;
            // A different number for each step as long as a pattern has at most 64 steps, so no
            // two notes share their jitter.
            const auto seed = static_cast<std::uint32_t>(b * 64 + static_cast<std::size_t>(s));
            // The pattern always fills the four beats: with 8 steps, step 3 falls at 1.5 beats.
            // The jitter then moves it by up to 6 ms either way.
            const float when = t0 + static_cast<float>(s) * beat * 4.0f / static_cast<float>(steps) + 0.006f * Jitter(seed);
            // Accents fall on the beats: with 8 steps, every second one. A pattern that has any
            // steps needs at least 4, because steps / 4 is used as a divisor.
            const float accent = (s % (steps / 4) == 0) ? 1.0f : 0.72f;
            const float gain = plan.ArpGain * accent * (0.9f + 0.1f * Jitter(seed + 999));
            Pluck(lead, when, NoteHz(static_cast<float>(midi)), gain, plan.ArpDecay, plan.ArpBrightness, plan.ArpDecay * 1.2f, true, 3);
        }
        // Pulse: a muted thump on one and three, a shaker on the off-beats.
        if (plan.Pulse) {
            for (float at : {0.0f, 2.0f})
                AddTone(master, t0 + at * beat, {.Hz = 95, .EndHz = 48, .SweepSeconds = 0.08f, .Hold = 0.05f,
                                                 .Env = Env(0.003f, 0.08f, 0, 0.1f), .Gain = 0.2f}, true);
            for (int e = 1; e < 8; e += 2) {
                // Starts at 5000 to stay clear of the arpeggio's numbers. The odd values of `e`
                // are the half beats 0.5, 1.5, 2.5 and 3.5.
                const auto seed = static_cast<std::uint32_t>(5000 + b * 8 + static_cast<std::size_t>(e));
                AddNoise(master, t0 + static_cast<float>(e) * beat * 0.5f, 0.01f, Env(0.004f, 0.02f, 0.2f, 0.04f), 4500, 8000,
                         0.035f * (0.85f + 0.15f * Jitter(seed)), seed, true);
            }
        }
    }
    for (const Note& n : plan.Melody) {
        const float when = bar * static_cast<float>(n.Bar) + beat * n.Beat;
        // Longer notes ring longer, but never under 0.8 s. Two beats at 72 bpm give 2 s; one beat
        // at 90 bpm gives just 0.8 s.
        const float decay = std::max(0.8f, n.Beats * beat * 1.2f);
        Bell(lead, when, NoteHz(static_cast<float>(n.Midi)), 0.16f, decay, decay * 1.1f, true);
    }

    // A delay of three quarters of a beat keeps the repeats in rhythm: 0.625 s at 72 bpm, 0.5 s at
    // 90. Only the lead is echoed, so the chords and bass stay clear.
    Echo(lead, beat * 0.75f, 0.3f, 0.25f, true);
    LowPass(lead, 5000, true);
    Mix(master, lead, 0, 1.0f, true);
    Reverb(master, 0.8f, 0.5f, 0.28f, true);
    HighPass(master, 30, true);
    // Last, because the mix, the reverb and the filter all change the peak.
    Normalize(master, 0.62f);
    return master;
}

// The melody plays only in every second bar and leaves the others to the arpeggio. Its last note,
// 68 (G sharp), is a semitone below A and pulls the ear back to the first chord when the loop
// restarts.
LoopPlan MenuPlan() {
    // A minor, unhurried: i - VI - III - VII, then i - VI - iv - V(sus) home.
    return {
        "MenuMusic",
        72,
        {{45, {57, 60, 64, 71}},
         {41, {53, 57, 60, 64}},
         {48, {55, 60, 64, 71}},
         {43, {55, 59, 62, 64}},
         {45, {57, 60, 64, 71}},
         {41, {53, 57, 60, 64}},
         {38, {53, 57, 60, 64}},
         {40, {52, 57, 59, 62}}},
        {0, 2, 1, 3, 2, 4, 3, -1},
        1.4f,
        0.4f,
        0.22f,
        {{1, 0, 72, 2}, {1, 2, 69, 2}, {3, 0, 71, 2}, {3, 2, 74, 2},
         {5, 0, 72, 1.5f}, {5, 1.5f, 76, 1}, {5, 2.5f, 74, 1.5f}, {7, 0, 71, 2}, {7, 2, 68, 2}},
        false,
    };
}

// The last bar is A major, and its C sharp (61 in the pad, 73 in the melody) leads back to the D
// of bar 0. Here the arpeggio has no rest, so the eighths run on without a break.
LoopPlan GamePlan() {
    // D dorian, a steady walk: i - IV - VI - VII twice, then a turn home.
    return {
        "GameMusic",
        90,
        {{38, {53, 57, 60, 64}},
         {43, {55, 59, 62, 64}},
         {46, {58, 62, 65, 69}},
         {36, {55, 60, 64, 69}},
         {38, {53, 57, 60, 64}},
         {43, {55, 59, 62, 64}},
         {41, {53, 57, 60, 64}},
         {36, {55, 60, 64, 67}},
         {46, {58, 62, 65, 69}},
         {36, {55, 60, 64, 67}},
         {38, {53, 57, 62, 64}},
         {45, {57, 61, 64, 69}}},
        {0, 2, 1, 3, 2, 4, 3, 1},
        0.9f,
        0.5f,
        0.2f,
        {{0, 2, 74, 1}, {0, 3, 76, 1}, {1, 0, 74, 2},
         {2, 2, 77, 1}, {2, 3, 76, 1}, {3, 0, 72, 2},
         {4, 2, 74, 1}, {4, 3, 76, 1}, {5, 0, 79, 2},
         {6, 2, 77, 1}, {6, 3, 76, 1}, {7, 0, 72, 2},
         {8, 0, 74, 1}, {8, 1, 77, 1}, {8, 2, 81, 2}, {9, 0, 79, 2}, {9, 2, 76, 2},
         {10, 0, 74, 2}, {11, 0, 73, 2}, {11, 2, 76, 2}},
        true,
    };
}

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out a new SoundType
// left out here. A value outside the enum gets an empty clip.
AudioClip SoundBank::BuildEffect(SoundType type) {
    switch (type) {
    case SoundType::ButtonClick: return ButtonClick();
    case SoundType::OpenWindow: return OpenWindow();
    case SoundType::Money1: return Money1();
    case SoundType::CardFlip1: return CardFlip(type, 210, 1000, 4800, 0.035f, 51);
    case SoundType::CardFlip2: return CardFlip(type, 170, 800, 3800, 0.045f, 55);
    case SoundType::Swipe: return Swipe();
    case SoundType::DiceRoll: return DiceRoll();
    case SoundType::FameBig: return FameBig();
    case SoundType::Lose: return Lose();
    case SoundType::Win: return Win();
    case SoundType::ClearBoardVictory: return ClearBoardVictory();
    case SoundType::OutOfCards: return OutOfCards();
    case SoundType::DiceSelect: return DiceSelect();
    case SoundType::RunScale1:
    case SoundType::RunScale2:
    case SoundType::RunScale3:
    case SoundType::RunScale4:
    case SoundType::RunScale5:
    case SoundType::RunScale6:
    case SoundType::RunScale7:
    case SoundType::RunScale8:
        // Turns the eight consecutive values into steps 0 to 7, the range RunScale needs.
        return RunScale(static_cast<int>(type) - static_cast<int>(SoundType::RunScale1));
    case SoundType::Joker: return Joker();
    case SoundType::Win2: return Win2();
    case SoundType::ButtonClick2: return ButtonClick2();
    case SoundType::Coins1: return Coins1();
    case SoundType::TurnPage: return TurnPage();
    case SoundType::PileBonus: return PileBonus();
    case SoundType::CameraShot: return CameraShot();
    }
    return {};
}

AudioClip SoundBank::BuildMenuMusic() { return RenderLoop(MenuPlan()); }
AudioClip SoundBank::BuildGameMusic() { return RenderLoop(GamePlan()); }

SoundBank SoundBank::Build() {
    // The three parts share nothing, so the two loops render on their own
    // threads while this one makes the effects; start-up waits for the
    // slowest part only. Without threads (std::async failing) it all runs here.
    SoundBank bank;
    // Declared outside the try so they outlive it. A future that was never assigned stays invalid,
    // and that is how the code below knows which loop still has to be rendered.
    std::future<AudioClip> menu, game;
    try {
        menu = std::async(std::launch::async, BuildMenuMusic);
        game = std::async(std::launch::async, BuildGameMusic);
    } catch (const std::system_error&) {
    }
    bank.Effects.reserve(kSoundTypeCount);
    // The position in the vector is the SoundType value, so the enum must run from 0 to
    // kSoundTypeCount - 1 without gaps.
    for (int i = 0; i < kSoundTypeCount; ++i) bank.Effects.push_back(BuildEffect(static_cast<SoundType>(i)));
    // Waits for the thread if it is still rendering, and rethrows here anything it threw. If only
    // the second launch failed, this loop still comes from its thread and the other is rendered
    // below.
    bank.MenuMusic = menu.valid() ? menu.get() : BuildMenuMusic();
    bank.GameMusic = game.valid() ? game.get() : BuildGameMusic();
    return bank;
}

SoundBank::Ids SoundBank::LoadInto(AudioDevice& device) const {
    Ids ids;
    ids.Effects.reserve(Effects.size());
    // Keeps the order of the clips, so the ids can be indexed by SoundType too.
    for (const AudioClip& clip : Effects) ids.Effects.push_back(device.Load(clip));
    ids.MenuMusic = device.Load(MenuMusic);
    ids.GameMusic = device.Load(GameMusic);
    return ids;
}

}  // namespace torvane
