#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/Synth.h"

namespace torvane::synth {
namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

std::vector<float> Noise(std::size_t n, std::uint32_t seed) {
    std::vector<float> out(n);
    for (float& v : out) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return out;
}

AudioClip ClipOf(std::vector<float> samples, int rate = kRate) {
    AudioClip c;
    c.SampleRate = rate;
    c.Samples = std::move(samples);
    return c;
}

// The sample of `clip` at index k, the loop read round and round.
float At(const AudioClip& clip, long k) {
    const long n = static_cast<long>(clip.Samples.size());
    return clip.Samples[static_cast<std::size_t>(((k % n) + n) % n)];
}

float MaxDiff(const std::vector<float>& a, const std::vector<float>& b) {
    float m = 0;
    for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) m = std::max(m, std::fabs(a[k] - b[k]));
    return m;
}

TEST(Synth, NoteNames) {
    struct Case {
        const char* name;
        int midi;
    };
    const Case cases[] = {{"A4", 69}, {"C4", 60}, {"c4", 60}, {"C#4", 61}, {"Db4", 61}, {"Bb5", 82},
                          {"B#3", 60}, {"Cb4", 59}, {"C-1", 0}, {"G9", 127}, {"A0", 21}};
    for (const Case& c : cases) EXPECT_EQ(NoteNumber(c.name), c.midi) << c.name;
    for (const char* bad : {"", "C", "H4", "#4", "C10", "C-2", "G#9", "C4x", "Cb-1", "A 4"})
        EXPECT_EQ(NoteNumber(bad), -1) << '"' << bad << '"';
    EXPECT_FLOAT_EQ(Hz("A4"), 440.0f);
    EXPECT_NEAR(Hz("C4"), 261.626f, 0.01f);
    EXPECT_NEAR(NoteHz(81), 880.0f, 0.01f);
    EXPECT_EQ(Hz("nonsense"), 0.0f);
}

TEST(Synth, EnvelopeRisesHoldsAndReleasesWithoutJumps) {
    const Envelope e{0.1f, 0.2f, 0.5f, 0.3f};
    const float hold = 0.6f;
    EXPECT_EQ(e.Level(0, hold), 0.0f);
    EXPECT_FLOAT_EQ(e.Level(0.1f, hold), 1.0f);
    EXPECT_NEAR(e.Level(0.55f, hold), 0.5f, 0.01f);  // decayed to sustain
    EXPECT_EQ(e.Level(hold + 0.3f, hold), 0.0f);
    EXPECT_EQ(e.Level(5.0f, hold), 0.0f);
    // No step anywhere: neighbouring times give neighbouring levels.
    float last = 0;
    for (int i = 1; i <= 1000; ++i) {
        const float level = e.Level(static_cast<float>(i) * 0.001f, hold);
        EXPECT_LT(std::fabs(level - last), 0.03f) << "at " << i << " ms";
        EXPECT_GE(level, 0.0f);
        EXPECT_LE(level, 1.0f);
        last = level;
    }
    // A note released during its attack falls from where it got to.
    EXPECT_NEAR(e.Level(0.05f, 0.05f), e.Level(0.0499f, 1.0f), 0.01f);
}

// The oscillators are the cheap kind (a recurrence, a table): they must still
// be the sine they claim, at the pitch and level asked for, over seconds.
TEST(Synth, SteadySineMatchesTheTrueSine) {
    AudioClip c = Silence("sine", kRate, 3.0f);
    const Envelope flat{0.0f, 0.0f, 1.0f, 0.0f};
    const float hz[] = {441.0f};
    AddChord(c, 0, 3.0f, flat, hz, {}, 0.5f);
    // (The last few milliseconds ramp to silence: a note never stops dead.)
    float worst = 0;
    for (std::size_t k = 0; k < c.Samples.size() - kRate / 100; k += 7)
        worst = std::max(worst, std::fabs(c.Samples[k] - 0.5f * static_cast<float>(std::sin(kTau * 441.0 * k / kRate))));
    EXPECT_LT(worst, 2e-3f);
}

