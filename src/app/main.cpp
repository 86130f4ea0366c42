// torvane: the game. Reads the command line, sets up the game's world and
// services, opens the window and runs the frame loop until the player quits.
#include <cstdio>
#include <string>

#include "app/App.h"
#include "app/CommandLine.h"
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

    SdlVideo::Options window;
    if (options.Window) {
        window.Width = options.Window->Width;
        window.Height = options.Window->Height;
    }
    window.Fullscreen = options.Fullscreen;
    auto video = SdlVideo::Open(window, error);
    if (!video) return Fail(error, 1);

    SdlLoop loop(*video, fonts, app.AssetDir() / "pictures");
    app.AttachBackend({&audio, &loop.Capture(), &measurer});
    app.Quit = [&loop] { loop.RequestQuit(); };
    if (int code = app.Start(error)) return Fail(error, code);

    SdlLoop::Options run;
    run.Frames = options.Frames;
    run.Screenshot = options.Screenshot;
    return loop.Run(app.GetWorld(), run);
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = torvane::ParseCommandLine(argc, argv);
    if (!parsed.Options) {
        std::fputs(parsed.Output.c_str(), parsed.ExitCode == 0 ? stdout : stderr);
        return parsed.ExitCode;
    }
    const int code = Run(*parsed.Options);
    torvane::SdlVideo::Shutdown();
    return code;
}
