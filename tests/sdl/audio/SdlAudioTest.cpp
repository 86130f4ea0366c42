/*
 * Checks the sound code at two levels: the static conversions (resampling, device frames, WAV
 * bytes) against samples worked out by hand, and a whole SdlAudio object under an SDL driver
 * picked through the environment. The driver name has to be in place before the device opens, so
 * each device test declares its EnvOverride ahead of the audio object. Both device tests then run
 * the same voice exercise, which holds the voice bookkeeping to the same answers with and without
 * a working device.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdl/SdlAudio.h"

namespace torvane {
namespace {

// Reads little-endian, and needs four bytes from `at` on. The top byte is widened to unsigned
// first, since 128 or more shifted by 24 would not fit a signed int.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string Tag(const std::vector<std::uint8_t>& b, std::size_t at) { return {b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4}; }

// Sets an environment variable for one test and puts the old value back.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~EnvOverride() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly in the middle of another override.
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set at all, which the destructor must tell apart from set to
    // an empty string.
    std::optional<std::string> old_;
};

// A quiet sawtooth from -0.25 to 0.24 that repeats every 50 samples, so 441 Hz; half a second
// gives 11025 samples.
AudioClip Tone(const std::string& name, float seconds) {
    AudioClip c{name, 22050, {}};
    for (int i = 0; i < static_cast<int>(seconds * 22050); ++i) c.Samples.push_back(0.25f * static_cast<float>((i % 50) - 25) / 25.0f);
    return c;
}

TEST(SdlAudioResample, SpeedsUpAndSlowsDownByInterpolating) {
    const std::vector<std::int16_t> ramp = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
    EXPECT_EQ(SdlAudio::Resample(ramp, 2.0f), (std::vector<std::int16_t>{0, 200, 400, 600, 800}));
    const auto slow = SdlAudio::Resample(ramp, 0.5f);
    // Steps of 0.5 from position 0 to the last sample at 9 make 19 values, not 20: nothing lies
    // beyond 9 to interpolate towards. Index 17 falls at 8.5, hence 850.
    ASSERT_EQ(slow.size(), 19u);
    EXPECT_EQ(slow[1], 50);
    EXPECT_EQ(slow[17], 850);
    EXPECT_EQ(slow.back(), 900);
    EXPECT_EQ(SdlAudio::Resample(ramp, 1.0f), ramp);
    EXPECT_TRUE(SdlAudio::Resample({}, 1.5f).empty());
    EXPECT_EQ(SdlAudio::Resample({7}, 3.0f), (std::vector<std::int16_t>{7}));
}

TEST(SdlAudioResample, DeviceFramesFoldRateAndPitchAndFillEveryChannel) {
    const std::vector<std::int16_t> ramp = {0, 100, 200, 300, 400};
    // Half-rate clip on a full-rate stereo device: twice the frames, each twice.
    const auto stereo = SdlAudio::DeviceFrames(ramp, 22050, 1.0f, 44100, 2);
    // The step is 22050 / 44100 = 0.5, so five samples give nine frames, and two channels make
    // that 18 values.
    EXPECT_EQ(stereo, (std::vector<std::int16_t>{0, 0, 50, 50, 100, 100, 150, 150, 200, 200, 250, 250, 300, 300, 350, 350, 400, 400}));
    // Pitch 2 at half rate: one for one.
    EXPECT_EQ(SdlAudio::DeviceFrames(ramp, 22050, 2.0f, 44100, 1), ramp);
    EXPECT_EQ(SdlAudio::DeviceFrames(ramp, 48000, 1.0f, 48000, 1), ramp);
    EXPECT_TRUE(SdlAudio::DeviceFrames({}, 44100, 1.0f, 44100, 2).empty());
}

TEST(SdlAudioWav, HeaderDescribesSixteenBitMonoPcm) {
    const auto bytes = SdlAudio::WavBytes({1, -2, 32767}, 22050);
    ASSERT_EQ(bytes.size(), 44u + 6u);
    EXPECT_EQ(Tag(bytes, 0), "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 50 bytes less 8.
    EXPECT_EQ(U32(bytes, 4), 36u + 6u);
    EXPECT_EQ(Tag(bytes, 8), "WAVE");
    EXPECT_EQ(Tag(bytes, 12), "fmt ");
    EXPECT_EQ(U32(bytes, 16), 16u);
    EXPECT_EQ(U16(bytes, 20), 1);  // PCM
    EXPECT_EQ(U16(bytes, 22), 1);  // mono
    EXPECT_EQ(U32(bytes, 24), 22050u);
    // Bytes per second: 22050 samples of two bytes each.
    EXPECT_EQ(U32(bytes, 28), 44100u);
    EXPECT_EQ(U16(bytes, 32), 2);
    EXPECT_EQ(U16(bytes, 34), 16);
    EXPECT_EQ(Tag(bytes, 36), "data");
    EXPECT_EQ(U32(bytes, 40), 6u);
    EXPECT_EQ(static_cast<std::int16_t>(U16(bytes, 44)), 1);
    // U16 yields 65534 here; the cast brings back the sign.
    EXPECT_EQ(static_cast<std::int16_t>(U16(bytes, 46)), -2);
    EXPECT_EQ(static_cast<std::int16_t>(U16(bytes, 48)), 32767);
}

// The music voices keep their state whether or not sound comes out.
void ExerciseVoices(SdlAudio& audio) {
    const ClipId track = audio.Load(Tone("Track", 0.5f));
    const ClipId silent = audio.Load({"Empty", 22050, {}});
    EXPECT_EQ(audio.PlayMusic(silent, 1.0f), kNoVoice);
    EXPECT_EQ(audio.PlayMusic(ClipId{99}, 1.0f), kNoVoice);
    std::vector<VoiceId> voices;
    for (int i = 0; i < SdlAudio::kMusicVoices; ++i) voices.push_back(audio.PlayMusic(track, 0.5f));
    for (VoiceId v : voices) {
        EXPECT_NE(v, kNoVoice);
        EXPECT_TRUE(audio.MusicPlaying(v));
    }
    EXPECT_EQ(audio.PlayMusic(track, 0.5f), kNoVoice);  // all taken
    audio.StopMusic(voices[1]);
    EXPECT_FALSE(audio.MusicPlaying(voices[1]));
    // Ids are reused, so an old id speaks for whatever plays on that voice now, and the loop below
    // stops this track too.
    EXPECT_EQ(audio.PlayMusic(track, 0.2f), voices[1]);  // the freed voice is used again
    audio.SetMusicVolume(voices[0], 0.1f);
    for (VoiceId v : voices) audio.StopMusic(v);
    EXPECT_FALSE(audio.MusicPlaying(kNoVoice));
    // An id outside the range of voices must answer false, not be used as an index.
    EXPECT_FALSE(audio.MusicPlaying(SdlAudio::kMusicVoices));
}

TEST(SdlAudioDevice, PlaysThroughTheDummyDriver) {
    EnvOverride driver("SDL_AUDIODRIVER", "dummy");
    LogCapture log;
    SdlAudio audio;
    ASSERT_TRUE(audio.Open());
    EXPECT_FALSE(audio.Silent());
    const ClipId blip = audio.Load(Tone("Blip", 0.2f));
    // More at once than there are effect channels, at many pitches: the
    // oldest give way, and nothing fails.
    for (int i = 0; i < SdlAudio::kEffectChannels + 10; ++i)
        audio.PlayEffect(blip, 0.8f, 0.8f + 0.01f * static_cast<float>(i % 40));
    audio.PlayEffect(blip, 0.5f, 0.0f);   // no pitch: ignored
    audio.PlayEffect(blip, 0.0f, 1.0f);   // inaudible: skipped
    audio.PlayEffect(ClipId{-1}, 1.0f, 1.0f);
    ExerciseVoices(audio);
    // One warning for the whole test, so the effects that gave way, the zero pitch, the zero
    // volume and the unknown effect clip must all pass without one.
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 1);  // the voice that was refused
}

TEST(SdlAudioDevice, WithoutASoundCardWarnsOnceAndGoesOnSilently) {
    // SDL cannot start a driver it does not know, which stands in for a machine with no sound
    // card.
    EnvOverride driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    SdlAudio audio;
    // Nothing has called Open yet: loading and playing must cope with that by themselves.
    const ClipId blip = audio.Load(Tone("Blip", 0.1f));
    for (int i = 0; i < 5; ++i) audio.PlayEffect(blip, 1.0f, 1.0f);
    EXPECT_TRUE(audio.Silent());
    EXPECT_FALSE(audio.Open());
    int soundOff = 0;
    for (const auto& e : log.Entries())
        if (e.Level == LogLevel::Warning && e.Text.rfind("Sound is off", 0) == 0) ++soundOff;
    // Five effects and an explicit Open all met the missing device, yet the message appears once.
    EXPECT_EQ(soundOff, 1);
    ExerciseVoices(audio);
}

}  // namespace
}  // namespace torvane