TEST(Synth, StrikePartialsRingDownSixtyDecibelsOverTheirDecay) {
    AudioClip c = Silence("bell", kRate, 2.0f);
    AddStrike(c, 0, {300.0f, 1.0f, 0.001f, 2.0f, {{1.0f, 1.0f, 1.0f}}});
    auto peakAround = [&](float t) {
        float p = 0;
        const auto from = static_cast<std::size_t>(t * kRate);
        for (std::size_t k = from; k < from + kRate / 100; ++k) p = std::max(p, std::fabs(c.Samples[k]));
        return p;
    };
    const float early = peakAround(0.01f);
    EXPECT_NEAR(early, std::exp(-6.9078f * 0.01f), 0.02f);
    EXPECT_NEAR(peakAround(0.51f) / early, std::sqrt(0.001f), 0.004f);  // half the decay: -30 dB
    EXPECT_NEAR(peakAround(1.01f) / early, 0.001f, 0.0005f);
}

// A sound placed across the end of a loop (wrap) must be the very same sound
// as one placed at the start of a long buffer, cut into two pieces. This is
// what keeps the oscillators' state right across the cut.
TEST(Synth, WrappedSoundsContinueAtTheStartSampleForSample) {
    struct Case {
        const char* name;
        std::function<void(AudioClip&, float, bool)> add;
    };
    const Envelope env{0.02f, 0.1f, 0.6f, 0.2f};
    const float chord[] = {220.0f, 277.0f, 330.0f, 441.0f, 550.0f};
    const Case cases[] = {
        {"triangle", [&](AudioClip& c, float t, bool w) { AddTone(c, t, {.Shape = Wave::Triangle, .Hz = 310, .Hold = 0.4f, .Env = env}, w); }},
        {"square sweep", [&](AudioClip& c, float t, bool w) { AddTone(c, t, {.Shape = Wave::Square, .Hz = 200, .EndHz = 400, .Hold = 0.4f, .Env = env}, w); }},
        {"noise", [&](AudioClip& c, float t, bool w) { AddTone(c, t, {.Shape = Wave::Noise, .Hold = 0.4f, .Env = env, .Seed = 7}, w); }},
        {"steady sine", [&](AudioClip& c, float t, bool w) { AddTone(c, t, {.Hz = 523, .Hold = 0.4f, .Env = env}, w); }},
        {"chord", [&](AudioClip& c, float t, bool w) { AddChord(c, t, 0.4f, env, chord, {}, 0.2f, w); }},
        {"pluck", [&](AudioClip& c, float t, bool w) { AddStrike(c, t, {262, 0.5f, 0.003f, 0.6f, PluckPartials(0.5f, 0.5f, 5)}, w); }},
    };
    const float loopSeconds = 1.0f;
    // Starts a little before the end: the cut falls inside a processing block.
    const float start = loopSeconds - 0.1733f;
    for (const Case& c : cases) {
        AudioClip loop = Silence("loop", kRate, loopSeconds);
        c.add(loop, start, true);
        AudioClip straight = Silence("straight", kRate, 2.0f);
        c.add(straight, 0, false);
        const long at = std::lround(start * kRate);
        float worst = 0;
        for (long k = 0; k < static_cast<long>(0.6f * kRate); ++k)
            worst = std::max(worst, std::fabs(At(loop, at + k) - straight.Samples[static_cast<std::size_t>(k)]));
        EXPECT_LT(worst, 1e-5f) << c.name;
    }
}

TEST(Synth, SoundStartingBeforeTheBufferKeepsItsTimeline) {
    AudioClip late = Silence("late", kRate, 1.0f);
    AddTone(late, -0.1f, {.Shape = Wave::Triangle, .Hz = 300, .Hold = 0.5f});
    AudioClip whole = Silence("whole", kRate, 1.5f);
    AddTone(whole, 0, {.Shape = Wave::Triangle, .Hz = 300, .Hold = 0.5f});
    const std::size_t shift = kRate / 10;
    std::vector<float> expected(whole.Samples.begin() + static_cast<long>(shift), whole.Samples.end());
    EXPECT_LT(MaxDiff(late.Samples, expected), 1e-6f);
}

// The filters step four samples at a time; they must equal the plain one-pole.
TEST(Synth, FiltersMatchThePlainOnePole) {
    for (float cutoff : {20.0f, 300.0f, 2500.0f, 9000.0f}) {
        const std::vector<float> input = Noise(1003, 11);  // not a multiple of four
        const float a = 1.0f - std::exp(-static_cast<float>(kTau) * cutoff / kRate);
        std::vector<float> low(input.size()), high(input.size());
        float y = 0;
        for (std::size_t k = 0; k < input.size(); ++k) {
            y += a * (input[k] - y);
            low[k] = y;
            high[k] = input[k] - y;
        }
        AudioClip lp = ClipOf(input), hp = ClipOf(input);
        LowPass(lp, cutoff);
        HighPass(hp, cutoff);
        EXPECT_LT(MaxDiff(lp.Samples, low), 1e-5f) << cutoff;
        EXPECT_LT(MaxDiff(hp.Samples, high), 1e-5f) << cutoff;
    }
    AudioClip untouched = ClipOf(Noise(100, 3));
    const std::vector<float> before = untouched.Samples;
    LowPass(untouched, kRate);  // at or above Nyquist: nothing to do
    EXPECT_EQ(untouched.Samples, before);
}

