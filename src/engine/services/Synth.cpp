#include "engine/services/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace torvane::synth {

namespace {

constexpr float kTwoPi = 6.28318531f;
// ln(1000): an exponential that falls by this many e-folds has lost 60 dB.
constexpr float kSixtyDb = 6.90775528f;

// A sine table read with linear interpolation: a tenth of the cost of std::sin
// and far below audible error at this size.
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

const std::array<float, kTableSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[static_cast<std::size_t>(i)] =
                static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kTableSize));
        return t;
    }();
    return table;
}

// Phase in [0, 1).
inline float FastSin(const float* table, float phase) {
    const float x = phase * kTableSize;
    const int i = static_cast<int>(x);
    const float f = x - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

// Smooths the discontinuity of a naive square or saw edge over one sample on
// either side (the polynomial band-limited step).
inline float Blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967295.0f) - 1.0f;
    }
};

inline float Smooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}

int ToSamples(float seconds, int rate) {
    return std::max(0, static_cast<int>(std::lround(static_cast<double>(seconds) * rate)));
}

// A start may lie before zero: with wrap it lands near the end of a loop.
long StartIndex(float seconds, int rate) { return std::lround(static_cast<double>(seconds) * rate); }

// Calls fn(dst, first, count) for each stretch of `dst` that samples
// [first, first + count) of a sound placed at index `at` land on, in order.
// With wrap the part past the end continues at the start (round as often as
// it takes); without, what falls outside is skipped.
template <typename F>
void ForEachRun(std::vector<float>& dst, long at, int n, bool wrap, F&& fn) {
    const long size = static_cast<long>(dst.size());
    if (size == 0 || n <= 0) return;
    if (!wrap) {
        const long begin = std::max(0L, at);
        const long end = std::min(size, at + n);
        if (begin < end) fn(dst.data() + begin, static_cast<int>(begin - at), static_cast<int>(end - begin));
        return;
    }
    long k = ((at % size) + size) % size;
    int i = 0;
    while (i < n) {
        const int run = static_cast<int>(std::min<long>(n - i, size - k));
        fn(dst.data() + k, i, run);
        i += run;
        k = 0;
    }
}

// Drives a sample generator over the runs of a placement. `render(dst, count)`
// produces the next `count` samples, adding them into dst, or only advancing
// its state when dst is null (the part that falls before the buffer).
template <typename R>
void RenderRuns(std::vector<float>& dst, long at, int n, bool wrap, R&& render) {
    int done = 0;
    ForEachRun(dst, at, n, wrap, [&](float* d, int first, int count) {
        if (first > done) render(nullptr, first - done);
        render(d, count);
        done = first + count;
    });
}

// A one-pole smoothing coefficient for a cutoff; 1 passes everything.
float PoleCoefficient(float cutoffHz, int rate) {
    if (cutoffHz <= 0) return 0.0f;
    if (cutoffHz >= 0.5f * static_cast<float>(rate)) return 1.0f;
    return 1.0f - std::exp(-kTwoPi * cutoffHz / static_cast<float>(rate));
}

// Samples of the loop's end to run a filter over first, so its state at the
// start matches the state the end leaves behind.
std::size_t WarmUp(const AudioClip& clip) {
    return std::min(clip.Samples.size(), static_cast<std::size_t>(clip.SampleRate / 2));
}

}  // namespace

float NoteHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

