/*
 * Reports no text style for any draw item.
 */
#include "engine/sdl/SdlRenderer.h"

namespace torvane {

// The caller's TextStyle is left unchanged.
bool DescribeText(const DrawItem&, TextStyle&) { return false; }

}  // namespace torvane
