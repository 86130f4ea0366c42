/*
 * Turns a waiting capture request into a PNG on disk. Deliver takes the job and Render carries it
 * out, either from the window's own surface or from a temporary, larger one that the frame is
 * drawn onto again. Both paths end in the same write-then-rename helper, and a failure comes back
 * as text in the error string.
 */
#include "engine/sdl/SdlScreenCapture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlVideo.h"

namespace torvane {

namespace fs = std::filesystem;

namespace {

// Writes beside the target and renames over it: a reader never sees half a file.
bool SaveSurface(SDL_Surface* surface, const fs::path& file, std::string& error) {
    fs::path part = file;
    part += ".part";
    if (IMG_SavePNG(surface, part.string().c_str()) != 0) {
        error = IMG_GetError();
        std::error_code ec;
        fs::remove(part, ec);
        return false;
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) {
        // The message is read before the remove, which overwrites ec with its own result.
        error = ec.message();
        fs::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace

bool SdlScreenCapture::SaveWindow(SdlVideo& video, const fs::path& file, std::string& error) {
    if (!video.Surface()) {
        error = "the window cannot be drawn";
        return false;
    }
    return SaveSurface(video.Surface(), file, error);
}

bool SdlScreenCapture::Render(SdlVideo& video, SdlRenderer& renderer, const DrawList& frame, const Job& job,
                              std::string& error) {
    if (job.SizeFactor == 1) return SaveWindow(video, job.File, error);
    // A 1280x720 drawable at factor 2 gives a 2560x1440 surface.
    const Vec2 size = video.PixelSize() * static_cast<float>(job.SizeFactor);
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y), 32, SDL_PIXELFORMAT_RGB888);
    if (!target) {
        error = SDL_GetError();
        return false;
    }
    {
        // This renderer lives only in this block, so it is gone before the surface it draws on is
        // freed.
        SdlRenderer big(fonts_, pictureDir_);
        big.Background = renderer.Background;
        big.SetTarget(target, static_cast<float>(job.SizeFactor));
        big.Render(frame);
    }
    const bool ok = SaveSurface(target, job.File, error);
    SDL_FreeSurface(target);
    return ok;
}

void SdlScreenCapture::Deliver(SdlVideo& video, SdlRenderer& renderer, const DrawList& frame) {
    auto job = TakeJob();
    if (!job) return;
    std::string error;
    const bool ok = Render(video, renderer, frame, *job, error);
    // A job once taken is finished on failure too, with the reason in error.
    Finish(*job, ok, error);
}

}  // namespace torvane