int NoteNumber(std::string_view name) {
    if (name.size() < 2) return -1;
    static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = name[0];
    if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = kSteps[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    bool negative = false;
    if (i < name.size() && name[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= name.size() || name.size() - i > 1) return -1;  // octaves -1..9
    if (name[i] < '0' || name[i] > '9') return -1;
    const int octave = negative ? -(name[i] - '0') : name[i] - '0';
    if (negative && octave != -1) return -1;
    const int midi = 12 * (octave + 1) + semitone;
    return (midi >= 0 && midi <= 127) ? midi : -1;
}

float Hz(std::string_view name) {
    const int n = NoteNumber(name);
    return n < 0 ? 0.0f : NoteHz(static_cast<float>(n));
}

namespace {

// The envelope while the note is held (attack, then decay towards sustain).
float HeldLevel(const Envelope& e, float s) {
    if (s < 0) return 0.0f;
    if (s < e.Attack) return Smooth(s / e.Attack);
    if (e.Decay <= 0) return e.Sustain;
    return e.Sustain + (1.0f - e.Sustain) * std::exp(-5.0f * (s - e.Attack) / e.Decay);
}

float ReleaseLevel(const Envelope& e, float t, float hold, float atHold) {
    if (e.Release <= 0) return 0.0f;
    const float u = (t - hold) / e.Release;
    if (u >= 1) return 0.0f;
    const float r = 1.0f - u;
    return atHold * r * r;
}

// Reads one note's envelope many times: the level at the release point is
// worked out once.
struct EnvelopeReader {
    const Envelope& Env;
    float Hold;
    float AtHold;
    EnvelopeReader(const Envelope& e, float hold) : Env(e), Hold(hold), AtHold(HeldLevel(e, hold)) {}
    float operator()(float t) const { return t < Hold ? HeldLevel(Env, t) : ReleaseLevel(Env, t, Hold, AtHold); }
};

}  // namespace

float Envelope::Level(float t, float hold) const {
    if (t < hold) return HeldLevel(*this, t);
    return ReleaseLevel(*this, t, hold, HeldLevel(*this, hold));
}

std::vector<Partial> PluckPartials(float decay, float brightness, int count) {
    std::vector<Partial> out;
    float amp = 1.0f;
    for (int h = 1; h <= count; ++h) {
        out.push_back({static_cast<float>(h), amp / static_cast<float>(h),
                       decay / (1.0f + 0.7f * static_cast<float>(h - 1))});
        amp *= brightness;
    }
    return out;
}

std::vector<Partial> BellPartials(float decay) {
    // Ratios of a thin struck bar, softened: the fundamental rings longest.
    return {{1.0f, 1.0f, decay},
            {2.0f, 0.35f, decay * 0.6f},
            {2.76f, 0.22f, decay * 0.4f},
            {5.40f, 0.08f, decay * 0.2f}};
}

AudioClip Silence(std::string name, int sampleRate, float seconds) {
    AudioClip clip;
    clip.Name = std::move(name);
    clip.SampleRate = sampleRate;
    clip.Samples.assign(static_cast<std::size_t>(ToSamples(seconds, sampleRate)), 0.0f);
    return clip;
}

void AddTone(AudioClip& out, float start, const Tone& tone, bool wrap) {
    const int rate = out.SampleRate;
    const int n = ToSamples(tone.Length(), rate);
    if (n == 0 || out.Samples.empty()) return;
    const float* table = SineTable().data();
    const float invRate = 1.0f / static_cast<float>(rate);
    const float sweepTime = tone.SweepSeconds > 0 ? tone.SweepSeconds : std::max(tone.Hold, invRate);
    const bool sweeps = tone.EndHz > 0 && tone.EndHz != tone.Hz;
    if (tone.Shape == Wave::Sine && !sweeps && tone.VibratoDepth <= 0) {
        // A steady sine is a chord of one, and far cheaper that way.
        const float hz[1] = {tone.Hz};
        AddChord(out, start, tone.Hold, tone.Env, hz, {}, tone.Gain, wrap);
        return;
    }
    Noise noise(tone.Seed);

    // Envelope and frequency change slowly: work them out per block of 32
    // samples and glide between, which keeps the inner loops cheap.
    constexpr int kBlock = 32;
    const EnvelopeReader env(tone.Env, tone.Hold);
    float phase = 0.0f;
    int i = 0;
    int levelAt = -1, nextAt = -1;
    float startLevel = 0.0f, nextLevel = 0.0f;
    auto render = [&](float* dst, int count) {
        const int end = i + count;
        while (i < end) {
            // Blocks keep to a fixed grid from the note's start, so where a
            // wrapped note is cut makes no difference to how it sounds.
            const int gridStart = i / kBlock * kBlock;
            const int gridEnd = std::min(n, gridStart + kBlock);
            const int len = std::min(end, gridEnd) - i;
            const float t0 = static_cast<float>(gridStart) * invRate;
            const float t1 = static_cast<float>(gridEnd) * invRate;
            if (gridStart != levelAt) {
                startLevel = gridStart == nextAt ? nextLevel : env(t0) * tone.Gain;
                levelAt = gridStart;
                nextLevel = env(t1) * tone.Gain;
                nextAt = gridEnd;
            }
            const float levelStep = (nextLevel - startLevel) / static_cast<float>(gridEnd - gridStart);
            float level = startLevel + levelStep * static_cast<float>(i - gridStart);

            float hz = tone.Hz;
            if (sweeps) hz *= std::pow(tone.EndHz / tone.Hz, std::min(1.0f, (t0 + t1) * 0.5f / sweepTime));
            if (tone.VibratoDepth > 0)
                hz *= std::exp2(tone.VibratoDepth / 12.0f * std::sin(kTwoPi * tone.VibratoHz * t0));
            const float dt = std::min(0.5f, hz * invRate);

            if (!dst) {  // only keep the oscillator's phase and the noise in step
                for (int j = 0; j < len; ++j) {
                    if (tone.Shape == Wave::Noise) noise.Next();
                    phase += dt;
                    if (phase >= 1.0f) phase -= 1.0f;
                }
                i += len;
                continue;
            }
            float* o = dst;
            switch (tone.Shape) {
            case Wave::Sine:
                for (int j = 0; j < len; ++j, level += levelStep) {
                    o[j] += FastSin(table, phase) * level;
                    phase += dt;
                    if (phase >= 1.0f) phase -= 1.0f;
                }
                break;
            case Wave::Triangle:
                for (int j = 0; j < len; ++j, level += levelStep) {
                    const float tri = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
                    o[j] += tri * level;
                    phase += dt;
                    if (phase >= 1.0f) phase -= 1.0f;
                }
                break;
            case Wave::Square:
                for (int j = 0; j < len; ++j, level += levelStep) {
                    float sq = phase < 0.5f ? 1.0f : -1.0f;
                    float half = phase + 0.5f;
                    if (half >= 1.0f) half -= 1.0f;
                    sq += Blep(phase, dt) - Blep(half, dt);
                    o[j] += sq * level;
                    phase += dt;
                    if (phase >= 1.0f) phase -= 1.0f;
                }
                break;
            case Wave::Saw:
                for (int j = 0; j < len; ++j, level += levelStep) {
                    o[j] += (2.0f * phase - 1.0f - Blep(phase, dt)) * level;
                    phase += dt;
                    if (phase >= 1.0f) phase -= 1.0f;
                }
                break;
            case Wave::Noise:
                for (int j = 0; j < len; ++j, level += levelStep) o[j] += noise.Next() * level;
                break;
            }
            dst += len;
            i += len;
        }
    };
    RenderRuns(out.Samples, StartIndex(start, rate), n, wrap, render);
}

namespace {

// Four samples side by side. GCC and Clang put these in one vector register;
// elsewhere a plain struct does the same arithmetic more slowly.
#if defined(__GNUC__) || defined(__clang__)
typedef float V4 __attribute__((vector_size(16)));
#else
struct V4 {
    float v[4];
    float& operator[](int i) { return v[i]; }
    float operator[](int i) const { return v[i]; }
    friend V4 operator+(V4 a, V4 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]}; }
    friend V4 operator-(V4 a, V4 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]}; }
    friend V4 operator*(float s, V4 b) { return {s * b[0], s * b[1], s * b[2], s * b[3]}; }
    friend V4 operator*(V4 a, V4 b) { return {a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]}; }
    V4& operator+=(V4 b) { return *this = *this + b; }
};
#endif

