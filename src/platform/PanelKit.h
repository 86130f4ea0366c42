#pragma once
// The few element makers the platform's overlays share (the achievements and
// leaderboard panel, the video panel, the unlock and share notices), in the
// game's own look: the navy panel, parchment and gold type, the theme's
// accent on buttons. Overlays sit on the persistent root, over any screen.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Alignment.h"

namespace torvane {

class Label;
class Node;
class World;

namespace panel_kit {

inline constexpr Color Parchment = Color::Hex(0xF3E6C8FF);
inline constexpr Color Gold = Color::Hex(0xF0C45AFF);
inline constexpr Color Ink = Color::Hex(0x2A1A0CFF);
inline constexpr Color Muted = Color::Hex(0x8C97A8FF);
inline constexpr Color Backdrop = Color::Hex(0x040C10C8);

// The world's texts: a term's text, or its key where there are no texts.
struct Texts {
    const World* world = nullptr;
    std::string Term(std::string_view key) const;
    template <typename... Args>
    std::string Format(std::string_view key, const Args&... args) const;
};

// A full-screen overlay root under the persistent root: its own canvas
// (1920 x 1080 reference) and a dim that takes every pointer press.
Node& Overlay(World& world, const std::string& name, bool dim = true);
Node& Box(Node& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin = {},
          Vec2 offsetMax = {});
void Panel(Node& node);
Label& Text(Node& node, std::string text, int maxSize, Color color, Alignment align = Alignment::MiddleCenter,
            bool bold = true);
// A button with a label, tinted `color`, calling `action` when pressed.
Node& Button(Node& parent, const std::string& name, const std::string& text, Color color, Vec2 size,
             std::function<void()> action, int labelSize = 44);
void Icon(Node& node, const std::string& sprite, Color color);
// "2026-12-24" from an ISO-8601 time; empty stays empty.
std::string DateOf(std::string_view isoTime);

}  // namespace panel_kit
}  // namespace torvane

#include "engine/services/Localization.h"
#include "engine/scene/World.h"

template <typename... Args>
std::string torvane::panel_kit::Texts::Format(std::string_view key, const Args&... args) const {
    const Localization* loc = world ? world->GetServices().localization : nullptr;
    return loc ? loc->Format(key, args...) : std::string(key);
}
