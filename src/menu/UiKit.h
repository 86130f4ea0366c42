#pragma once
// The pieces the menu and boot screens are built from: boxes placed by
// anchors, pictures, labels that follow the language, buttons with a face, a
// label and a click, and panels that fade. One look for every screen around
// the table: deep teal felt, parchment text, gold trim.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Alignment.h"

namespace torvane {

class Image;
class Label;
class Node;

namespace menu_kit {

inline constexpr Color kFeltTop = Color::Hex(0x1B4350FF);
inline constexpr Color kFeltBottom = Color::Hex(0x050D11FF);
inline constexpr Color kGold = Color::Hex(0xF0C45AFF);
inline constexpr Color kGoldDeep = Color::Hex(0x4A2E08FF);
inline constexpr Color kParchment = Color::Hex(0xEADFC6FF);
inline constexpr Color kInk = Color::Hex(0x2A1A0CFF);
inline constexpr Color kTeal = Color::Hex(0x8FE3EEFF);

// A term key a label shows in the current language (see TermLabel).
struct TermKey {
    std::string_view Key;
};
constexpr TermKey Term(std::string_view key) { return {key}; }

// A child spread between two anchors of its parent, inset by the offsets.
Node& Box(Node& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin = {},
          Vec2 offsetMax = {});
// A child of fixed size centred on an anchor of its parent, moved by `position`.
Node& At(Node& parent, std::string name, Vec2 anchor, Vec2 size, Vec2 position = {});

Image& Picture(Node& node, std::string sprite, Color color = Color::White(), bool takesPresses = false);
// A best-fit label (up to `maxSize`) that follows the language.
Label& Text(Node& node, TermKey term, int maxSize, Color color, Alignment align = Alignment::MiddleCenter,
            bool bold = true);
// A best-fit label whose text the screen writes.
Label& Text(Node& node, std::string text, int maxSize, Color color, Alignment align = Alignment::MiddleCenter,
            bool bold = true);

// A panel the menu shows and hides as a whole: tagged as a panel, faded by
// its Fader, stretched over its parent unless placed again.
Node& Panel(Node& parent, std::string name);
// A dark framed sheet behind a panel's contents.
Node& Sheet(Node& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax);

struct ButtonLook {
    Color Face = kGold;
    Color Ink = kInk;
    std::string Sprite = "ui/button";
    // A picture on the left of the label ("Image" child), or none.
    std::string Icon;
    int TextSize = 54;
};
// A button with its face, its label ("Text" child, or "Label" when
// `labelName` says so) and `onClick`.
Node& MakeButton(Node& parent, std::string name, TermKey label, Vec2 size, std::function<void()> onClick,
                 const ButtonLook& look = {}, const char* labelName = "Text");
Node& MakeButton(Node& parent, std::string name, std::string label, Vec2 size, std::function<void()> onClick,
                 const ButtonLook& look = {}, const char* labelName = "Text");
// Connects another action to a button made elsewhere.
void OnClick(Node& button, std::function<void()> action);

// The felt behind every screen: bands of colour lit from above.
void Felt(Node& parent);

}  // namespace menu_kit
}  // namespace torvane
