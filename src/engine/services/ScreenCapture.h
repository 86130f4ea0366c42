#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "engine/core/Signal.h"

namespace torvane {

// Screen capture into a PNG file, the way the share buttons ask for it: a
// request now, the file after the next frame has been drawn. The backend owns
// the one instance (the SDL window re-renders the frame at the size asked for;
// the headless backend writes a flat picture of the right size) and the game
// reaches it through Services::capture. Requests and deliveries happen on the
// game thread; nothing throws.
class ScreenCapture {
public:
    static constexpr int kMaxSizeFactor = 4;

    struct Job {
        std::filesystem::path File;
        int SizeFactor = 1;
    };

    virtual ~ScreenCapture() = default;

    // Asks for the next drawn frame to be written to `file` as a PNG,
    // `sizeFactor` times the screen size in each direction. The file is
    // replaced whole (written beside it and renamed), so a reader never sees a
    // partial picture. A second request before that frame replaces the first.
    // Returns false, with one log line, when the request is refused: an empty
    // path, a folder that does not exist, or a factor outside 1..kMaxSizeFactor.
    bool Request(const std::filesystem::path& file, int sizeFactor = 1);
    bool Pending() const { return pending_.has_value(); }

    // Raised after each delivery with the file and whether it was written.
    Signal<const std::filesystem::path&, bool> Captured;

protected:
    // For the backend, after it drew a frame: the waiting request, if any.
    std::optional<Job> TakeJob();
    // Logs the outcome and raises Captured.
    void Finish(const Job& job, bool written, const std::string& error = {});

private:
    std::optional<Job> pending_;
};

// Encodes 8-bit RGBA pixels (rows top to bottom, `width * 4` bytes each) as a
// PNG. The encoder only folds runs of equal bytes, which is all flat test
// pictures need; real frames go through the backend's own PNG writer.
std::string EncodePng(int width, int height, std::span<const std::uint8_t> rgba);

// Writes `EncodePng` output to `file` atomically.
std::error_code WritePng(const std::filesystem::path& file, int width, int height,
                         std::span<const std::uint8_t> rgba);

}  // namespace torvane