// Decaying sines stepped four samples at a time. A sine that falls by r per
// sample obeys y[n+4] = c * y[n] - q * y[n-4] with c = 2 r^4 cos 4w and
// q = r^8, so the four samples of a step do not wait on one another and a
// step costs what one sample would. (q = 1 holds the level.) A handful of
// multiplies per four samples, against a table look-up per sample.
class Resonators {
public:
    static constexpr int kMax = 16;

    // A sine of `amp` at `dt` cycles per sample, falling by `fall` per sample.
    // Beyond kMax sines the rest are dropped.
    void Add(float amp, float dt, float fall) {
        if (count_ == kMax) return;
        const int k = count_++;
        const double w = 2.0 * 3.14159265358979323846 * dt;
        const double r = fall;
        c_[k] = static_cast<float>(2.0 * std::pow(r, 4) * std::cos(4 * w));
        q_[k] = static_cast<float>(std::pow(r, 8));
        for (int t = 0; t < 4; ++t) {
            now_[k][t] = static_cast<float>(amp * std::pow(r, t) * std::sin(w * t));
            past_[k][t] = static_cast<float>(amp * std::pow(r, t - 4) * std::sin(w * (t - 4)));
        }
    }
    bool Empty() const { return count_ == 0; }

    // Adds the next `count` samples into dst times a level that starts at
    // `level` and grows by `step` per sample, or only steps the sines when dst
    // is null. The loop works on local copies of the state, which cannot alias
    // dst and so stay in registers.
    void Run(float* dst, int count, float level, float step) {
        int j = 0;
        for (; j < count && spareAt_ < 4; ++j, ++spareAt_, level += step)
            if (dst) dst[j] += spare_[spareAt_] * level;
        if (j == count) return;

        const int m = count_;
        float c[kMax], q[kMax];
        V4 now[kMax], past[kMax];
        for (int k = 0; k < m; ++k) {
            c[k] = c_[k];
            q[k] = q_[k];
            now[k] = now_[k];
            past[k] = past_[k];
        }
        auto next = [&]() {
            V4 sum = {0, 0, 0, 0};
            for (int k = 0; k < m; ++k) {
                sum += now[k];
                const V4 ahead = c[k] * now[k] - q[k] * past[k];
                past[k] = now[k];
                now[k] = ahead;
            }
            return sum;
        };
        V4 levels = {level, level + step, level + 2 * step, level + 3 * step};
        const float step4 = 4 * step;
        for (; j + 4 <= count; j += 4) {
            const V4 block = next();
            if (dst) {
                V4 sum;
                std::memcpy(&sum, dst + j, sizeof sum);
                sum += block * levels;
                std::memcpy(dst + j, &sum, sizeof sum);
            }
            levels = levels + V4{step4, step4, step4, step4};
        }
        if (j < count) {
            const V4 block = next();
            for (int t = 0; t < 4; ++t) spare_[t] = block[t];
            spareAt_ = 0;
            level = levels[0];
            for (; j < count; ++j, ++spareAt_, level += step)
                if (dst) dst[j] += spare_[spareAt_] * level;
        }
        for (int k = 0; k < m; ++k) {
            now_[k] = now[k];
            past_[k] = past[k];
        }
    }

private:
    float c_[kMax] = {};
    float q_[kMax] = {};
    V4 now_[kMax] = {};   // y[n .. n+3]
    V4 past_[kMax] = {};  // y[n-4 .. n-1]
    int count_ = 0;
    // Samples of the last step not yet used, when a run ended mid-step.
    float spare_[4] = {};
    int spareAt_ = 4;
};

