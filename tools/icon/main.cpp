// Rasterises the game's icon for installation: the SVG at each size asked,
// into <out>/<N>x<N>/torvane.png. A build step, not part of the game, so it
// talks to SDL_image directly.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Sizes are handled in order and the first failure ends the run, so icons written for earlier
// sizes stay on disk.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: torvane-icon SVG OUTDIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[2];
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // atoi gives 0 for a word such as "big", so this one test refuses text as well as zero and
        // negatives.
        if (size <= 0 || size > 4096) {
            std::fprintf(stderr, "torvane-icon: %s is not a size\n", argv[i]);
            return 2;
        }
        // Opened afresh for each size, so each icon is drawn from the vector picture and not
        // scaled from another; the loader leaves the stream open.
        SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
        SDL_Surface* picture = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
        if (in) SDL_RWclose(in);
        if (!picture) {
            std::fprintf(stderr, "torvane-icon: cannot read %s: %s\n", argv[1], SDL_GetError());
            return 1;
        }
        const std::filesystem::path folder = out / (std::to_string(size) + "x" + std::to_string(size));
        // ec is not read: a folder that could not be made shows up as a failed save below.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::string file = (folder / "torvane.png").string();
        const int saved = IMG_SavePNG(picture, file.c_str());
        SDL_FreeSurface(picture);
        if (saved != 0) {
            std::fprintf(stderr, "torvane-icon: cannot write %s: %s\n", file.c_str(), SDL_GetError());
            return 1;
        }
    }
    return 0;
}