// Processing a loop with wrap must give what the loop sounds like once it has
// been going round for a while: the middle copy of three played end to end.
TEST(Synth, WrappedEffectsAreTheSteadyStateOfTheLoop) {
    struct Case {
        const char* name;
        std::function<void(AudioClip&, bool)> apply;
    };
    const Case cases[] = {
        {"reverb", [](AudioClip& c, bool w) { Reverb(c, 0.8f, 0.5f, 0.4f, w); }},
        {"echo", [](AudioClip& c, bool w) { Echo(c, 0.21f, 0.4f, 0.5f, w); }},
        {"low-pass", [](AudioClip& c, bool w) { LowPass(c, 120.0f, w); }},
        {"high-pass", [](AudioClip& c, bool w) { HighPass(c, 60.0f, w); }},
    };
    std::vector<float> base = Noise(static_cast<std::size_t>(kRate) * 3, 5);  // a 3 s loop
    for (std::size_t k = 0; k < base.size(); ++k) base[k] *= 0.5f + 0.5f * static_cast<float>(std::sin(kTau * k / base.size()));
    for (const Case& c : cases) {
        AudioClip loop = ClipOf(base);
        c.apply(loop, true);
        std::vector<float> three;
        for (int i = 0; i < 3; ++i) three.insert(three.end(), base.begin(), base.end());
        AudioClip played = ClipOf(three);
        c.apply(played, false);
        const std::vector<float> middle(played.Samples.begin() + static_cast<long>(base.size()),
                                        played.Samples.begin() + static_cast<long>(2 * base.size()));
        EXPECT_LT(MaxDiff(loop.Samples, middle), 2e-3f) << c.name;
    }
}

TEST(Synth, ReverbTailFollowsAnImpulseAndDiesAway) {
    AudioClip c = Silence("impulse", kRate, 3.0f);
    c.Samples[0] = 1.0f;
    Reverb(c, 0.5f, 0.3f, 0.5f);
    auto energy = [&](float from, float to) {
        double e = 0;
        for (auto k = static_cast<std::size_t>(from * kRate); k < static_cast<std::size_t>(to * kRate); ++k)
            e += static_cast<double>(c.Samples[k]) * c.Samples[k];
        return e;
    };
    EXPECT_NEAR(c.Samples[0], 0.5f, 1e-6f);  // the dry share
    EXPECT_GT(energy(0.02f, 0.3f), 1e-4);
    EXPECT_LT(energy(2.0f, 3.0f), energy(0.02f, 0.3f) * 1e-3);
}

TEST(Synth, LevelToolsKeepSamplesInRange) {
    AudioClip c = ClipOf({0.0f, 0.5f, -2.0f, 3.0f, 0.79f, -0.81f});
    SoftLimit(c, 0.8f);
    EXPECT_EQ(c.Samples[1], 0.5f);
    EXPECT_EQ(c.Samples[4], 0.79f);  // under the knee: untouched
    for (float s : c.Samples) EXPECT_LE(std::fabs(s), 1.0f);
    EXPECT_LT(c.Samples[2], -0.95f);

    Normalize(c, 0.5f);
    EXPECT_FLOAT_EQ(Peak(c), 0.5f);
    AudioClip quiet = Silence("quiet", kRate, 0.1f);
    Normalize(quiet, 0.5f);  // silence stays silence, no division by zero
    EXPECT_EQ(Peak(quiet), 0.0f);

    AudioClip ramp = ClipOf(std::vector<float>(1000, 1.0f));
    FadeEdges(ramp, 0.01f, 0.01f);
    EXPECT_EQ(ramp.Samples.front(), 0.0f);
    EXPECT_LT(ramp.Samples.back(), 0.01f);
    EXPECT_EQ(ramp.Samples[500], 1.0f);
    EXPECT_NEAR(Rms(ClipOf({1.0f, -1.0f, 1.0f, -1.0f})), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace torvane::synth
