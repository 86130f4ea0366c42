// torvane: the game. Reads the command line, sets up the game's world and
// services, opens the window and runs the frame loop until the player quits.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <SDL.h>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/Driver.h"
#include "engine/headless/HeadlessAudio.h"
#include "engine/headless/HeadlessCapture.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlScreenCapture.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlLoop.h"
#include "engine/sdl/SdlTextMeasurer.h"
#include "engine/sdl/SdlVideo.h"

namespace {

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "torvane: %s\n", message.c_str());
    return code;
}

// The driver over the real window: frames between a command's first and last
// are stepped without drawing (drawing changes nothing), the last is a full
// frame of the loop, drawn and presented.
class WindowSurface : public torvane::DriveSurface {
public:
    WindowSurface(torvane::SdlLoop& loop, torvane::SdlVideo& video) : loop_(loop), video_(video) {}

    void Frame(torvane::World& world, float delta, std::span<const torvane::InputEvent> input,
               bool present) override {
        if (!present) {
            world.Advance(delta);
            for (const auto& e : input) world.Dispatch(e);
            world.Update();
            world.EndFrame();
            return;
        }
        for (const auto& e : input) world.Dispatch(e);
        torvane::SdlLoop::Options one;
        one.Frames = 1;
        one.FixedDelta = delta;
        loop_.Run(world, one);
    }
    bool Resize(torvane::World& world, int width, int height, std::string& error) override {
        if (!video_.SetWindowSize(width, height)) {
            const auto now = video_.WindowSize();
            error = fmt::format("the window stayed {}x{}", static_cast<int>(now.x), static_cast<int>(now.y));
            return false;
        }
        world.SetScreenSize(video_.PixelSize());
        return true;
    }
    bool Shot(torvane::World&, const std::filesystem::path& file, std::string& error) override {
        return torvane::SdlScreenCapture::SaveWindow(video_, file, error);
    }

private:
    torvane::SdlLoop& loop_;
    torvane::SdlVideo& video_;
};

// Closing the window ends a drive too (the loop's own frame swallows the event).
int StopOnQuit(void* driver, SDL_Event* e) {
    if (e->type == SDL_QUIT) static_cast<torvane::Driver*>(driver)->Stop();
    return 1;
}

int Drive(torvane::App& app, torvane::DriveSurface& surface, const std::filesystem::path& script, bool window) {
    using namespace torvane;
    std::ifstream file;
    if (script != "-") {
        file.open(script);
        if (!file) return Fail(fmt::format("--drive: cannot read '{}'", script.string()), 2);
    }
    Driver driver(app.GetWorld(), surface, std::cout, std::cerr);
    app.Quit = [&driver] { driver.Stop(); };
    if (window) SDL_AddEventWatch(StopOnQuit, &driver);
    driver.Begin();
    const int code = driver.Run(script == "-" ? std::cin : file);
    if (window) SDL_DelEventWatch(StopOnQuit, &driver);
    return code;
}

int RunHeadless(const torvane::CommandLineOptions& options) {
    using namespace torvane;
    std::string error;
    HeadlessAudio audio;
    HeadlessCapture capture;
    App app(options);
    if (int code = app.Init(error)) return Fail(error, code);
    app.WriteFilesOffTheFrame();
    const WindowSize size = options.Window.value_or(WindowSize{});
    app.GetWorld().SetScreenSize({static_cast<float>(size.Width), static_cast<float>(size.Height)});
    app.AttachBackend({&audio, &capture, nullptr});
    if (int code = app.Start(error)) return Fail(error, code);
    HeadlessSurface surface;
    return Drive(app, surface, *options.Drive, false);
}

int Run(const torvane::CommandLineOptions& options) {
    using namespace torvane;
    std::string error;
    // The devices outlive the app: its singletons stop their sounds on the way out.
    FontLibrary fonts;
    SdlTextMeasurer measurer(fonts);
    SdlAudio audio;
    // Settings, texts and folders first: a bad value stops us before any window shows.
    App app(options);
    if (options.ListScreens) {
        for (const auto& name : app.Scenes().Names()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (int code = app.Init(error)) return Fail(error, code);
    app.WriteFilesOffTheFrame();

    // A player's run opens the window as the last one closed it; a script, a
    // fixed number of frames or a size on the command line get exactly what
    // they ask for.
    const bool remembers = !options.Drive && options.Frames == 0 && !options.Screenshot;
    SdlVideo::Options window;
    if (const auto kept = remembers ? app.RememberedWindow() : std::nullopt) {
        window.Rect = kept->Rect;
        window.Fullscreen = kept->Fullscreen;
    }
    if (options.Window) {
        window.Rect.reset();
        window.Width = options.Window->Width;
        window.Height = options.Window->Height;
        window.Fullscreen = false;
    }
    window.Fullscreen = window.Fullscreen || options.Fullscreen;
    auto video = SdlVideo::Open(window, error);
    if (!video) return Fail(error, 1);

    SdlLoop loop(*video, fonts, app.AssetDir() / "pictures");
    app.AttachBackend({&audio, &loop.Capture(), &measurer});
    app.GetWorld().GetServices().display = video.get();
    app.Quit = [&loop] { loop.RequestQuit(); };
    if (int code = app.Start(error)) return Fail(error, code);

    if (options.Drive) {
        WindowSurface surface(loop, *video);
        return Drive(app, surface, *options.Drive, true);
    }

    SdlLoop::Options run;
    run.Frames = options.Frames;
    run.Screenshot = options.Screenshot;
    const int code = loop.Run(app.GetWorld(), run);
    if (remembers) app.RememberWindow(video->Placement());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = torvane::ParseCommandLine(argc, argv);
    if (!parsed.Options) {
        std::fputs(parsed.Output.c_str(), parsed.ExitCode == 0 ? stdout : stderr);
        return parsed.ExitCode;
    }
    const int code = parsed.Options->Headless ? RunHeadless(*parsed.Options) : Run(*parsed.Options);
    torvane::SdlVideo::Shutdown();
    return code;
}
