#include "engine/sdl/SdlTextMeasurer.h"

namespace torvane {

namespace {

// Every size is measured at this one and scaled: the fonts use subpixel
// positioning, so advances grow linearly with the size, and two open fonts
// serve every measurement.
constexpr int kMeasureSize = 64;

}  // namespace

float SdlTextMeasurer::Width(std::string_view text, int size, bool bold) const {
    if (size <= 0 || text.empty()) return 0;
    if (!fonts_.Available()) return ApproxTextMeasurer::Shared().Width(text, size, bold);
    const auto face = bold ? FontLibrary::Face::Bold : FontLibrary::Face::Regular;
    return static_cast<float>(fonts_.Width(face, kMeasureSize, text)) * static_cast<float>(size) / kMeasureSize;
}

float SdlTextMeasurer::LineHeight(int size, bool bold) const {
    if (size <= 0) return 0;
    if (!fonts_.Available()) return ApproxTextMeasurer::Shared().LineHeight(size, bold);
    const auto face = bold ? FontLibrary::Face::Bold : FontLibrary::Face::Regular;
    return static_cast<float>(fonts_.LineSkip(face, kMeasureSize)) * static_cast<float>(size) / kMeasureSize;
}

}  // namespace torvane
