#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/headless/HeadlessAudio.h"
#include "engine/services/Synth.h"
#include "menu/SoundBank.h"

namespace torvane {
namespace {

// Building the bank takes a moment in a debug build: once for all the tests.
class SoundBankTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bank_ = new SoundBank(SoundBank::Build()); }
    static void TearDownTestSuite() {
        delete bank_;
        bank_ = nullptr;
    }
    static const SoundBank& Bank() { return *bank_; }

private:
    static inline SoundBank* bank_ = nullptr;
};

// Power of one frequency in a stretch of the clip (the Goertzel recurrence).
double PowerAt(const AudioClip& clip, double hz, float from, float to) {
    const double w = 2.0 * 3.141592653589793 * hz / clip.SampleRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    const auto end = std::min(clip.Samples.size(), static_cast<std::size_t>(to * clip.SampleRate));
    for (auto k = static_cast<std::size_t>(from * clip.SampleRate); k < end; ++k) {
        const double s = clip.Samples[k] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

float HighShare(const AudioClip& clip, float cutoff) {
    AudioClip high = clip;
    synth::HighPass(high, cutoff);
    synth::HighPass(high, cutoff);
    return synth::Rms(high) / synth::Rms(clip);
}

TEST_F(SoundBankTest, EveryEffectIsAnAudibleCleanClipNamedForItsType) {
    ASSERT_EQ(Bank().Effects.size(), static_cast<std::size_t>(kSoundTypeCount));
    for (int i = 0; i < kSoundTypeCount; ++i) {
        const AudioClip& c = Bank().Effects[static_cast<std::size_t>(i)];
        const std::string name(SoundTypeName(static_cast<SoundType>(i)));
        SCOPED_TRACE(name);
        EXPECT_EQ(c.Name, name);
        EXPECT_EQ(c.SampleRate, SoundBank::kEffectRate);
        EXPECT_GE(c.Seconds(), 0.05f);
        EXPECT_LE(c.Seconds(), 2.5f);
        // Loud enough to hear, with headroom for several at once.
        EXPECT_GT(synth::Peak(c), 0.2f);
        EXPECT_LE(synth::Peak(c), 0.8f);
        EXPECT_GT(synth::Rms(c), 0.02f);
        // No click at either end.
        EXPECT_LT(std::fabs(c.Samples.front()), 1e-3f);
        EXPECT_LT(std::fabs(c.Samples.back()), 1e-3f);
        // Nothing shrill: little of the sound lies above 8 kHz.
        EXPECT_LT(HighShare(c, 8000), 0.15f);
    }
}

TEST_F(SoundBankTest, SoundsPlayedInQuickSuccessionAreShort) {
    // Clicks, coin ticks and card flips come many to the second.
    for (SoundType t : {SoundType::ButtonClick, SoundType::ButtonClick2, SoundType::Money1, SoundType::CardFlip1,
                        SoundType::CardFlip2, SoundType::DiceSelect})
        EXPECT_LE(Bank().Effects[static_cast<std::size_t>(t)].Seconds(), 0.25f) << SoundTypeName(t);
}

TEST_F(SoundBankTest, EffectsAreDistinct) {
    const auto& e = Bank().Effects;
    for (std::size_t i = 0; i < e.size(); ++i)
        for (std::size_t j = i + 1; j < e.size(); ++j)
            EXPECT_NE(e[i].Samples, e[j].Samples) << e[i].Name << " sounds like " << e[j].Name;
}

TEST_F(SoundBankTest, RunScaleClimbsOneNoteOfTheMajorScaleEachStep) {
    const int scale[8] = {0, 2, 4, 5, 7, 9, 11, 12};
    for (int step = 0; step < 8; ++step) {
        const AudioClip& c = Bank().Effects[static_cast<std::size_t>(static_cast<int>(SoundType::RunScale1) + step)];
        const double own = PowerAt(c, synth::NoteHz(72.0f + static_cast<float>(scale[step])), 0.02f, 0.3f);
        // The neighbouring notes of the scale are far weaker than the note itself.
        for (int other : {step - 1, step + 1}) {
            if (other < 0 || other > 7) continue;
            const double theirs = PowerAt(c, synth::NoteHz(72.0f + static_cast<float>(scale[other])), 0.02f, 0.3f);
            EXPECT_GT(own, 20 * theirs) << "RunScale" << step + 1 << " against step " << other + 1;
        }
    }
}

TEST_F(SoundBankTest, MusicLoopsAreGentleAndSeamless) {
    for (const AudioClip* m : {&Bank().MenuMusic, &Bank().GameMusic}) {
        SCOPED_TRACE(m->Name);
        EXPECT_EQ(m->SampleRate, SoundBank::kMusicRate);
        EXPECT_GE(m->Seconds(), 20.0f);
        EXPECT_LE(m->Seconds(), 40.0f);
        EXPECT_LE(synth::Peak(*m), 0.8f);
        EXPECT_GT(synth::Rms(*m), 0.05f);
        EXPECT_LT(HighShare(*m, 5000), 0.05f);
        // Going round from the end to the start is no bigger a step than the
        // music takes anywhere else.
        const auto& s = m->Samples;
        std::vector<float> steps;
        for (std::size_t k = 1; k < s.size(); ++k) steps.push_back(std::fabs(s[k] - s[k - 1]));
        std::sort(steps.begin(), steps.end());
        EXPECT_LE(std::fabs(s.front() - s.back()), steps[steps.size() * 999 / 1000]);
        // And it does not fade at its ends: the loop plays on at one level.
        const auto half = static_cast<std::size_t>(m->SampleRate / 2);
        AudioClip head, tail;
        head.Samples.assign(s.begin(), s.begin() + static_cast<long>(half));
        tail.Samples.assign(s.end() - static_cast<long>(half), s.end());
        const float ratio = synth::Rms(head) / synth::Rms(tail);
        EXPECT_GT(ratio, 0.5f);
        EXPECT_LT(ratio, 2.0f);
    }
    EXPECT_NE(Bank().MenuMusic.Seconds(), Bank().GameMusic.Seconds());
}

TEST_F(SoundBankTest, BuildsTheSameClipsEveryRun) {
    EXPECT_EQ(SoundBank::BuildEffect(SoundType::DiceRoll).Samples,
              Bank().Effects[static_cast<std::size_t>(SoundType::DiceRoll)].Samples);
}

TEST_F(SoundBankTest, LoadsEveryClipUnderItsType) {
    HeadlessAudio device;
    const SoundBank::Ids ids = Bank().LoadInto(device);
    ASSERT_EQ(ids.Effects.size(), static_cast<std::size_t>(kSoundTypeCount));
    for (int i = 0; i < kSoundTypeCount; ++i)
        EXPECT_EQ(device.ClipName(ids.Effects[static_cast<std::size_t>(i)]), SoundTypeName(static_cast<SoundType>(i)));
    EXPECT_EQ(device.ClipName(ids.MenuMusic), "MenuMusic");
    EXPECT_EQ(device.ClipName(ids.GameMusic), "GameMusic");
    EXPECT_FLOAT_EQ(device.ClipSeconds(ids.MenuMusic), Bank().MenuMusic.Seconds());
}

}  // namespace
}  // namespace torvane
