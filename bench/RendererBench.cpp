// What a frame of the real game screen costs through the CPU renderer, at
// 1280 x 720 and 1920 x 1080: the cold first frame, a settled screen, a full
// redraw (in bands on several threads, and on one), a beat of the theme's
// scrolling pattern, a lost comparison's shake, a coin flying to the counter
// and the results panel opening. Each iteration is one whole frame (update,
// draw into the list, render into an offscreen 32-bit surface, end of frame), timed by
// hand; the median and the 99th percentile of the frames are reported beside
// the mean. Needs a font (fonts-dejavu) but no display; bench/renderer.sh
// runs it under Xvfb with the play benchmark beside the bare SDL window.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/headless/HeadlessAudio.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlTextMeasurer.h"
#include "fx/AmbientClock.h"
#include "fx/AnimatedTexture.h"
#include "game/CameraShake.h"
#include "scene/CalloutHost.h"
#include "scene/GameManager.h"

namespace {

using namespace torvane;
using Clock = std::chrono::steady_clock;

// The game screen of a Hardcore game with a fixed seed, drawn by our renderer
// into an offscreen surface of the given size.
class GameScreen {
public:
    GameScreen(int width, int height) : measurer_(fonts_) {
        dir_ = std::filesystem::temp_directory_path() / ("torvane-bench-renderer-" + std::to_string(width));
        CommandLineOptions options;
        options.DataDir = dir_;
        options.Seed = 7;
        options.Mode = GameControl::GameMode::Hardcore;
        app_ = std::make_unique<App>(options);
        std::string error;
        if (app_->Init(error) != 0) throw std::runtime_error(error);
        app_->AttachBackend({&audio_, nullptr, &measurer_});
        if (app_->Start(error) != 0) throw std::runtime_error(error);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        renderer_ = std::make_unique<SdlRenderer>(fonts_, app_->AssetDir() / "pictures");
        renderer_->SetTarget(surface_);
        app_->GetWorld().SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    }
    ~GameScreen() {
        renderer_.reset();
        app_.reset();
        SDL_FreeSurface(surface_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // One frame as the window's loop runs it; returns its cost in seconds.
    double Frame(float dt = 1.0f / 60.0f) {
        World& world = app_->GetWorld();
        const auto t0 = Clock::now();
        world.Advance(dt);
        world.Update();
        world.Draw(list_);
        damage_ = renderer_->Render(list_);
        world.EndFrame();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
    void Settle(int frames = 240) {
        for (int i = 0; i < frames; ++i) Frame();
    }

    // With TORVANE_BENCH_SHOTS=DIR, writes what the surface shows as DIR/NAME-WxH.png.
    void Shot(const std::string& name) const {
        const char* dir = std::getenv("TORVANE_BENCH_SHOTS");
        if (!dir || !*dir) return;
        const auto file = std::filesystem::path(dir) / fmt::format("{}-{}x{}.png", name, surface_->w, surface_->h);
        IMG_SavePNG(surface_, file.string().c_str());
    }

    World& GetWorld() { return app_->GetWorld(); }
    // What the last frame redrew.
    const std::vector<SDL_Rect>& LastDamage() const { return damage_; }
    SdlRenderer& Renderer() { return *renderer_; }
    Node* Find(const std::string& path) {
        Node& root = GetWorld().SceneRoot();
        return root.Name() == path ? &root : root.FindDescendant(path);
    }

private:
    std::filesystem::path dir_;
    FontLibrary fonts_;
    SdlTextMeasurer measurer_;
    HeadlessAudio audio_;
    std::unique_ptr<App> app_;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    DrawList list_;
    std::vector<SDL_Rect> damage_;
};

// Frame times in, median and 99th percentile out, as counters in milliseconds.
void Report(benchmark::State& state, std::vector<double> seconds) {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    auto at = [&](double q) { return seconds[std::min(seconds.size() - 1, static_cast<std::size_t>(q * seconds.size()))]; };
    state.counters["median_ms"] = at(0.5) * 1e3;
    state.counters["p99_ms"] = at(0.99) * 1e3;
    state.counters["max_ms"] = seconds.back() * 1e3;
}

// Times one frame per iteration, `before` (untimed) given the frame's number
// first, and reports the frames' median and p99.
template <typename Before>
void TimeFrames(benchmark::State& state, GameScreen& screen, Before before) {
    std::vector<double> times;
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        before(frame++);
        state.ResumeTiming();
        const double t = screen.Frame();
        state.SetIterationTime(t);
        times.push_back(t);
    }
    Report(state, times);
}

int Width(const benchmark::State& s) { return static_cast<int>(s.range(0)); }
int Height(const benchmark::State& s) { return static_cast<int>(s.range(1)); }

void ColdFirstFrame(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<GameScreen>(Width(state), Height(state));
        state.ResumeTiming();
        const double t = screen->Frame();
        state.SetIterationTime(t);
        times.push_back(t);
        state.PauseTiming();
        screen->Shot("first-frame");
        for (int i = 0; i < 6; ++i) screen->Frame();
        screen->Shot("first-frame+6");
        screen.reset();
        state.ResumeTiming();
    }
    Report(state, times);
}

void Settled(benchmark::State& state) {
    GameScreen screen(Width(state), Height(state));
    screen.Settle();
    screen.Shot("settled");
    state.counters["pictures_mb"] = static_cast<double>(screen.Renderer().Pictures().Bytes()) / (1 << 20);
    state.counters["texts_mb"] = static_cast<double>(screen.Renderer().Texts().Bytes()) / (1 << 20);
    TimeFrames(state, screen, [](int) {});
}

void FullRedraw(benchmark::State& state) {
    GameScreen screen(Width(state), Height(state));
    screen.Settle();
    TimeFrames(state, screen, [&](int) { screen.Renderer().Invalidate(); });
    state.counters["backdrop_items"] = static_cast<double>(screen.Renderer().BackdropItems());
    state.counters["threads"] = screen.Renderer().Threads;
}

// The same on one thread: what drawing in bands on several buys here.
void FullRedrawOneBand(benchmark::State& state) {
    GameScreen screen(Width(state), Height(state));
    screen.Renderer().Threads = 1;
    screen.Settle();
    TimeFrames(state, screen, [&](int) { screen.Renderer().Invalidate(); });
    state.counters["threads"] = 1;
}

// A settled screen whose only motion is the theme's scrolling pattern: each
// timed frame is the one the ambient beat falls in (the frames between beats
// draw nothing and are not counted). `changed_share` is the part of the
// window a beat redraws.
void PatternBeat(benchmark::State& state) {
    GameScreen screen(Width(state), Height(state));
    screen.Settle();
    Node* pattern = screen.Find("Pattern");
    AnimatedTexture* scroll = pattern ? pattern->GetComponent<AnimatedTexture>() : nullptr;
    if (!scroll || !scroll->IsOn()) {
        state.SkipWithError("no scrolling pattern on the game screen");
        return;
    }
    const torvane::Clock& clock = screen.GetWorld().GetClock();
    double changed = 0;
    int frames = 0;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        // Up to just before the next beat, untimed; the timed frame crosses it.
        const float gap = SecondsToNextBeat(clock.Time());
        if (gap > 0.002f) screen.Frame(gap - 0.001f);
        state.ResumeTiming();
        const double t = screen.Frame(0.002f);
        state.SetIterationTime(t);
        times.push_back(t);
        state.PauseTiming();
        double area = 0;
        for (const SDL_Rect& r : screen.LastDamage()) area += static_cast<double>(r.w) * r.h;
        changed += area / (static_cast<double>(Width(state)) * Height(state));
        ++frames;
        if (frames == 1) screen.Shot("pattern-beat");
        state.ResumeTiming();
    }
    Report(state, times);
    state.counters["changed_share"] = frames ? changed / frames : 0;
}

// A lost comparison's shake (decay 1, intensity 10: ten frames), again and
// again; only the frames while the view is away from home are counted.
void Shake(benchmark::State& state) {
    GameScreen screen(Width(state), Height(state));
    screen.Settle();
    Node* cam = screen.Find("GUI Camera");
    CameraShake* shake = cam ? cam->GetComponent<CameraShake>() : nullptr;
    if (!shake) {
        state.SkipWithError("no camera shake on the game screen");
        return;
    }
    TimeFrames(state, screen, [&](int frame) {
        if (frame == 3) screen.Shot("shake");
        if (shake->_intensity > 0) return;
        screen.Settle(5);
        shake->Shake(1, 10);
    });
}

// Coins flying from a pile to the counter (a pile's coin bonus), one after
// another; every frame of the flights counts.
void CoinsFlying(benchmark::State& state) {
    GameScreen screen(Width(state), Height(state));
    screen.Settle();
    Node* hostNode = screen.Find("CalloutHost");
    CalloutHost* host = hostNode ? hostNode->GetComponent<CalloutHost>() : nullptr;
    Node* pile = screen.Find("Pile1");
    if (!host || !pile) {
        state.SkipWithError("no callout host or pile on the game screen");
        return;
    }
    const auto backdrops = screen.Renderer().GetStats().Backdrops;
    TimeFrames(state, screen, [&](int frame) {
        if (frame % 30 == 0) host->GiveCoinToBank(*pile, 5);
    });
    state.counters["backdrops"] = static_cast<double>(screen.Renderer().GetStats().Backdrops - backdrops);
}

// The results panel sliding in over the table, then away, again and again.
void ResultsPanelOpening(benchmark::State& state) {
    GameScreen screen(Width(state), Height(state));
    screen.Settle();
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        state.SkipWithError("no game manager");
        return;
    }
    TimeFrames(state, screen, [&](int frame) {
        if (frame % 120 == 0) gm->ShowEndGameScreen();
        if (frame % 120 == 90) gm->HideEndGameScreen();
    });
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1280, 720})->Args({1920, 1080})->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(ColdFirstFrame)->Apply(Sizes)->Iterations(5);
BENCHMARK(Settled)->Apply(Sizes)->Iterations(300);
BENCHMARK(FullRedraw)->Apply(Sizes)->Iterations(100);
BENCHMARK(FullRedrawOneBand)->Apply(Sizes)->Iterations(100);
BENCHMARK(PatternBeat)->Apply(Sizes)->Iterations(200);
BENCHMARK(Shake)->Apply(Sizes)->Iterations(200);
BENCHMARK(CoinsFlying)->Apply(Sizes)->Iterations(300);
BENCHMARK(ResultsPanelOpening)->Apply(Sizes)->Iterations(360);

}  // namespace
