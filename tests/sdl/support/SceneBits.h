#pragma once
// Small scenes for the tests that draw.
#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane::testing {

// A child whose rectangle is `r` from its parent's lower left corner (in
// world pixels, when the parent covers the screen).
inline Node& PlaceBox(Node& parent, const std::string& name, Rect r) {
    Node& n = parent.CreateChild(name);
    n.Rect().SetAnchors({0, 0}, {0, 0});
    n.Rect().SetPivot({0, 0});
    n.Rect().SetSizeDelta(r.Size());
    n.Rect().SetAnchoredPosition(r.Min());
    return n;
}

inline Node& PlaceBox(World& world, const std::string& name, Rect r) { return PlaceBox(world.SceneRoot(), name, r); }

// A picture (or, without one, a solid) of colour `c` at `r`.
inline Image& AddImage(Node& parent, const std::string& name, Rect r, Color c, std::string sprite = {}) {
    auto& image = PlaceBox(parent, name, r).AddComponent<Image>();
    image.SetColor(c);
    if (!sprite.empty()) image.SetSprite(std::move(sprite));
    return image;
}

// The game screen's "GUI Camera" over the whole screen, clearing to a dark
// blue, and a canvas of constant pixel size drawn through it: the canvas's
// node, with `camera` set.
inline Node& CameraCanvas(World& world, Camera*& camera) {
    Node& camNode = world.SceneRoot().CreateChild("GUI Camera");
    camNode.Rect().Place({0.5f, 0.5f}, {1, 1});
    camera = &camNode.AddComponent<Camera>();
    camera->SetBackgroundColor(Color{0, 0, 0.25f, 1});
    Node& canvasNode = world.SceneRoot().CreateChild("HUDCanvas");
    auto& canvas = canvasNode.AddComponent<Canvas>();
    canvas.SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    canvas.SetRenderCamera(camera);
    return canvasNode;
}

}  // namespace torvane::testing
