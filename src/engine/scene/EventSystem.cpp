/*
 * Turns input events into pointer callbacks on components, button selection and a focus ring.
 * Handle is the entry point: it raycasts a pointer position to a graphic, climbs to a live
 * handler, and compares hover and press state kept from earlier events to decide which callbacks
 * are due. Keys go through Step or Navigate, which choose from Selectables; that list uses the
 * same raycast, so keyboard and pointer agree on what is covered. SetSelected is where the
 * selection changes for both. DrawAfterChildren reads the selection and the focus flag to outline
 * the button.
 */
#include "engine/scene/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/scene/Camera.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {

namespace {

// The world's input handler while an event system is installed; its type lets
// the system recognise itself without a global.
struct Dispatcher {
    EventSystem* system;
    void operator()(const InputEvent& e) const { system->Handle(e); }
};

// The live check is made here, on each call, so callers run a component through this again after
// any callback that could have disabled it.
PointerHandler* AsHandler(Component* c) {
    return c && c->IsActiveAndEnabled() ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

// Every live handler on the node and its ancestors, deepest first.
std::vector<ComponentRef<Component>> HandlerChain(const Node* n) {
    // Holds refs instead of raw pointers because the list outlives the event in hovered_, and
    // UpdateHover tests each ref before it calls through it.
    std::vector<ComponentRef<Component>> out;
    for (; n; n = n->Parent())
        for (auto& c : n->Components())
            if (AsHandler(c.get())) out.emplace_back(c.get());
    return out;
}

// Must search in the same order as HandlerChain, so that the component receiving a press is also
// the first one hovered. With several handlers on one node, the earliest in component order wins.
Component* NearestHandler(const Node* n) {
    for (; n; n = n->Parent())
        for (auto& c : n->Components())
            if (AsHandler(c.get())) return c.get();
    return nullptr;
}

// Reverse draw order: later siblings and children are on top of their parent.
const Graphic* HitIn(const Node& n, Vec2 p) {
    // Skipping an inactive node also skips its whole subtree.
    if (!n.ActiveSelf()) return nullptr;
    Vec2 local = p;
    // A canvas drawn through a moved camera shows its world elsewhere on screen.
    if (const Canvas* canvas = n.GetComponent<Canvas>()) {
        // Node rectangles stay in world space, so the screen point is taken back through the
        // inverse view once here, and this node and everything below it are tested with the
        // converted point.
        const Camera* cam = canvas->RenderCamera();
        if (canvas->Enabled() && cam && cam->IsActiveAndEnabled() && !cam->IsIdentityView())
            local = cam->WorldToScreen().Inverse().Apply(p);
    }
    // Children are tried wherever the point lies: a child may stick out of its parent's rectangle
    // and still be hit there.
    const auto& children = n.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (const Graphic* g = HitIn(**it, local)) return g;
    const auto& comps = n.Components();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        const auto* g = dynamic_cast<const Graphic*>(it->get());
        if (g && g->raycastTarget && g->IsActiveAndEnabled() && n.Rect().ContainsWorldPoint(local)) return g;
    }
    return nullptr;
}

Vec2 Center(const Node& n) {
    const auto c = n.Rect().WorldCorners();
    return (c[0] + c[1] + c[2] + c[3]) * 0.25f;
}

}  // namespace

EventSystem* EventSystem::Of(const World& world) {
    // std::function's target gives null unless it holds exactly a Dispatcher, so a handler
    // installed by other code counts as no event system.
    if (const auto* d = world.InputHandler.target<Dispatcher>()) return d->system;
    return nullptr;
}

void EventSystem::Awake() { SetDrawsAfterChildren(true); }

void EventSystem::OnEnable() {
    if (World* w = GetWorld()) w->InputHandler = Dispatcher{this};
}

void EventSystem::OnDisable() {
    // Another event system may have been enabled later and taken over the handler; clearing it
    // unconditionally would cut off that one's input.
    if (World* w = GetWorld(); w && Of(*w) == this) w->InputHandler = nullptr;
    hovered_.clear();
    // Forgetting open presses means that a release arriving after the system is enabled again
    // finds no entry and produces no click.
    pressed_.clear();
    pressedThisFrame_ = false;
}

