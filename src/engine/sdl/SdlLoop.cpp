#include "engine/sdl/SdlLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/sdl/Memory.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlVideo.h"

namespace torvane {

SdlLoop::SdlLoop(SdlVideo& video, FontLibrary& fonts, std::filesystem::path pictureDir)
    : video_(video), renderer_(fonts, pictureDir), capture_(fonts, pictureDir) {
    memory::TuneAllocator();
    // For the benchmarks: what each drawn frame cost, one line in ms per frame.
    if (const char* log = std::getenv("TORVANE_FRAME_LOG"); log && *log) {
        frameLog_ = std::fopen(log, "w");
        if (!frameLog_) Log::Warningf("TORVANE_FRAME_LOG: cannot write {}", log);
    }
}

SdlLoop::~SdlLoop() {
    if (frameLog_) std::fclose(frameLog_);
}

void SdlLoop::GiveBackMemory() {
    renderer_.ReleaseSpare();
    memory::GiveBackFreeMemory();
    trimmedAt_ = stats_.Drawn;
}

void SdlLoop::Resized(World& world) {
    video_.Refresh();
    const Vec2 pixels = video_.PixelSize();
    renderer_.SetTarget(video_.Surface());
    input_.SetSizes(video_.WindowSize(), pixels);
    world.SetScreenSize(pixels);
    forceDraw_ = true;
}

bool SdlLoop::HandleWindowEvent(const SDL_Event& e, World& world) {
    if (e.type == SDL_QUIT) {
        quit_ = true;
        return true;
    }
    if (e.type != SDL_WINDOWEVENT) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: Resized(world); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: world.FocusChanged.Emit(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: world.FocusChanged.Emit(false); break;
        case SDL_WINDOWEVENT_MINIMIZED: world.ApplicationPaused.Emit(true); break;
        case SDL_WINDOWEVENT_RESTORED: world.ApplicationPaused.Emit(false); break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The surface still holds the frame; the display only lost its copy.
            presentAll_ = true;
            break;
        default: break;
    }
    return true;
}

bool SdlLoop::NeedsDraw(const World& world) const {
    // Pictures still on their way are drawn as soon as they arrive, and what
    // was drawn at a stepped size while it grew is drawn at its own once it
    // has stopped.
    const auto& drawn = renderer_.GetStats();
    return forceDraw_ || presentAll_ || world.Revision() != drawnRevision_ || drawn.Pending > 0 || drawn.Stepped > 0;
}

bool SdlLoop::Draw(World& world) {
    if (!video_.Ok()) return false;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto t0 = SDL_GetPerformanceCounter();
    world.Draw(list_);
    const auto& rects = renderer_.Render(list_);
    const auto t1 = SDL_GetPerformanceCounter();
    if (presentAll_)
        video_.Present({});
    else if (!rects.empty())
        video_.Present(rects);
    lastRenderMs_ = static_cast<double>(t1 - t0) / freq * 1e3;
    lastPresentMs_ = static_cast<double>(SDL_GetPerformanceCounter() - t1) / freq * 1e3;
    presentAll_ = false;
    drawnRevision_ = world.Revision();
    forceDraw_ = false;
    const Vec2 px = video_.PixelSize();
    double area = 0;
    for (const auto& r : rects) area += static_cast<double>(r.w) * r.h;
    lastDamageShare_ = px.x > 0 && px.y > 0 ? area / (static_cast<double>(px.x) * px.y) : 1;
    ++stats_.Drawn;
    return true;
}

void SdlLoop::Settle(World& world) {
    // Frames before it were stepped without drawing, so to the renderer a
    // screen at rest has just moved: drawn again until it shows what a window
    // left at rest would (the world is not touched).
    renderer_.WaitForPictures = true;
    for (int i = 0; i < 3; ++i) {
        const auto& drawn = renderer_.GetStats();
        if (drawn.StandIns == 0 && drawn.Stepped == 0) break;
        Draw(world);
    }
    renderer_.WaitForPictures = false;
}

int SdlLoop::Run(World& world, const Options& options) {
    quit_ = false;
    Resized(world);
    const bool scripted = options.Frames > 0;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
    double last = now();
    long scriptedFrames = 0;
    std::vector<SDL_Event> events;

    while (!quit_) {
        events.clear();
        SDL_Event e;
        bool indefinite = false;
        double planned = 0;
        if (!scripted) {
            const auto wake = world.SecondsUntilWake();
            const bool dirty = NeedsDraw(world);
            if (!wake && !dirty) {
                indefinite = true;
            } else {
                const bool ambient = now() - lastInput_ > options.InputGraceSeconds &&
                                     lastDamageShare_ <= options.AmbientShare;
                const double gap = 1.0 / std::max(1.0, ambient ? options.AmbientFps : options.MaxFps);
                planned = std::max(gap, dirty ? 0.0 : wake.value_or(0.0));
                // The first frame goes up as soon as the window is there.
                if (!firstFrameDone_) planned = 0;
            }
            if (indefinite) {
                // Nothing moves: sleep until the player or the system does something,
                // holding only the memory a still screen needs.
                if (stats_.Drawn != trimmedAt_) GiveBackMemory();
                ++stats_.Waits;
                if (SDL_WaitEvent(&e)) events.push_back(e);
            } else {
                const double deadline = last + planned;
                for (;;) {
                    const double remain = deadline - now();
                    if (remain <= 0) break;
                    if (!SDL_WaitEventTimeout(&e, std::max(1, static_cast<int>(std::ceil(remain * 1000.0))))) break;
                    events.push_back(e);
                    // A press or a key is answered at once; pointer motion waits for the frame.
                    if (e.type != SDL_MOUSEMOTION && e.type != SDL_FINGERMOTION) break;
                }
            }
        }
        while (SDL_PollEvent(&e)) events.push_back(e);

        const double t = now();
        float dt = options.FixedDelta;
        if (!scripted) {
            dt = static_cast<float>(t - last);
            // A stall (a dragged window, a slow disk) must not fling animations:
            // past what the loop meant to wait, at most a quarter second counts.
            if (!indefinite) dt = std::min(dt, static_cast<float>(planned + 0.25));
        }
        last = t;

        // Frames stepped outside the loop since its last (the script driver's, undrawn).
        const bool skipped = world.GetClock().UnscaledTime() != loopTime_;
        world.Advance(dt);
        for (const SDL_Event& ev : events) {
            if (HandleWindowEvent(ev, world)) continue;
            if (auto in = input_.Translate(ev)) {
                lastInput_ = t;
                world.Dispatch(*in);
            }
        }
        world.Update();
        const bool drawn = NeedsDraw(world) && Draw(world);
        if (drawn && scripted && skipped && scriptedFrames + 1 >= options.Frames) Settle(world);
        loopTime_ = world.GetClock().UnscaledTime();
        if (capture_.Pending()) capture_.Deliver(video_, renderer_, list_);
        world.EndFrame();
        ++stats_.Frames;
        if (frameLog_ && drawn) {
            const double wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            const double pictures = renderer_.Pictures().MainSeconds(), texts = renderer_.Texts().MainSeconds();
            std::fprintf(frameLog_, "%.3f %.3f %.3f %.3f %.6f %llu %llu %llu %.3f %.3f\n", (now() - t) * 1e3, lastRenderMs_,
                         lastPresentMs_, lastDamageShare_, wall, static_cast<unsigned long long>(renderer_.GetStats().Pending),
                         static_cast<unsigned long long>(renderer_.Pictures().Loads()),
                         static_cast<unsigned long long>(renderer_.Texts().Composed()), (pictures - loggedPictures_) * 1e3,
                         (texts - loggedTexts_) * 1e3);
            loggedPictures_ = pictures;
            loggedTexts_ = texts;
        }
        // A new scene: what the old one freed goes back to the system.
        if (world.SceneCount() != scene_) {
            if (scene_) GiveBackMemory();
            scene_ = world.SceneCount();
        }

        if (!firstFrameDone_) {
            firstFrameDone_ = true;
            if (AfterFirstFrame) AfterFirstFrame();
        }
        if (scripted && ++scriptedFrames >= options.Frames) break;
    }

    if (scripted && options.Screenshot) {
        std::string error;
        if (!SdlScreenCapture::SaveWindow(video_, *options.Screenshot, error)) {
            Log::Errorf("Screenshot {} could not be written: {}", options.Screenshot->string(), error);
            return 1;
        }
        Log::Infof("Screenshot written to {}", options.Screenshot->string());
    }
    return 0;
}

}  // namespace torvane