// Plays the sines for n samples placed at `at`, scaled by level(i) (i the
// sample of the note), which is read every 64 samples and ramped between.
template <typename Level>
void RenderBlocks(std::vector<float>& dst, long at, int n, bool wrap, Level&& level, Resonators& sines) {
    constexpr int kBlock = 64;
    int cachedAt = -1;
    float cached = 0.0f;
    auto levelAt = [&](int g) {
        if (g != cachedAt) {
            cachedAt = g;
            cached = level(g);
        }
        return cached;
    };
    int i = 0;
    RenderRuns(dst, at, n, wrap, [&](float* d, int count) {
        const int end = i + count;
        while (i < end) {
            // Ramps keep to a fixed grid, so where a run is cut makes no difference.
            const int gridStart = i / kBlock * kBlock;
            const int gridEnd = std::min(n, gridStart + kBlock);
            const float l0 = levelAt(gridStart);
            const float step = (levelAt(gridEnd) - l0) / static_cast<float>(gridEnd - gridStart);
            const int len = std::min(end, gridEnd) - i;
            sines.Run(d, len, l0 + step * static_cast<float>(i - gridStart), step);
            if (d) d += len;
            i += len;
        }
    });
}

}  // namespace

void AddChord(AudioClip& out, float start, float hold, const Envelope& env, std::span<const float> hz,
              std::span<const float> gains, float gain, bool wrap) {
    const int rate = out.SampleRate;
    const int n = ToSamples(hold + env.Release, rate);
    if (n == 0 || out.Samples.empty() || hz.empty()) return;
    const float nyquist = 0.5f * static_cast<float>(rate);
    Resonators sines;
    for (std::size_t k = 0; k < hz.size(); ++k) {
        if (hz[k] <= 0 || hz[k] >= nyquist * 0.9f) continue;
        sines.Add(k < gains.size() ? gains[k] : 1.0f, hz[k] / static_cast<float>(rate), 1.0f);
    }
    if (sines.Empty()) return;
    const float invRate = 1.0f / static_cast<float>(rate);
    const EnvelopeReader level(env, hold);
    RenderBlocks(out.Samples, StartIndex(start, rate), n, wrap,
                 [&](int i) { return level(static_cast<float>(i) * invRate) * gain; }, sines);
}

