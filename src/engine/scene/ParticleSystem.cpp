/*
 * Reads particle emitter settings from JSON and runs the emitter that uses them, from spawning to
 * drawing. Parsing helpers throw on the first bad value, and Parse turns the exception into an
 * error string with a line number. At run time, Play restarts the emission cycle, Simulate ages
 * particles and then spawns new ones through Emit, and Draw turns the survivors into quads.
 * Simulate is driven either by Update once a frame or by StepRoutine at a fixed interval, and
 * Refresh chooses between them. Both drivers share the particle list, cycleTime_, owed_ and
 * nextBurst_.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {

// --- settings ---

float EmitterSettings::SizeAt(float t) const {
    if (size.empty()) return 0;
    // Outside the range of keys the nearest end key holds, so nothing is extrapolated.
    if (t <= size.front().t) return size.front().size;
    for (std::size_t i = 1; i < size.size(); ++i) {
        const SizeKey& a = size[i - 1];
        const SizeKey& b = size[i];
        // With keys (0, 10) and (0.5, 20), t = 0.25 gives 15. Two keys at the same t make a jump:
        // the first applies at exactly that t, the second just after it.
        if (t <= b.t) return b.t > a.t ? Lerp(a.size, b.size, (t - a.t) / (b.t - a.t)) : b.size;
    }
    return size.back().size;
}

// Same walk over the keys as SizeAt, but an emitter with no colour keys draws white, whereas one
// with no size keys has size 0.
Color EmitterSettings::ColorAt(float t) const {
    if (color.empty()) return Color::White();
    if (t <= color.front().t) return color.front().color;
    for (std::size_t i = 1; i < color.size(); ++i) {
        const ColorKey& a = color[i - 1];
        const ColorKey& b = color[i];
        if (t <= b.t) return b.t > a.t ? Lerp(a.color, b.color, (t - a.t) / (b.t - a.t)) : b.color;
    }
    return color.back().color;
}

namespace {

using nlohmann::json;

[[noreturn]] void Fail(std::string_view key, std::string_view what) {
    throw std::runtime_error(fmt::format("\"{}\": {}", key, what));
}

float Number(const json& v, std::string_view key) {
    if (!v.is_number()) Fail(key, "expected a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(key, "expected a finite number");
    return static_cast<float>(d);
}

// A number, or [min, max].
std::pair<float, float> Range(const json& v, std::string_view key) {
    if (v.is_number()) {
        const float x = Number(v, key);
        return {x, x};
    }
    if (!v.is_array() || v.size() != 2) Fail(key, "expected a number or [min, max]");
    const float a = Number(v[0], key), b = Number(v[1], key);
    // Equal bounds are accepted and amount to a fixed value.
    if (b < a) Fail(key, "max is below min");
    return {a, b};
}

Vec2 Pair(const json& v, std::string_view key) {
    if (!v.is_array() || v.size() != 2) Fail(key, "expected [x, y]");
    return {Number(v[0], key), Number(v[1], key)};
}

Color HexColor(const json& v, std::string_view key) {
    if (!v.is_string()) Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    const std::string s = v.get<std::string>();
    // The digit check comes before std::stoul because stoul by itself would accept a sign or
    // leading spaces and stop quietly at the first bad character. Six or eight hex digits also
    // always fit in 32 bits.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
        s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    std::uint32_t value = static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    // Without alpha digits the colour is opaque: "#FF8000" becomes 0xFF8000FF.
    if (s.size() == 7) value = (value << 8) | 0xFF;
    return Color::Hex(value);
}

// Reads a curve over a particle's life, using `read` for the values. A bare value becomes a single
// key at t = 0, which SizeAt and ColorAt hold for the whole life.
template <typename Key, typename Value>
std::vector<Key> Keys(const json& v, std::string_view key, Value (*read)(const json&, std::string_view)) {
    std::vector<Key> out;
    if (!v.is_array()) {
        out.push_back({0, read(v, key)});
        return out;
    }
    for (const json& k : v) {
        if (!k.is_array() || k.size() != 2) Fail(key, "expected [[t, value], ...]");
        const float t = Number(k[0], key);
        if (t < 0 || t > 1) Fail(key, "t must lie in [0, 1]");
        // The lookups stop at the first key at or past t, so they need sorted keys. Equal times
        // pass, since they express a jump.
        if (!out.empty() && t < out.back().t) Fail(key, "keys must be in order of t");
        out.push_back({t, read(k[1], key)});
    }
    if (out.empty()) Fail(key, "needs at least one key");
    return out;
}

bool Flag(const json& v, std::string_view key) {
    if (!v.is_boolean()) Fail(key, "expected true or false");
    return v.get<bool>();
}

// Turns a zero-based byte offset into a line number counted from 1. An offset past the end gives
// the last line.
int LineOf(std::string_view text, std::size_t byte) {
    int line = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

}  // namespace

// Keys that are absent keep the defaults of EmitterSettings. An unknown key is an error, so a
// misspelt one is reported instead of being ignored. Throws std::runtime_error on bad input.
EmitterSettings EmitterSettings::FromJson(const json& j) {
    if (!j.is_object()) throw std::runtime_error("an emitter is a JSON object");
    EmitterSettings s;
    for (const auto& [key, v] : j.items()) {
        if (key == "sprite") {
            if (!v.is_string()) Fail(key, "expected a resource path");
            s.sprite = v.get<std::string>();
        } else if (key == "rate") {
            s.rate = Number(v, key);
            if (s.rate < 0) Fail(key, "must not be negative");
        } else if (key == "bursts") {
            if (!v.is_array()) Fail(key, "expected [{\"time\": t, \"count\": n}, ...]");
            for (const json& b : v) {
                // Checked first because operator[] on a const json must not be given a key that is
                // absent.
                if (!b.is_object() || !b.contains("count")) Fail(key, "each burst needs a count");
                Burst burst;
                burst.time = b.contains("time") ? Number(b["time"], key) : 0;
                const float count = Number(b["count"], key);
                if (count < 0) Fail(key, "a count must not be negative");
                // Fractions are cut off: a count of 2.7 emits 2.
                burst.count = static_cast<int>(count);
                s.bursts.push_back(burst);
            }
        } else if (key == "duration") {
            s.duration = Number(v, key);
            // Simulate takes a remainder by the duration when looping, so zero must not get
            // through.
            if (s.duration <= 0) Fail(key, "must be above 0");
        } else if (key == "looping") {
            s.looping = Flag(v, key);
        } else if (key == "playOnEnable") {
            s.playOnEnable = Flag(v, key);
        } else if (key == "worldSpace") {
            s.worldSpace = Flag(v, key);
        } else if (key == "maxParticles") {
            const float n = Number(v, key);
            if (n < 0) Fail(key, "must not be negative");
            s.maxParticles = static_cast<int>(n);
        } else if (key == "lifetime") {
            std::tie(s.lifetimeMin, s.lifetimeMax) = Range(v, key);
            // Draw divides age by lifetime, so the lower bound must be above zero; Range already
            // ensures the upper one is no smaller.
            if (s.lifetimeMin <= 0) Fail(key, "must be above 0");
        } else if (key == "speed") {
            std::tie(s.speedMin, s.speedMax) = Range(v, key);
        } else if (key == "spin") {
            std::tie(s.spinMin, s.spinMax) = Range(v, key);
        } else if (key == "direction") {
            s.direction = Number(v, key);
        } else if (key == "spread") {
            s.spread = Number(v, key);
        } else if (key == "gravity") {
            s.gravity = Pair(v, key);
        } else if (key == "area") {
            s.area = Pair(v, key);
        } else if (key == "size") {
            s.size = Keys<SizeKey>(v, key, &Number);
        } else if (key == "color") {
            s.color = Keys<ColorKey>(v, key, &HexColor);
        } else {
            Fail(key, "unknown key");
        }
    }
    return s;
}

std::optional<EmitterSettings> EmitterSettings::Parse(std::string_view text, std::string_view source,
                                                      std::string* error) {
    try {
        return FromJson(json::parse(text));
    } catch (const json::parse_error& e) {
        // The parser counts bytes from 1 while LineOf expects an offset from 0.
        if (error)
            *error = fmt::format("{}:{}: {}", source, LineOf(text, e.byte > 0 ? e.byte - 1 : 0), e.what());
    } catch (const std::exception& e) {
        if (error) *error = fmt::format("{}:0: {}", source, e.what());
    }
    return std::nullopt;
}

std::optional<EmitterSettings> EmitterSettings::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string error;
    if (!in) {
        error = fmt::format("{}:0: cannot be read", file.string());
        Log::Error(error);
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto settings = Parse(buffer.str(), file.string(), &error);
    if (!settings) Log::Errorf("Emitter not loaded: {}", error);
    return settings;
}

// --- the system ---

void ParticleSystem::SetSettings(EmitterSettings settings) {
    settings_ = std::move(settings);
    // nextBurst_ only moves forward through a cycle, so bursts must be in order of time.
    std::stable_sort(settings_.bursts.begin(), settings_.bursts.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    nextBurst_ = 0;
    // Settings swapped in mid-cycle do not replay bursts already due. At cycleTime_ = 1, a burst
    // at 0.5 is skipped while one at exactly 1 is still to come, matching the strict comparison in
    // Simulate.
    while (nextBurst_ < settings_.bursts.size() && settings_.bursts[nextBurst_].time < cycleTime_)
        ++nextBurst_;
}

void ParticleSystem::SetSeed(std::uint64_t seed) {
    random_.Seed(seed);
    seeded_ = true;
}

void ParticleSystem::Play() {
    World* w = GetWorld();
    // The world's generator is drawn from once per system, on the first Play in a world; after
    // SetSeed it is not drawn from at all.
    if (!seeded_ && w) {
        random_.Seed(w->GetRandom().NextU32());
        seeded_ = true;
    }
    // Seeded all the same: skipping the draw would shift the game's own.
    if (w && w->ReducedMotion()) {
        // Clear ends in Refresh, so emission has to be off before it is called.
        emitting_ = false;
        Clear();
        return;
    }
    // Only the cycle restarts; particles already in flight stay.
    emitting_ = true;
    cycleTime_ = 0;
    owed_ = 0;
    nextBurst_ = 0;
    Refresh();
}

// Ends emission but leaves live particles to finish their lives. Clear does the reverse: it
// removes particles and leaves emission as it is.
void ParticleSystem::Stop() {
    emitting_ = false;
    owed_ = 0;
    Refresh();
}

void ParticleSystem::Clear() {
    if (!particles_.empty()) MarkDirty();
    particles_.clear();
    Refresh();
}

// Picks what drives the simulation and must run after any change to emission, particles or
// interval. A pending play needs Update in both modes, because that is where it is carried out.
void ParticleSystem::Refresh() {
    if (stepInterval_ <= 0) {
        SetWantsUpdate(IsAlive() || playPending_);
        return;
    }
    SetWantsUpdate(playPending_);
    // The Running check keeps a second routine from starting and advancing the particles twice.
    if (IsAlive() && !stepping_.Running() && IsActiveAndEnabled()) stepping_ = StartSequence(StepRoutine());
}

void ParticleSystem::SetStepInterval(float seconds) {
    stepInterval_ = seconds > 0 ? seconds : 0;
    if (stepInterval_ <= 0) stepping_.Stop();
    Refresh();
}

Sequence ParticleSystem::StepRoutine() {
    // Steps land on a grid of the clock (multiples of the interval), so every
    // effect with the same interval moves in the same frame and the window
    // redraws once for all of them.
    const World* w = GetWorld();
    double last = w ? w->GetClock().AmbientTime() : 0;
    while (stepInterval_ > 0 && IsAlive()) {
        const double now = w ? w->GetClock().AmbientTime() : last;
        // With an interval of 0.1 and now = 0.25 the next step is at 0.3, a wait of 0.05. The
        // small addend handles a clock that lands a hair short of a grid point: it counts as
        // reached, which avoids a nearly zero wait.
        const double next = (std::floor(now / stepInterval_ + 1e-6) + 1) * stepInterval_;
        co_await WaitAmbient(static_cast<float>(next - now));
        const double at = w ? w->GetClock().AmbientTime() : next;
        // Advances by the time that really passed, so a late wake-up is made good in one longer
        // step.
        Simulate(static_cast<float>(at - last));
        last = at;
    }
}

void ParticleSystem::OnEnable() {
    // Playing is put off to the next Update instead of starting here.
    playPending_ = true;
    Refresh();
}

void ParticleSystem::OnDisable() {
    playPending_ = false;
    SetWantsUpdate(false);
}

void ParticleSystem::Update() {
    if (playPending_) {
        playPending_ = false;
        if (settings_.playOnEnable) {
            Play();
            return;  // the first step comes next frame, as after any Play
        }
    }
    // StepRoutine does the simulating in this mode; going on would count the time twice.
    if (stepInterval_ > 0) return;
    if (const World* w = GetWorld()) Simulate(w->GetClock().AmbientDeltaTime());
}

void ParticleSystem::Emit(int count) {
    // Particles beyond the cap are dropped, not saved for later: with a cap of 100 and 95 alive,
    // Emit(10) adds 5. Room can be negative after the cap is lowered, and then nothing is added.
    const int room = settings_.maxParticles - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    const Affine toWorld = GetNode().Rect().LocalToWorld();
    for (int i = 0; i < count; ++i) {
        // Draw order is fixed (lifetime, speed, angle, x, y, spin) so a seed
        // always gives the same particles.
        Particle p;
        p.lifetime = random_.Range(settings_.lifetimeMin, settings_.lifetimeMax);
        const float speed = random_.Range(settings_.speedMin, settings_.speedMax);
        const float half = settings_.spread * 0.5f;
        // A direction of 90 with a spread of 30 gives angles from 75 to 105 degrees.
        const float angle = (settings_.direction + random_.Range(-half, half)) * kPi / 180.0f;
        // Braced initialisers are evaluated left to right, which guarantees that x is drawn before
        // y. An area 100 wide puts x between -50 and 50 around the node's origin.
        const Vec2 offset{random_.Range(-0.5f, 0.5f) * settings_.area.x,
                          random_.Range(-0.5f, 0.5f) * settings_.area.y};
        p.spin = random_.Range(settings_.spinMin, settings_.spinMax);
        p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.position = offset;
        if (settings_.worldSpace) {
            p.position = toWorld.Apply(offset);
            // Velocity goes through the linear part alone, since the node's position must not add
            // to a direction.
            p.velocity = Vec2{toWorld.a * p.velocity.x + toWorld.c * p.velocity.y,
                              toWorld.b * p.velocity.x + toWorld.d * p.velocity.y};
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    const bool hadParticles = !particles_.empty();
    Vec2 gravity = settings_.gravity;
    if (settings_.worldSpace) {
        // Gravity is given in the node's axes, so it is converted again on each step and follows
        // the node as it turns.
        const Affine m = GetNode().Rect().LocalToWorld();
        gravity = {m.a * gravity.x + m.c * gravity.y, m.b * gravity.x + m.d * gravity.y};
    }
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position: from rest, gravity 10 over 0.1 s gives speed 1 and a
        // move of 0.1 in the same step.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Expired particles go before Emit runs, which frees room under the cap. New ones start at age
    // 0 and first move on the next step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        float start = cycleTime_;
        float end = cycleTime_ + dt;
        auto burstsUntil = [&](float until) {
            int n = 0;
            // The comparison is strict, so a burst at time 0 fires on the first step of non-zero
            // length, and one at or after the duration does not fire.
            while (nextBurst_ < settings_.bursts.size() && settings_.bursts[nextBurst_].time < until)
                n += settings_.bursts[nextBurst_++].count;
            return n;
        };
        int count = 0;
        float emitTime = dt;
        if (end >= settings_.duration) {
            count += burstsUntil(settings_.duration);
            if (settings_.looping) {
                // Whole cycles inside one long step are skipped, not replayed.
                end = std::fmod(end - settings_.duration, settings_.duration);
                nextBurst_ = 0;
                count += burstsUntil(end);
            } else {
                // Counts just the part of the step inside the duration: from 0.9 with duration 1
                // and dt 0.3, the rate applies for 0.1.
                emitTime = std::max(0.0f, settings_.duration - start);
                emitting_ = false;
            }
        } else {
            count += burstsUntil(end);
        }
        cycleTime_ = end;
        // Fractions of a particle carry over between steps: a rate of 30 at 60 steps a second adds
        // 0.5 each time, so one particle appears every second step.
        owed_ += settings_.rate * emitTime;
        const int fromRate = static_cast<int>(owed_);
        owed_ -= static_cast<float>(fromRate);
        count += fromRate;
        Emit(count);
    }
    // hadParticles covers the step in which the last particle dies, when its picture still has to
    // be erased.
    if (hadParticles || !particles_.empty()) MarkDirty();
    Refresh();
}

void ParticleSystem::Draw(DrawList& out) const {
    if (particles_.empty()) return;
    const Affine toWorld = GetNode().Rect().LocalToWorld();
    // In world space sizes still follow the emitter's scale (the canvas's).
    const float scale =
        settings_.worldSpace ? std::sqrt(std::fabs(toWorld.a * toWorld.d - toWorld.b * toWorld.c)) : 1;
    DrawItem item;
    item.kind = settings_.sprite.empty() ? DrawItem::Kind::Solid : DrawItem::Kind::Picture;
    // The item points at the string inside settings_ and does not copy it, so the settings must
    // stay unchanged while the item is in use.
    item.picture = settings_.sprite.empty() ? nullptr : &settings_.sprite;
    item.source = this;
    for (const Particle& p : particles_) {
        const float t = std::min(p.age / p.lifetime, 1.0f);
        item.color = settings_.ColorAt(t);
        if (item.color.a <= 0) continue;
        const float half = settings_.SizeAt(t) * 0.5f * scale;
        const float rad = p.rotation * kPi / 180.0f;
        // ax and ay are perpendicular half-edges of the rotated square, and the corners are the
        // centre plus or minus both.
        const Vec2 ax{std::cos(rad) * half, std::sin(rad) * half};
        const Vec2 ay{-ax.y, ax.x};
        std::array<Vec2, 4> c{p.position - ax - ay, p.position - ax + ay, p.position + ax + ay,
                              p.position + ax - ay};
        // World-space particles already hold world positions; transforming them again would apply
        // the node's transform twice.
        if (!settings_.worldSpace)
            for (Vec2& v : c) v = toWorld.Apply(v);
        item.corners = c;
        out.Add(item);
    }
}

}  // namespace torvane
