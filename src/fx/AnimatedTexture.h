#pragma once
// The table's scrolling background pattern: the element's own Image is the
// base layer and its child "Surface" a tiling Image whose offset drifts, one
// tile width every `xSpeed` seconds and one height every `ySpeed` seconds. It
// moves on the ambient beat (a few steps a second, by elapsed time); the
// renderer keeps what lies above it composed, so a beat redraws the pattern
// alone (and nothing when it moved by less than a pixel). It stops while the
// "Background Animation" setting is off. The theme manager refreshes its
// pictures and toggles it.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace torvane {

class Image;

class AnimatedTexture : public Component {
public:
    static constexpr const char* SettingKey = "Background Animation";

    ComponentRef<Image> _base;
    ComponentRef<Image> _surfaceRenderer;
    float xSpeed = 20;
    float ySpeed = 30;

    // Takes the current theme's Base and ThemeSurface pictures (when set).
    void Refresh();
    // Flips on/off, stores it in the setting and returns the new state.
    bool ToggleOn();
    void SetOn(bool value);
    bool IsOn() const { return _on; }
    Vec2 Offset() const { return offset_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void Store() const;
    void Run();
    Sequence Scroll();
    bool _on = true;
    Vec2 offset_{};
    SequenceHandle scroll_;
};

}  // namespace torvane