void AddStrike(AudioClip& out, float start, const Strike& strike, bool wrap) {
    const int rate = out.SampleRate;
    int n = ToSamples(strike.Length, rate);
    if (n == 0 || out.Samples.empty()) return;
    const float nyquist = 0.5f * static_cast<float>(rate);
    Resonators sines;
    float longest = 0.0f;
    for (const Partial& p : strike.Partials) {
        const float hz = strike.Hz * p.Ratio;
        if (hz <= 0 || hz >= nyquist * 0.9f || p.Amp == 0.0f || p.Decay <= 0.0f) continue;
        sines.Add(p.Amp * strike.Gain, hz / static_cast<float>(rate),
                         std::exp(-kSixtyDb / (p.Decay * static_cast<float>(rate))));
        longest = std::max(longest, p.Decay);
    }
    if (sines.Empty()) return;
    // A soft onset (no click, a touch of felt) and a short fade where the sound
    // is cut. Past 80 dB down there is nothing left to hear: stop there.
    const int live = ToSamples(longest * 4.0f / 3.0f, rate);
    const bool cutEarly = live < n;
    if (cutEarly) n = std::max(1, live);
    const int attack = std::min(n, std::max(1, ToSamples(strike.Attack, rate)));
    const int tail = cutEarly ? 0 : std::min(n, std::max(1, ToSamples(0.015f, rate)));
    auto shape = [&](int i) {
        float v = 1.0f;
        if (i < attack) v = Smooth(static_cast<float>(i) / static_cast<float>(attack));
        if (tail > 0 && i > n - tail) v *= Smooth(static_cast<float>(n - i) / static_cast<float>(tail));
        return v;
    };
    RenderBlocks(out.Samples, StartIndex(start, rate), n, wrap, shape, sines);
}

