#pragma once
// Input as the game sees it, already mapped by the backend: pointer positions
// in world pixels (origin lower-left, y up), Escape / Android back as Key::Back.
#include <cstdint>

#include "engine/core/Math.h"

namespace torvane {

enum class Key : std::uint8_t { None, Back, Enter, Space, Tab, Left, Right, Up, Down, F12, Other };

struct InputEvent {
    enum class Type : std::uint8_t { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp };
    Type type = Type::PointerMove;
    Vec2 position{};
    Key key = Key::None;
    bool shift = false;
    int pointerId = 0;
};

}  // namespace torvane
