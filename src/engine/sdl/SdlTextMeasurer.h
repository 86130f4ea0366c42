#pragma once
#include "engine/scene/TextMeasurer.h"
#include "engine/sdl/FontLibrary.h"

namespace torvane {

// Measures text with the same fonts the renderer draws with, for the labels'
// word wrap and best fit. Sizes are in the label's units, which the screen
// scales to pixels; with subpixel positioning the font's advances scale
// linearly, so what is measured here fits what is drawn. Without fonts it falls
// back to the headless approximation, so layout still works. Made by main()
// beside the window and handed to the world's services.
class SdlTextMeasurer final : public TextMeasurer {
public:
    explicit SdlTextMeasurer(FontLibrary& fonts) : fonts_(fonts) {}

    float Width(std::string_view text, int size, bool bold) const override;
    float LineHeight(int size, bool bold) const override;

private:
    FontLibrary& fonts_;
};

}  // namespace torvane