namespace {

// One-pole low-pass y[n] = a x[n] + b y[n-1] over `s`, four samples a step:
// each step's outputs hang on the last one of the step before only, so the
// filter is not held up by its own feedback. `keepLow` false subtracts the
// low part instead (a high-pass). Returns the last output.
float OnePole(float* s, std::size_t size, float a, float y, bool keepLow) {
    const float b = 1.0f - a;
    const float b2 = b * b, b3 = b2 * b, b4 = b3 * b;
    std::size_t k = 0;
    for (; k + 4 <= size; k += 4) {
        const float u1 = a * s[k];
        const float u2 = a * s[k + 1] + b * u1;
        const float u3 = a * s[k + 2] + b * u2;
        const float u4 = a * s[k + 3] + b * u3;
        const float y1 = u1 + b * y, y2 = u2 + b2 * y, y3 = u3 + b3 * y, y4 = u4 + b4 * y;
        if (keepLow) {
            s[k] = y1, s[k + 1] = y2, s[k + 2] = y3, s[k + 3] = y4;
        } else {
            s[k] -= y1, s[k + 1] -= y2, s[k + 2] -= y3, s[k + 3] -= y4;
        }
        y = y4;
    }
    for (; k < size; ++k) {
        y = a * s[k] + b * y;
        s[k] = keepLow ? y : s[k] - y;
    }
    return y;
}

// The filter state a loop's end leaves behind, to start the loop with.
float WarmState(const AudioClip& clip, float a) {
    const auto& s = clip.Samples;
    const float b = 1.0f - a;
    float y = 0.0f;
    for (std::size_t k = s.size() - WarmUp(clip); k < s.size(); ++k) y = a * s[k] + b * y;
    return y;
}

}  // namespace

void LowPass(AudioClip& clip, float cutoffHz, bool wrap) {
    auto& s = clip.Samples;
    const float a = PoleCoefficient(cutoffHz, clip.SampleRate);
    if (a >= 1.0f || s.empty()) return;
    OnePole(s.data(), s.size(), a, wrap ? WarmState(clip, a) : 0.0f, true);
}

void HighPass(AudioClip& clip, float cutoffHz, bool wrap) {
    auto& s = clip.Samples;
    const float a = PoleCoefficient(cutoffHz, clip.SampleRate);
    if (a <= 0.0f || s.empty()) return;
    if (a >= 1.0f) {
        std::fill(s.begin(), s.end(), 0.0f);
        return;
    }
    OnePole(s.data(), s.size(), a, wrap ? WarmState(clip, a) : 0.0f, false);
}

void LowPassSweep(AudioClip& clip, float fromHz, float toHz) {
    auto& s = clip.Samples;
    if (s.empty() || fromHz <= 0 || toHz <= 0) return;
    const float n = static_cast<float>(s.size());
    float y = 0.0f;
    float a = 0.0f;
    for (std::size_t k = 0; k < s.size(); ++k) {
        if ((k & 31u) == 0) a = PoleCoefficient(fromHz * std::pow(toHz / fromHz, static_cast<float>(k) / n), clip.SampleRate);
        y += a * (s[k] - y);
        s[k] = y;
    }
}

namespace {

// Adds a wet signal's tail (what rings on past the end of a loop) back onto
// the loop's start, round as many times as it reaches.
void FoldOnto(std::vector<float>& s, const std::vector<float>& tail) {
    if (s.empty()) return;
    const std::size_t size = s.size();
    for (std::size_t j = 0; j < tail.size(); ++j) s[j % size] += tail[j];
}

}  // namespace

void Echo(AudioClip& clip, float delay, float feedback, float mix, bool wrap) {
    auto& s = clip.Samples;
    const int d = ToSamples(delay, clip.SampleRate);
    if (s.empty() || d <= 0 || mix <= 0) return;
    feedback = std::clamp(feedback, 0.0f, 0.95f);
    const std::size_t size = s.size();
    // Enough room after the end for the repeats to die away when they wrap.
    std::size_t tail = 0;
    if (wrap) {
        const float repeats = feedback > 0 ? std::log(0.001f) / std::log(feedback) : 1.0f;
        tail = static_cast<std::size_t>(d) * static_cast<std::size_t>(std::ceil(repeats) + 1);
    }
    // In place: the last `delay` of input and of echo are all it needs.
    std::vector<float> pastIn(static_cast<std::size_t>(d), 0.0f), pastWet(static_cast<std::size_t>(d), 0.0f);
    std::vector<float> after(tail, 0.0f);
    std::size_t at = 0;
    for (std::size_t k = 0; k < size + tail; ++k) {
        const float wet = pastIn[at] + feedback * pastWet[at];
        pastWet[at] = wet;
        if (k < size) {
            pastIn[at] = s[k];
            s[k] += mix * wet;
        } else {
            pastIn[at] = 0.0f;
            after[k - size] = mix * wet;
        }
        if (++at == pastIn.size()) at = 0;
    }
    FoldOnto(s, after);
}

