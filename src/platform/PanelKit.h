#pragma once
// What the platform's overlays (the achievements and leaderboard panel, the
// video panel, the unlock and share notices) add to the menu's kit: an
// overlay root over any screen, the navy panel behind its contents, buttons
// tinted by the theme, the world's texts. Boxes, labels and pictures are the
// menu kit's own, so every screen keeps one look.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Alignment.h"
#include "menu/UiKit.h"

namespace torvane {

class Label;
class Node;
class World;

namespace panel_kit {

using menu_kit::Box;
using menu_kit::Text;

inline constexpr Color Parchment = menu_kit::kParchment;
inline constexpr Color Gold = menu_kit::kGold;
inline constexpr Color Ink = menu_kit::kInk;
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
// The navy panel picture on `node`, taking the presses that land on it.
void Panel(Node& node);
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
