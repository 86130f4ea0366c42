#include "platform/PanelKit.h"

#include <array>

#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "fx/Scaler.h"
#include "game/TableTheme.h"

namespace torvane::panel_kit {

namespace {
constexpr std::array<float, 4> kPanelSlice{28, 28, 28, 28};
}

std::string Texts::Term(std::string_view key) const {
    const Localization* loc = world ? world->GetServices().localization : nullptr;
    return loc ? loc->Get(key) : std::string(key);
}

Node& Overlay(World& world, const std::string& name, bool dim) {
    Node& root = world.PersistentRoot().CreateChild(name);
    // Tagged as the screens tag their panels, so scripts see what is shown.
    root.SetTag("Panel");
    root.Rect().Stretch();
    auto& canvas = root.AddComponent<Canvas>();
    canvas.SetReferenceResolution({1920, 1080});
    canvas.SetScreenMatchMode(Canvas::ScreenMatchMode::Expand);
    if (dim) {
        Node& shade = Box(root, "Dim", {0, 0}, {1, 1});
        auto& image = shade.AddComponent<Image>();
        image.SetColor(Backdrop);
        image.raycastTarget = true;
    }
    return root;
}

Node& Box(Node& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax) {
    Node& n = parent.CreateChild(name);
    RectTransform& rt = n.Rect();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta(offsetMax - offsetMin);
    rt.SetAnchoredPosition((offsetMin + offsetMax) * 0.5f);
    return n;
}

void Panel(Node& node) {
    auto& image = node.AddComponent<Image>();
    image.SetSprite("ui/panel");
    image.SetSliceBorder(kPanelSlice);
    image.raycastTarget = true;
}

Label& Text(Node& node, std::string text, int maxSize, Color color, Alignment align, bool bold) {
    auto& label = node.AddComponent<Label>();
    label.SetText(std::move(text));
    label.SetBestFit(true);
    label.SetBestFitRange(std::max(8, maxSize / 3), maxSize);
    label.SetFontSize(maxSize);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetAlignment(align);
    label.raycastTarget = false;
    return label;
}

Node& Button(Node& parent, const std::string& name, const std::string& text, Color color, Vec2 size,
             std::function<void()> action, int labelSize) {
    Node& b = parent.CreateChild(name);
    b.Rect().Place({0.5f, 0.5f}, size);
    auto& image = b.AddComponent<Image>();
    image.SetSprite("ui/button");
    image.SetSliceBorder(kPanelSlice);
    image.SetColor(color);
    image.raycastTarget = true;
    auto& button = b.AddComponent<torvane::Button>();
    if (action) button.Clicked.Connect(std::move(action));
    b.AddComponent<Scaler>();
    Node& label = Box(b, name + "Label", {0.08f, 0.12f}, {0.92f, 0.88f});
    Text(label, text, labelSize, Ink);
    return b;
}

void Icon(Node& node, const std::string& sprite, Color color) {
    auto& image = node.AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    image.SetPreserveAspect(true);
    image.raycastTarget = false;
}

std::string DateOf(std::string_view isoTime) { return std::string(isoTime.substr(0, std::min<std::size_t>(10, isoTime.size()))); }

}  // namespace torvane::panel_kit