void Reverb(AudioClip& clip, float size, float damping, float mix, bool wrap) {
    auto& s = clip.Samples;
    if (s.empty() || mix <= 0) return;
    size = std::clamp(size, 0.0f, 1.0f);
    damping = std::clamp(damping, 0.0f, 1.0f);
    const float rate = static_cast<float>(clip.SampleRate);
    // Mutually prime-ish comb lengths in milliseconds, so their echoes do not
    // pile up on one another and ring.
    static constexpr float kCombMs[4] = {29.7f, 37.1f, 41.1f, 43.7f};
    static constexpr float kAllpassMs[2] = {5.0f, 1.7f};
    const float g = 0.70f + 0.22f * size;
    std::size_t tail = 0;
    if (wrap) {
        const float t60 = 3.0f * kCombMs[3] / 1000.0f / -std::log10(g);
        tail = static_cast<std::size_t>(t60 * rate);
    }
    // Four combs of uncorrelated noise add up to about 2 / sqrt(1 - g^2) in
    // amplitude; scaling that back keeps `mix` meaning the same at every size.
    const float dry = 1.0f - mix;
    const float wetGain = mix * 0.5f * std::sqrt(1.0f - g * g);

    std::vector<float> combs[4];
    std::size_t combLen[4];
    std::size_t combPos[4] = {};
    float store[4] = {};
    for (int c = 0; c < 4; ++c) {
        combLen[c] = std::max<std::size_t>(1, static_cast<std::size_t>(kCombMs[c] * rate / 1000.0f));
        combs[c].assign(combLen[c], 0.0f);
    }
    std::vector<float> passes[2];
    std::size_t passPos[2] = {};
    for (int a = 0; a < 2; ++a)
        passes[a].assign(std::max<std::size_t>(1, static_cast<std::size_t>(kAllpassMs[a] * rate / 1000.0f)), 0.0f);

    // The signal is processed in place, a stretch at a time: the combs read a
    // stretch of it, the all-passes work on the stretch, and the result goes
    // back (or, past the end, into the tail that wraps round to the start).
    constexpr std::size_t kStretch = 512;
    float work[kStretch];
    std::vector<float> after(tail, 0.0f);
    const float keep = 1.0f - damping;
    const float d1 = damping, d2 = d1 * d1, d3 = d2 * d1, d4 = d3 * d1;
    const std::size_t signal = s.size();
    const std::size_t total = signal + tail;
    for (std::size_t k = 0; k < total;) {
        // Within a stretch no comb line wraps, and it lies wholly inside or
        // wholly past the dry signal.
        std::size_t chunk = std::min(total - k, kStretch);
        for (int c = 0; c < 4; ++c) chunk = std::min(chunk, combLen[c] - combPos[c]);
        if (k < signal) chunk = std::min(chunk, signal - k);
        const float* in = k < signal ? s.data() + k : nullptr;
        std::fill_n(work, chunk, 0.0f);
        // A comb line's coming samples are already known, so its damping
        // filter takes four samples a step (as OnePole does).
        for (int c = 0; c < 4; ++c) {
            float* l = combs[c].data() + combPos[c];
            float st = store[c];
            std::size_t i = 0;
            for (; i + 4 <= chunk; i += 4) {
                const float o1 = l[i], o2 = l[i + 1], o3 = l[i + 2], o4 = l[i + 3];
                const float u1 = keep * o1;
                const float u2 = keep * o2 + d1 * u1;
                const float u3 = keep * o3 + d1 * u2;
                const float u4 = keep * o4 + d1 * u3;
                const float s1 = u1 + d1 * st, s2 = u2 + d2 * st, s3 = u3 + d3 * st, s4 = u4 + d4 * st;
                const float x1 = in ? in[i] : 0.0f, x2 = in ? in[i + 1] : 0.0f;
                const float x3 = in ? in[i + 2] : 0.0f, x4 = in ? in[i + 3] : 0.0f;
                l[i] = x1 + g * s1, l[i + 1] = x2 + g * s2, l[i + 2] = x3 + g * s3, l[i + 3] = x4 + g * s4;
                work[i] += o1, work[i + 1] += o2, work[i + 2] += o3, work[i + 3] += o4;
                st = s4;
            }
            for (; i < chunk; ++i) {
                const float o = l[i];
                st = keep * o + d1 * st;
                l[i] = (in ? in[i] : 0.0f) + g * st;
                work[i] += o;
            }
            store[c] = st;
            combPos[c] += chunk;
            if (combPos[c] == combLen[c]) combPos[c] = 0;
        }
        // Each all-pass reads a sample of its line before writing it, a lap
        // of the line at a time.
        for (int a = 0; a < 2; ++a) {
            std::vector<float>& line = passes[a];
            for (std::size_t i = 0; i < chunk;) {
                const std::size_t run = std::min(chunk - i, line.size() - passPos[a]);
                float* l = line.data() + passPos[a];
                for (std::size_t j = 0; j < run; ++j) {
                    const float buffered = l[j];
                    const float x = work[i + j];
                    l[j] = x + 0.5f * buffered;
                    work[i + j] = buffered - x;
                }
                passPos[a] += run;
                if (passPos[a] == line.size()) passPos[a] = 0;
                i += run;
            }
        }
        if (in) {
            float* out = s.data() + k;
            for (std::size_t i = 0; i < chunk; ++i) out[i] = dry * out[i] + wetGain * work[i];
        } else {
            for (std::size_t i = 0; i < chunk; ++i) after[k - signal + i] = wetGain * work[i];
        }
        k += chunk;
    }
    FoldOnto(s, after);
}