void EventSystem::SetSelected(Button* button) {
    Button* old = selected_.Get();
    // Selecting the same button again does nothing, so its selected state is not switched off and
    // on.
    if (old == button) return;
    if (old) old->SetSelectedState(false);
    selected_ = button;
    if (button) button->SetSelectedState(true);
}

Graphic* EventSystem::Raycast(Vec2 world) const {
    const World* w = GetWorld();
    if (!w) return nullptr;
    // The persistent root draws over the scene, so it is tried first.
    if (const Graphic* g = HitIn(w->PersistentRoot(), world)) return const_cast<Graphic*>(g);
    if (const Graphic* g = HitIn(w->SceneRoot(), world)) return const_cast<Graphic*>(g);
    return nullptr;
}

Component* EventSystem::HandlerAt(Vec2 world) const {
    // May give null even when a graphic is hit: a graphic without a live handler on its node or
    // ancestors still stops the search.
    const Graphic* g = Raycast(world);
    return g ? NearestHandler(&g->GetNode()) : nullptr;
}

void EventSystem::LateUpdate() {
    pressedThisFrame_ = false;
    // Late updates are wanted only for the frame of a press; the PointerDown case asks for them
    // again.
    SetWantsLateUpdate(false);
}

void EventSystem::UpdateHover(const Node* hit, const PointerEventData& data) {
    std::vector<ComponentRef<Component>> now = HandlerChain(hit);
    auto contains = [](const std::vector<ComponentRef<Component>>& v, const ComponentRef<Component>& c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    // The new chain is stored before any callback runs, so a callback that leads back into this
    // system sees the current state. The loops walk local copies, which such a call cannot change.
    const auto before = std::move(hovered_);
    hovered_ = now;
    // Only differences are reported, and exits come before enters. Moving from a chain of A, Panel
    // to one of B, Panel calls exit on A, then enter on B, and nothing on Panel.
    for (const auto& c : before)
        if (c && !contains(now, c))
            if (PointerHandler* h = AsHandler(c.Get())) h->OnPointerExit(data);
    for (const auto& c : now)
        if (c && !contains(before, c))
            if (PointerHandler* h = AsHandler(c.Get())) h->OnPointerEnter(data);
}

void EventSystem::Handle(const InputEvent& e) {
    if (!IsActiveAndEnabled()) return;
    const PointerEventData data{e.position, e.pointerId};
    switch (e.type) {
        case InputEvent::Type::PointerMove: {
            const Graphic* g = Raycast(e.position);
            UpdateHover(g ? &g->GetNode() : nullptr, data);
            break;
        }
        case InputEvent::Type::PointerDown: {
            pressedThisFrame_ = true;
            SetWantsLateUpdate(true);
            const Graphic* g = Raycast(e.position);
            // Hover is refreshed on the press too, since a finger can land without any move before
            // it; the handler then gets its enter before its down.
            UpdateHover(g ? &g->GetNode() : nullptr, data);
            Component* target = g ? NearestHandler(&g->GetNode()) : nullptr;
            // Keeps at most one entry per pointer, even if the release of an earlier press never
            // arrived.
            std::erase_if(pressed_, [&](const Pressed& p) { return p.pointerId == e.pointerId; });
            pressed_.push_back({e.pointerId, target});
            auto* button = dynamic_cast<Button*>(target);
            // A press on anything but an interactable button clears the selection.
            SetSelected(button && button->Interactable() ? button : nullptr);
            if (focusVisible_) {
                focusVisible_ = false;
                MarkDirty();
            }
            if (PointerHandler* h = AsHandler(target)) h->OnPointerDown(data);
            break;
        }
        case InputEvent::Type::PointerUp: {
            ComponentRef<Component> target;
            auto it = std::find_if(pressed_.begin(), pressed_.end(),
                                   [&](const Pressed& p) { return p.pointerId == e.pointerId; });
            if (it != pressed_.end()) {
                target = it->handler;
                // The entry goes before the callbacks run, so one press can be released only once.
                pressed_.erase(it);
            }
            if (PointerHandler* h = AsHandler(target.Get())) {
                // This callback may disable the handler or change what lies under the pointer,
                // which is why both the hit and the handler are looked up afresh before the click.
                h->OnPointerUp(data);
                // A click needs the release over the handler that took the press.
                if (target && HandlerAt(e.position) == target.Get())
                    if (PointerHandler* again = AsHandler(target.Get())) again->OnPointerClick(data);
            }
            // A lifted finger hovers nothing.
            if (e.pointerId != 0) UpdateHover(nullptr, data);
            break;
        }
        case InputEvent::Type::KeyDown:
            // The ring comes on even when the key leaves the selection as it was.
            if (e.key != Key::Back && e.key != Key::Other && e.key != Key::None && !focusVisible_) {
                focusVisible_ = true;
                MarkDirty();
            }
            switch (e.key) {
                case Key::Tab:
                    Step(e.shift ? -1 : 1);
                    break;
                case Key::Left:
                    Navigate({-1, 0});
                    break;
                case Key::Right:
                    Navigate({1, 0});
                    break;
                case Key::Up:
                    Navigate({0, 1});
                    break;
                case Key::Down:
                    Navigate({0, -1});
                    break;
                case Key::Enter:
                case Key::Space:
                    // The button may have stopped being interactable or active since it was
                    // selected, so this is checked at the time of the key press.
                    if (Button* b = selected_.Get(); b && b->Interactable() && b->IsActiveAndEnabled())
                        b->Press();
                    break;
                default:
                    break;
            }
            break;
        case InputEvent::Type::KeyUp:
            break;
    }
}

std::vector<Button*> EventSystem::Selectables() const {
    World* w = GetWorld();
    if (!w) return {};
    // Scene buttons come first and persistent ones after them, which is the order they are drawn
    // in and the order Tab follows.
    std::vector<Button*> out = w->SceneRoot().GetComponentsInChildren<Button>();
    const std::vector<Button*> overlay = w->PersistentRoot().GetComponentsInChildren<Button>();
    out.insert(out.end(), overlay.begin(), overlay.end());
    std::erase_if(out, [this](Button* b) { return !Navigable(*b); });
    return out;
}

bool EventSystem::Navigable(const Button& b) const {
    // The cheap tests go first, as Reachable can cost nine raycasts for a button that is fully
    // covered.
    if (!b.Interactable() || !b.IsActiveAndEnabled()) return false;
    if (NavigationFilter && !NavigationFilter(b)) return false;
    return Reachable(b);
}

// What no tap could reach, a key does not either: a few points spread over
// the button (a fanned card shows only a strip of itself).
bool EventSystem::Reachable(const Button& b) const {
    const auto c = b.GetNode().Rect().WorldCorners();
    // Tries the centre first and stops at the first success. On an upright 100 by 50 button the
    // points are (50, 25), (50, 10), (50, 40), then the same heights at x = 15 and x = 85.
    for (float u : {0.5f, 0.15f, 0.85f})
        for (float v : {0.5f, 0.2f, 0.8f}) {
            const Vec2 bottom = c[0] + (c[3] - c[0]) * u, top = c[1] + (c[2] - c[1]) * u;
            const Graphic* hit = Raycast(bottom + (top - bottom) * v);
            // The hit may be a child graphic, such as a picture on the button, so it is resolved
            // to its handler before comparing.
            if (hit && NearestHandler(&hit->GetNode()) == &b) return true;
        }
    return false;
}

float EventSystem::FocusRingWidth() const {
    const World* w = GetWorld();
    const Vec2 screen = w ? w->ScreenSize() : Vec2{1280, 720};
    // Scales with the shorter side: 720 pixels give 4.32, while 400 would give 2.4 and is raised
    // to 3.
    return std::clamp(std::min(screen.x, screen.y) * 0.006f, 3.0f, 10.0f);
}

// Bands along each edge of the focused button's quadrilateral (it may be
// turned, as cards are), outside it.
void EventSystem::DrawAfterChildren(DrawList& out) const {
    const Button* b = selected_.Get();
    if (!focusVisible_ || !b || !b->IsActiveAndEnabled()) return;
    auto corners = b->GetNode().Rect().WorldCorners();
    // A canvas drawn through a moved camera shows its buttons elsewhere.
    if (const Canvas* canvas = b->GetNode().GetComponentInParent<Canvas>())
        if (const Camera* cam = canvas->RenderCamera(); cam && cam->IsActiveAndEnabled() && !cam->IsIdentityView())
            for (Vec2& p : corners) p = cam->WorldToScreen().Apply(p);
    const Vec2 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    const float t = FocusRingWidth();
    // Adds four quads, one per edge, covering the distances from inner to outer beyond the edge.
    auto band = [&](float inner, float outer, Color color) {
        for (int i = 0; i < 4; ++i) {
            const Vec2 a = corners[static_cast<std::size_t>(i)], z = corners[static_cast<std::size_t>((i + 1) % 4)];
            Vec2 along = z - a;
            const float len = std::sqrt(along.x * along.x + along.y * along.y);
            // A button squashed to no width or height has edges without a direction; skipping them
            // avoids a division by zero.
            if (len <= 0) continue;
            along = along * (1.0f / len);
            Vec2 normal{along.y, -along.x};
            // The perpendicular may point either way, as a mirrored button reverses the corner
            // order. It is flipped whenever it points towards the centre, so bands lie outside.
            const Vec2 mid = (a + z) * 0.5f - centre;
            if (normal.x * mid.x + normal.y * mid.y < 0) normal = normal * -1.0f;
            // Each band runs past the corners so the four meet without notches.
            const Vec2 a0 = a - along * outer, z0 = z + along * outer;
            DrawItem item;
            item.kind = DrawItem::Kind::Solid;
            item.color = color;
            item.source = this;
            item.corners = {a0 + normal * inner, a0 + normal * outer, z0 + normal * outer, z0 + normal * inner};
            out.Add(item);
        }
    };
    // Light between two dark edges: it stands out on light cards and dark felt alike.
    const Color dark{0.03f, 0.03f, 0.06f, 0.92f};
    // The bands touch without overlapping: with t = 5 they cover 0 to 3, 3 to 9 and 9 to 12 pixels
    // from the edge.
    band(0, 0.6f * t, dark);
    band(0.6f * t, 1.8f * t, Color{1.0f, 0.98f, 0.9f, 1.0f});
    band(1.8f * t, 2.4f * t, dark);
}

void EventSystem::Step(int delta) {
    const std::vector<Button*> list = Selectables();
    if (list.empty()) return;
    const auto it = std::find(list.begin(), list.end(), selected_.Get());
    // With nothing selected, or a selection that can no longer be reached, Tab starts at the first
    // button and Shift+Tab at the last.
    if (it == list.end()) {
        SetSelected(delta > 0 ? list.front() : list.back());
        return;
    }
    const int n = static_cast<int>(list.size());
    const int i = static_cast<int>(it - list.begin());
    // Adding n keeps the index from going negative: with five buttons, stepping back from 0 gives
    // (-1 + 5) % 5 = 4.
    SetSelected(list[((i + delta) % n + n) % n]);
}

// The candidate whose centre lies most along the direction from the edge of
// the current button, weighing alignment against distance (Unity's rule).
void EventSystem::Navigate(Vec2 direction) {
    const std::vector<Button*> list = Selectables();
    if (list.empty()) return;
    Button* current = selected_.Get();
    if (!current || std::find(list.begin(), list.end(), current) == list.end()) {
        SetSelected(list.front());
        return;
    }
    const auto corners = current->GetNode().Rect().WorldCorners();
    // Half the diagonal between opposite corners; the absolute values below keep the start point
    // on the requested side even if the button is mirrored.
    const Vec2 half = (corners[2] - corners[0]) * 0.5f;
    const Vec2 from =
        Center(current->GetNode()) + Vec2{direction.x * std::fabs(half.x), direction.y * std::fabs(half.y)};
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : list) {
        if (b == current) continue;
        const Vec2 v = Center(b->GetNode()) - from;
        const float dot = v.x * direction.x + v.y * direction.y;
        // Candidates level with or behind the starting edge are out. This also excludes v = 0, so
        // the division below is safe from zero.
        if (dot <= 0) continue;
        // This equals the cosine of the angle divided by the distance. Moving right, a button at
        // (100, 0) scores 0.01 and one at (100, 100) scores 0.005, so the aligned one wins; on a
        // tie the earlier in draw order stays.
        const float score = dot / (v.x * v.x + v.y * v.y);
        if (score > bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) SetSelected(best);
}

}  // namespace torvane
