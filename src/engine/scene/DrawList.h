#pragma once
// What one frame shows, in draw order, as the tree produced it. Backends turn
// it into pixels (SDL) or drop it (headless); nothing here owns any resource.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace torvane {

class Component;

struct DrawItem {
    enum class Kind : std::uint8_t { Picture, Solid, Text };
    Kind kind = Kind::Solid;
    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> corners{};
    Color color{};
    // Picture: resource path such as "icons/exit_icon"; owned by the source component.
    const std::string* picture = nullptr;
    // Nine-slice borders in reference units (left, bottom, right, top); all 0 = stretch.
    std::array<float, 4> slice{};
    // Text: the Label to render; Picture/Solid: the component that asked.
    const Component* source = nullptr;
};

class DrawList {
public:
    void Clear() { items_.clear(); }
    DrawItem& Add(const DrawItem& item) { return items_.emplace_back(item); }
    const std::vector<DrawItem>& Items() const { return items_; }
    std::size_t Size() const { return items_.size(); }

private:
    std::vector<DrawItem> items_;
};

}  // namespace torvane
