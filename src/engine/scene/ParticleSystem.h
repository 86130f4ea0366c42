#pragma once
// Small sprites born at a rate (and in bursts), flying, falling and fading:
// the themes' ambient effects, sparkles, embers. What an emitter does is data
// (EmitterSettings, loadable from JSON); the system only simulates and draws.
// Play starts emitting, Stop stops emitting and lets the living particles run
// out, Clear removes them. It asks for updates only while something is alive,
// so an idle effect costs nothing. Each system draws from its own generator,
// seeded from the world's Random when first played: runs with the same seed
// look the same, and the frame rate never shifts the game's own draws.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/Component.h"

namespace torvane {

// One emitter, in the emitter's own units (reference pixels under a canvas)
// and seconds. Ranges are [min, max], drawn uniformly per particle.
struct EmitterSettings {
    struct Burst {
        float time = 0;  // seconds into each cycle
        int count = 0;
    };
    struct SizeKey {
        float t;  // 0 = birth, 1 = death
        float size;
    };
    struct ColorKey {
        float t;
        Color color;
    };

    std::string sprite;  // empty: a plain square
    float rate = 10;     // particles per second while emitting
    std::vector<Burst> bursts;
    float duration = 5;   // one cycle
    bool looping = true;  // else emission stops after one cycle
    bool playOnEnable = true;
    int maxParticles = 200;
    float lifetimeMin = 1, lifetimeMax = 1;
    float speedMin = 50, speedMax = 50;
    float direction = 90;            // degrees, 0 = right, 90 = up
    float spread = 0;                // full width of the cone, degrees
    Vec2 gravity{0, 0};              // units per second per second
    Vec2 area{0, 0};                 // birth box around the emitter, centred
    float spinMin = 0, spinMax = 0;  // degrees per second
    std::vector<SizeKey> size{{0, 10}};
    std::vector<ColorKey> color{{0, Color::White()}};
    // Particles stay where they were born when the emitter moves.
    bool worldSpace = true;

    float SizeAt(float t) const;
    Color ColorAt(float t) const;

    // Reads an emitter: keys as above ("lifetime": [min, max] or a number,
    // "size": a number or [[t, size], ...], "color": "#RRGGBB[AA]" or
    // [[t, "#..."], ...], "gravity" / "area": [x, y], "bursts": [{"time", "count"}]).
    // Unknown keys and wrong types are errors. Throws std::runtime_error naming the key.
    static EmitterSettings FromJson(const nlohmann::json& j);
    // Parses text; on failure returns nothing and sets `error` to
    // "<source>:<line>: <message>" (line 0 when the fault is not a syntax error).
    static std::optional<EmitterSettings> Parse(std::string_view text, std::string_view source,
                                                std::string* error);
    // Reads a file; errors as Parse, also logged.
    static std::optional<EmitterSettings> Load(const std::filesystem::path& file);
};

class ParticleSystem : public Component {
public:
    struct Particle {
        Vec2 position;  // world pixels in world space, else the emitter's units
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float rotation = 0;
        float spin = 0;
    };

    ParticleSystem() = default;
    explicit ParticleSystem(EmitterSettings settings) { SetSettings(std::move(settings)); }

    const EmitterSettings& Settings() const { return settings_; }
    void SetSettings(EmitterSettings settings);
    // Seeds this system's generator (otherwise taken from the world's at the first Play).
    void SetSeed(std::uint64_t seed);

    // Starts a new cycle of emission (bursts again); living particles stay.
    // With playOnEnable the system plays by itself in the first frame after
    // each activation, so settings given right after adding it still count.
    void Play();
    void Stop();
    void Clear();
    bool IsPlaying() const { return emitting_; }
    // Emitting, or particles still living.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }

    // One step of `dt` seconds; Update calls it with the scaled frame delta.
    void Simulate(float dt);

    // Steps every `seconds` of scaled time from a timed sequence instead of
    // every frame (0, the default: every frame). Slow ambient effects step a
    // few times a second, so the loop sleeps between steps and the window
    // redraws what moved only at the rate the motion needs.
    float StepInterval() const { return stepInterval_; }
    void SetStepInterval(float seconds);

    void Draw(DrawList& out) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Emit(int count);
    void Refresh();
    Sequence StepRoutine();

    EmitterSettings settings_;
    std::vector<Particle> particles_;
    Random random_;
    bool seeded_ = false;
    bool playPending_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float owed_ = 0;  // fractional particles carried to the next step
    std::size_t nextBurst_ = 0;
    float stepInterval_ = 0;
    SequenceHandle stepping_;
};

}  // namespace torvane