void Mix(AudioClip& dst, const AudioClip& src, float start, float gain, bool wrap) {
    if (src.Samples.empty()) return;
    const float* from = src.Samples.data();
    ForEachRun(dst.Samples, StartIndex(start, dst.SampleRate), static_cast<int>(src.Samples.size()), wrap,
               [from, gain](float* d, int first, int count) {
                   const float* f = from + first;
                   for (int j = 0; j < count; ++j) d[j] += f[j] * gain;
               });
}

void Gain(AudioClip& clip, float gain) {
    for (float& s : clip.Samples) s *= gain;
}

void Normalize(AudioClip& clip, float peak) {
    const float p = Peak(clip);
    if (p > 0) Gain(clip, peak / p);
}

void FadeEdges(AudioClip& clip, float fadeIn, float fadeOut) {
    auto& s = clip.Samples;
    const int n = static_cast<int>(s.size());
    const int in = std::min(n, ToSamples(fadeIn, clip.SampleRate));
    const int out = std::min(n, ToSamples(fadeOut, clip.SampleRate));
    for (int i = 0; i < in; ++i)
        s[static_cast<std::size_t>(i)] *= 0.5f - 0.5f * std::cos(3.14159265f * static_cast<float>(i) / in);
    for (int i = 0; i < out; ++i)
        s[static_cast<std::size_t>(n - 1 - i)] *= 0.5f - 0.5f * std::cos(3.14159265f * static_cast<float>(i) / out);
}

void SoftLimit(AudioClip& clip, float knee) {
    knee = std::clamp(knee, 0.0f, 0.99f);
    const float room = 1.0f - knee;
    for (float& s : clip.Samples) {
        const float m = std::fabs(s);
        if (m <= knee) continue;
        const float bent = knee + room * std::tanh((m - knee) / room);
        s = std::copysign(bent, s);
    }
}

float Peak(const AudioClip& clip) {
    float p = 0.0f;
    for (float s : clip.Samples) p = std::max(p, std::fabs(s));
    return p;
}

float Rms(const AudioClip& clip) {
    if (clip.Samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : clip.Samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(clip.Samples.size())));
}

}  // namespace torvane::synth
