#pragma once
// A headless world for the effect tests: elements under the scene root, and
// frames stepped at a fixed delta. The default delta is a power of two so that
// elapsed times add up exactly and "after 0.25 s" means a whole frame count.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane::testing {

inline constexpr float kFrame = 0.0625f;

// A plain tinted component, standing in for an Image or a Label.
class Swatch : public Graphic {};

struct FxWorld : ::testing::Test {
    World world;

    Node& Element(const std::string& name, Node* parent = nullptr) {
        return (parent ? *parent : world.SceneRoot()).CreateChild(name);
    }
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }
    // Frames until `seconds` of game time have passed at the default delta.
    void Run(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
};

}  // namespace torvane::testing
