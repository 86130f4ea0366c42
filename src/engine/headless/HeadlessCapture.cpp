/*
 * Answers a waiting capture request with a PNG of one flat colour, or with a failure when told to;
 * either way the job is taken, counted and finished.
 */
#include "engine/headless/HeadlessCapture.h"

#include <cmath>
#include <vector>

namespace torvane {

void HeadlessCapture::Deliver(Vec2 screenSize) {
    auto job = TakeJob();
    if (!job) return;
    ++delivered_;
    if (failing_) {
        Finish(*job, false, "capture disabled");
        return;
    }
    // Rounds before multiplying, so 1280 x 720 at factor 2 gives exactly 2560 x 1440; the minimum
    // of 1 keeps an empty screen from producing an image without pixels.
    const int w = std::max(1, static_cast<int>(std::lround(screenSize.x)) * job->SizeFactor);
    const int h = std::max(1, static_cast<int>(std::lround(screenSize.y)) * job->SizeFactor);
    const std::uint32_t c = Fill.ToHex();
    const std::uint8_t px[4] = {static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16),
                                static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = px[i % 4];
    const std::error_code ec = WritePng(job->File, w, h, rgba);
    Finish(*job, !ec, ec.message());
}

}  // namespace torvane
