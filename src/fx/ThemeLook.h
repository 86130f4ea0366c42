#pragma once
// The current theme's background pictures as the effects below the game read
// them (the scrolling pattern). The theme manager installs the provider;
// without one both are empty and the pattern keeps the pictures it was built with.
#include <functional>
#include <string>

namespace torvane {

struct ThemeLook {
    std::string Base;          // the background's base layer; empty: keep
    std::string ThemeSurface;  // the scrolling pattern's picture; empty: keep

    static inline std::function<ThemeLook()> Provider;
    static ThemeLook Current() { return Provider ? Provider() : ThemeLook{}; }
};

}  // namespace torvane
