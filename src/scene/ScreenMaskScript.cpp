/*
 * Keeps four shades over parts of the screen and an optional click blocker, and works out from
 * their state whether the shades draw at all. The toggles change a flag and then run Refresh,
 * which asks Spotlighting, places each shade and turns the per-frame update on or off. While that
 * update is on, LateUpdate repeats the placing, and Place calls Fit to lay a visible shade over
 * its target.
 */
#include "scene/ScreenMaskScript.h"

#include <algorithm>

#include "engine/scene/Image.h"

namespace torvane {

void ScreenMaskScript::Awake() {
    _invisibleClickBlocker = GetNode().GetComponent<Image>();
    if (_invisibleClickBlocker) _invisibleClickBlocker->SetEnabled(false);
    // The order must match the indices in Find. A name that isn't found leaves a null node, which
    // Place and Spotlighting skip.
    const char* names[] = {"HandMask", "DeckMask", "BoardPile1Mask", "BottomBorderMask"};
    for (std::size_t i = 0; i < _pieces.size(); ++i) _pieces[i].node = GetNode().FindDescendant(names[i]);
    Refresh();
}

// The enum values are not array indices: Pile1 is 3 but sits in slot 2, and Bottom is 5 but sits
// in slot 3. Callers must handle the null given for Board and Top.
ScreenMaskScript::Piece* ScreenMaskScript::Find(MaskPiece mp) {
    switch (mp) {
        case MaskPiece::Hand: return &_pieces[0];
        case MaskPiece::Deck: return &_pieces[1];
        case MaskPiece::Pile1: return &_pieces[2];
        case MaskPiece::Bottom: return &_pieces[3];
        case MaskPiece::Board:
        case MaskPiece::Top: break;
    }
    return nullptr;
}

const ScreenMaskScript::Piece* ScreenMaskScript::Find(MaskPiece mp) const {
    return const_cast<ScreenMaskScript*>(this)->Find(mp);
}

void ScreenMaskScript::ToggleInvisibleClickBlocker(bool value) {
    if (_invisibleClickBlocker) _invisibleClickBlocker->SetEnabled(value);
    Refresh();
}

void ScreenMaskScript::ToggleMaskPiece(MaskPiece mp, bool value) {
    if (Piece* p = Find(mp)) p->shown = value;
    Refresh();
}

void ScreenMaskScript::ResetPieces() {
    for (Piece& p : _pieces) p.shown = true;
    // This call ends in Refresh, which also applies the flags set above.
    ToggleInvisibleClickBlocker(false);
}

bool ScreenMaskScript::ClickBlockerOn() const { return _invisibleClickBlocker && _invisibleClickBlocker->Enabled(); }

bool ScreenMaskScript::PieceShown(MaskPiece mp) const {
    const Piece* p = Find(mp);
    return p && p->shown;
}

bool ScreenMaskScript::Spotlighting() const {
    if (ClickBlockerOn()) return true;
    for (const Piece& p : _pieces)
        if (p.node && !p.shown) return true;
    return false;
}

void ScreenMaskScript::Cover(MaskPiece mp, Node* target, float pad) {
    Piece* p = Find(mp);
    if (!p) return;
    p->target = target;
    p->pad = pad;
    // Only the box is set here; whether the shade is visible is left to the next Refresh or
    // LateUpdate.
    Fit(*p);
}

void ScreenMaskScript::Refresh() {
    const bool on = Spotlighting();
    for (Piece& p : _pieces) Place(p, on);
    SetWantsLateUpdate(on);
}

// The covered parts move with the layout (a resize, the hand growing) and come
// and go (the push / cash-in panel): the shades follow them while they show.
void ScreenMaskScript::LateUpdate() {
    const bool on = Spotlighting();
    for (Piece& p : _pieces) Place(p, on);
}

// A shade covers only a part that is on screen.
void ScreenMaskScript::Place(Piece& p, bool on) {
    if (!p.node) return;
    const Node* target = p.target.Get();
    // A shade without a target shows wherever its own layout puts it.
    const bool show = on && p.shown && (!target || target->ActiveInHierarchy());
    if (p.node->ActiveSelf() != show) p.node->SetActive(show);
    if (show) Fit(p);
}

void ScreenMaskScript::Fit(Piece& p) {
    Node* target = p.target.Get();
    Node* parent = p.node ? p.node->Parent() : nullptr;
    if (!target || !parent) return;
    // All four corners go through the parent's space, and their extremes give an upright box even
    // if the target is turned.
    const Affine toLocal = parent->Rect().WorldToLocal();
    const auto corners = target->Rect().WorldCorners();
    Vec2 lo = toLocal.Apply(corners[0]), hi = lo;
    for (const Vec2& c : corners) {
        const Vec2 l = toLocal.Apply(c);
        lo = {std::min(lo.x, l.x), std::min(lo.y, l.y)};
        hi = {std::max(hi.x, l.x), std::max(hi.y, l.y)};
    }
    lo = lo - Vec2{p.pad, p.pad};
    hi = hi + Vec2{p.pad, p.pad};
    // Anchored at the parent's pivot, so the numbers are the local box itself.
    RectTransform& rt = p.node->Rect();
    const Rect parentRect = parent->Rect().LocalRect();
    // For a parent with x = -960 and w = 1920 the anchor is 0.5; with x = 0 it is 0. A parent
    // without width or height falls back to the middle.
    const Vec2 anchor{parentRect.w > 0 ? -parentRect.x / parentRect.w : 0.5f,
                      parentRect.h > 0 ? -parentRect.y / parentRect.h : 0.5f};
    const Vec2 size = hi - lo;
    const Vec2 centre = (lo + hi) * 0.5f;
    // Fit runs every frame while a shade shows, so each value is written only when it differs.
    if (rt.AnchorMin() != anchor || rt.AnchorMax() != anchor) rt.SetAnchors(anchor, anchor);
    if (rt.Pivot() != Vec2{0.5f, 0.5f}) rt.SetPivot({0.5f, 0.5f});
    if (rt.SizeDelta() != size) rt.SetSizeDelta(size);
    if (rt.AnchoredPosition() != centre) rt.SetAnchoredPosition(centre);
}

}  // namespace torvane
