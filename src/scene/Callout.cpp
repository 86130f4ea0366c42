/*
 * Moves and sizes a badge that shows an icon and a text. The public motions all pass through
 * Begin, which stops the running sequence before it starts the next, so two motions never fight
 * over the position. Sizes are kept as fractions and offsets in reference units; ApplySize and
 * WorldOffset turn them into what the node's rectangle takes. The growing, shrinking and tracking
 * loops hold their target through a NodeRef and end when it is gone, while a move reads its target
 * once.
 */
#include "scene/Callout.h"

#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "fx/Fader.h"
#include "fx/Scaler.h"
#include "game/Loot.h"

namespace torvane {

void Callout::Awake() {
    _scaler = GetNode().GetComponent<Scaler>();
    _fader = GetNode().GetComponent<Fader>();
    if (Node* icon = GetNode().Find("Icon")) _icon = icon->GetComponent<Image>();
    if (Node* text = GetNode().Find("Text")) _text = text->GetComponent<Label>();
}

void Callout::Start() {
    // The climb does not stop at the first canvas, so the outermost one sets the resolution.
    // ApplySize multiplies by it, hence the order.
    for (Node* n = GetNode().Parent(); n; n = n->Parent())
        if (auto* canvas = n->GetComponent<Canvas>()) _referenceResolution = canvas->ReferenceResolution();
    ApplySize(StartSizeZero ? Vec2{0, 0} : _size);
}

void Callout::OnEnable() {
    // A tracking asked for while disabled got no sequence from Begin, but its target was kept, so
    // it starts here.
    if (_tracking) StartTracking(_tracking.Get());
}

std::string Callout::Icon() const { return _icon ? _icon->Sprite() : std::string{}; }
void Callout::SetIcon(const std::string& sprite) {
    if (_icon) _icon->SetSprite(sprite);
}
Color Callout::IconColor() const { return _icon ? _icon->GetColor() : Color::Clear(); }
void Callout::SetIconColor(Color c) {
    if (_icon) _icon->SetColor(c);
}
std::string Callout::Text() const { return _text ? _text->Text() : std::string{}; }
void Callout::SetText(const std::string& text) {
    if (_text) _text->SetText(text);
}
void Callout::SetTextColor(Color c) {
    if (_text) _text->SetColor(c);
}
void Callout::SetTextShadow(bool on) {
    if (_text) _text->SetShadow(on, _text->ShadowColor(), _text->ShadowOffset());
}
void Callout::SetOutlineColor(Color c) {
    if (_text) _text->SetOutline(true, c, _text->OutlineWidth());
}

void Callout::SetSize(Vec2 size) {
    _size = size;
    ApplySize(size);
}

void Callout::ApplySize(Vec2 fraction) {
    GetNode().Rect().SetSizeDelta({fraction.x * _referenceResolution.x, fraction.y * _referenceResolution.y});
}

// The inverse of ApplySize: 153.6 wide on a 1920 reference gives 0.08. A zero axis yields 0
// instead of a division by zero.
Vec2 Callout::CurrentSize() const {
    const Vec2 s = GetNode().Rect().SizeDelta();
    return {_referenceResolution.x > 0 ? s.x / _referenceResolution.x : 0,
            _referenceResolution.y > 0 ? s.y / _referenceResolution.y : 0};
}

std::string Callout::FormatSigned(int value) {
    if (value > 0) return "+" + std::to_string(value);
    return std::to_string(value);
}

void Callout::SetContent(const Loot& loot) {
    SetIcon(loot.CalloutIcon);
    if (const auto* bonus = dynamic_cast<const StatBonus*>(&loot)) {
        SetText(FormatSigned(bonus->Value));
        SetTextColor(Color::White());
        SetTextShadow(true);
    } else {
        SetText("");
    }
}

void Callout::PlaceAt(Vec2 world) { GetNode().Rect().SetPosition(Vec3(world, 0)); }
Vec2 Callout::Position() const { return GetNode().Rect().Position().xy(); }

Vec2 Callout::WorldOffset(Vec2 referenceOffset) const {
    const Node* parent = GetNode().Parent();
    if (!parent) return referenceOffset;
    const Affine m = parent->Rect().LocalToWorld();
    // Subtracting the transformed origin cancels the parent's translation and leaves its scale and
    // rotation: at a scale of 0.5, {0, 40} becomes {0, 20}.
    return m.Apply(referenceOffset) - m.Apply({0, 0});
}

SequenceHandle Callout::Begin(Sequence motion) {
    _motion.Stop();
    if (!IsActiveAndEnabled()) return {};
    _motion = StartSequence(std::move(motion));
    return _motion;
}

SequenceHandle Callout::GrowUp(Node& target) { return Begin(GrowRoutine(&target)); }
SequenceHandle Callout::ShrinkDown(Node& target) { return Begin(ShrinkRoutine(&target)); }
SequenceHandle Callout::MoveTo(Node& target, Vec2 targetOffset) { return Begin(MoveRoutine(&target, targetOffset)); }
SequenceHandle Callout::StartTracking(Node* target) {
    _tracking = target;
    return Begin(TrackRoutine(target));
}

Sequence Callout::GrowRoutine(Node* targetNode) {
    const NodeRef target(targetNode);
    const double start = GetWorld()->GetClock().Time();
    while (target) {
        // Growth takes a quarter of a second: after 0.125 s t is 0.5, so the badge has half its
        // size and half its offset.
        const float t = Clamp01(static_cast<float>(4.0 * (GetWorld()->GetClock().Time() - start)));
        PlaceAt(target->Rect().Position().xy() + WorldOffset(Offset * t));
        const Vec2 size{Lerp(0.0f, _size.x, t), Lerp(0.0f, _size.y, t)};
        ApplySize(size);
        if (size == _size) break;
        co_await NextFrame();
    }
}

Sequence Callout::ShrinkRoutine(Node* targetNode) {
    const NodeRef target(targetNode);
    const double start = GetWorld()->GetClock().Time();
    // Shrinking starts from the size on screen, not from _size, so a growth cut short does not
    // jump.
    const Vec2 from = CurrentSize();
    while (target) {
        const float t = Clamp01(static_cast<float>(4.0 * (GetWorld()->GetClock().Time() - start)));
        PlaceAt(target->Rect().Position().xy() + WorldOffset(Offset * (1 - t)));
        const Vec2 size{Lerp(from.x, 0.0f, t), Lerp(from.y, 0.0f, t)};
        ApplySize(size);
        if (size == Vec2{0, 0}) break;
        co_await NextFrame();
    }
}

Sequence Callout::TrackRoutine(Node* targetNode) {
    const NodeRef target(targetNode);
    while (target) {
        PlaceAt(target->Rect().Position().xy() + WorldOffset(Offset));
        co_await NextFrame();
    }
}

Sequence Callout::MoveRoutine(Node* target, Vec2 targetOffset) {
    const double startTime = GetWorld()->GetClock().Time();
    const Vec2 start = Position();
    const Vec2 goal = target->Rect().Position().xy() + WorldOffset(targetOffset);
    for (;;) {
        const Vec2 d = Position() - goal;
        // About 0.03 units from the goal counts as arrived; a badge already there skips the wait.
        if (d.x * d.x + d.y * d.y <= 0.001f) break;
        co_await NextFrame();
        const float t = static_cast<float>(2.0 * (GetWorld()->GetClock().Time() - startTime));
        PlaceAt({SmoothStep(start.x, goal.x, t), SmoothStep(start.y, goal.y, t)});
    }
    // Reached only on arrival: a move replaced midway leaves the old Offset in place.
    Offset = targetOffset;
}

}  // namespace torvane
