#pragma once
// One floating badge: an icon with an optional text that shows up over a card,
// a pile or the die and then moves to say what happened (a coin flying to the
// counter, a bonus icon flying to the board). Made and driven by CalloutHost;
// each motion is a timed sequence of the badge and a new one replaces it.
// Positions are world pixels; Size is a fraction of the canvas's reference
// resolution and Offset is in reference units.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace torvane {

class Fader;
class Image;
class Label;
class Loot;
class Node;
class Scaler;

class Callout : public Component {
public:
    Vec2 _size{0.08f, 0.08f};
    bool StartSizeZero = true;
    // From the followed target, in reference units (scaled with the canvas).
    Vec2 Offset{0, 40};
    Vec2 _referenceResolution{1920, 1080};

    Scaler* GetScaler() const { return _scaler; }
    Fader* GetFader() const { return _fader; }

    std::string Icon() const;
    void SetIcon(const std::string& sprite);
    Color IconColor() const;
    void SetIconColor(Color c);
    std::string Text() const;
    void SetText(const std::string& text);
    void SetTextColor(Color c);
    void SetTextShadow(bool on);
    void SetOutlineColor(Color c);
    Vec2 Size() const { return _size; }
    void SetSize(Vec2 size);

    // The icon of the loot, and for a stat bonus its value as "+5", "-3" or "0".
    void SetContent(const Loot& loot);
    // Places the badge's pivot at a world point.
    void PlaceAt(Vec2 world);
    Vec2 Position() const;

    SequenceHandle GrowUp(Node& target);
    SequenceHandle ShrinkDown(Node& target);
    SequenceHandle StartTracking(Node* target);
    SequenceHandle MoveTo(Node& target, Vec2 targetOffset);
    // One layer here: world points are already what the badge's camera sees.
    Vec2 MainToUICamera(Vec2 position) const { return position; }

    // "+#;-#;0": a sign for non-zero values, "0" for zero.
    static std::string FormatSigned(int value);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    Sequence GrowRoutine(Node* target);
    Sequence ShrinkRoutine(Node* target);
    Sequence TrackRoutine(Node* target);
    Sequence MoveRoutine(Node* target, Vec2 targetOffset);
    SequenceHandle Begin(Sequence motion);
    Vec2 WorldOffset(Vec2 referenceOffset) const;
    Vec2 CurrentSize() const;
    void ApplySize(Vec2 fraction);

    Scaler* _scaler = nullptr;
    Fader* _fader = nullptr;
    Image* _icon = nullptr;
    Label* _text = nullptr;
    NodeRef _tracking;
    SequenceHandle _motion;
};

}  // namespace torvane
