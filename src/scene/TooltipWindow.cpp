/*
 * Runs one shared popup and the triggers that open it. A Tooltip resolves its text, measures its
 * element and calls the static Open, which passes on to the single instance. The popup is then
 * shown far off screen for a frame while its text is laid out, and PlaceRoutine shrinks it and
 * moves it beside the target. While it is open, LateUpdate watches for a press that dismisses it.
 */
#include "scene/TooltipWindow.h"

#include <algorithm>

#include "engine/scene/EventSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "game/GameControl.h"

namespace torvane {

Vec2 PlaceTooltip(Rect view, Vec2 size, Rect target, float gap, float xOffset) {
    const Vec2 t = target.Center();
    Rect r{t.x - size.x * 0.5f, target.y + target.h + gap, size.x, size.y};
    const float viewRight = view.x + view.w, viewTop = view.y + view.h;
    // With a 1920 by 1080 view, a 300 by 100 popup, a gap of 18 and a target at (1800, 500) sized
    // 100 by 50, the popup starts at (1700, 568). Its top fits, but its right edge would be 2000,
    // so x moves to 1620.
    if (r.y + r.h <= viewTop) {
        if (r.x + r.w > viewRight) r.x = viewRight - r.w;
        else if (r.x < view.x) r.x = view.x;
    } else {
        // With that target at y = 1000 the top would be 1168, so the popup goes to the left
        // instead, at x = 1800 - 18 - 300 = 1482 and y = 975.
        r.y = t.y - size.y * 0.5f;
        r.x = target.x - gap - r.w;
        if (r.x < view.x) r.x = target.x + target.w + gap;
        if (r.y + r.h > viewTop) r.y = viewTop - r.h;
        else if (r.y < view.y) r.y = view.y;
    }
    r.x += xOffset;
    return r.Center();
}

void TooltipWindow::Awake() {
    if (_instance && _instance != this) {
        GetNode().Destroy();
        return;
    }
    _instance = this;
    if (Node* text = GetNode().FindDescendant("Text")) _text = text->GetComponent<Label>();
    GetNode().SetActive(false);
}

void TooltipWindow::OnDestroy() {
    // A duplicate that removes itself must not clear the pointer to the popup in use.
    if (_instance == this) _instance = nullptr;
}

void TooltipWindow::Open(Rect target, const std::string& text, float xOffset) {
    if (_instance) _instance->OpenHere(target, text, xOffset);
}

void TooltipWindow::Close() {
    if (_instance) _instance->CloseHere();
}

const std::string* TooltipWindow::Shown() {
    return _instance && _instance->_open && _instance->GetNode().ActiveInHierarchy() ? &_instance->_shown : nullptr;
}

void TooltipWindow::OpenHere(Rect target, const std::string& text, float xOffset) {
    World* world = GetWorld();
    if (!world) return;
    _shown = text;
    _open = true;
    _openedFrame = world->GetClock().FrameCount();
    if (_text) _text->SetText(text);
    // Far outside the view while the text settles its size.
    RectTransform& rt = GetNode().Rect();
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Starts at the widest allowed size, so that lines wrap at MaxTextWidth before the panel is
    // shrunk.
    rt.SetSizeDelta({MaxTextWidth + Padding.x * 2, 600});
    rt.SetPosition({-100000, 0, rt.Position().z});
    GetNode().SetActive(true);
    GetNode().SetAsLastSibling();
    // An earlier placement still waiting would move the popup to its old target.
    _placing.Stop();
    _placing = StartSequence(PlaceRoutine(target, xOffset));
    SetWantsLateUpdate(true);
}

void TooltipWindow::CloseHere() {
    _open = false;
    _placing.Stop();
    GetNode().SetActive(false);
}

Sequence TooltipWindow::PlaceRoutine(Rect target, float xOffset) {
    // The layout read below belongs to the new text only once a frame has passed.
    co_await NextFrame();
    World* world = GetWorld();
    Node* parent = GetNode().Parent();
    if (!world || !parent) co_return;
    RectTransform& rt = GetNode().Rect();
    // The panel hugs its text: as wide as the longest line, as tall as the lines.
    if (_text) {
        const Label::TextLayout& laid = _text->Layout();
        const Vec2 inner = _text->GetNode().Rect().Size();
        const Vec2 outer = rt.Size();
        // The margin is whatever the panel has around its label. With margins of 56 and 40, a text
        // of 200 by 30 gives a panel of 260 by 74, including 4 spare pixels each way.
        const Vec2 margin = outer - inner;
        rt.SetSizeDelta({std::min(outer.x, laid.size.x + margin.x + 4), laid.size.y + margin.y + 4});
    }
    // Measured after the resize, in world pixels; the gap and offset are scaled to match.
    const auto c = GetNode().Rect().WorldCorners();
    const Vec2 size{std::fabs(c[2].x - c[0].x), std::fabs(c[2].y - c[0].y)};
    const Vec2 screen = world->ScreenSize();
    const float scale = parent->Rect().LossyScale().x;
    const Vec2 centre = PlaceTooltip({0, 0, screen.x, screen.y}, size, target, 18 * scale, xOffset * scale);
    rt.SetPosition({centre, rt.Position().z});
}

// Any press dismisses the popup, but not the one that opened it.
void TooltipWindow::LateUpdate() {
    World* world = GetWorld();
    if (!_open || !world) {
        // Closing doesn't switch the update off itself; the next pass does it here.
        SetWantsLateUpdate(false);
        return;
    }
    const EventSystem* events = EventSystem::Of(*world);
    if (events && events->PointerPressedThisFrame() && world->GetClock().FrameCount() != _openedFrame) CloseHere();
}

// --- the trigger -----------------------------------------------------------------

std::string Tooltip::ResolvedText() const {
    if (TextSource) return TextSource();
    if (!TextIsLocKey) return Text;
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    return loc && !Text.empty() ? loc->Get(Text) : Text;
}

void Tooltip::Open() {
    const std::string text = ResolvedText();
    if (text.empty()) return;
    const auto c = GetNode().Rect().WorldCorners();
    // The extremes of all four corners give an upright box even for a turned element.
    const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    TooltipWindow::Open({x0, y0, x1 - x0, y1 - y0}, text, XOffset);
}

void Tooltip::OnPointerEnter(const PointerEventData&) {
    if (!GameControl::IsMobile()) Open();
}

void Tooltip::OnPointerExit(const PointerEventData&) {
    if (!GameControl::IsMobile()) TooltipWindow::Close();
}

// Opening again on a press renews the opening frame, so a desktop press on the element doesn't
// dismiss the popup that hovering opened.
void Tooltip::OnPointerDown(const PointerEventData&) { Open(); }

}  // namespace torvane
