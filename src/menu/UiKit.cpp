/*
 * Builds the nodes that menu screens are composed of. Box and At create and place a child, Picture
 * and Text give a node something to draw, and Panel, Sheet, the buttons and Felt are put together
 * from those. The builders return references, so a caller can nest calls or adjust the piece
 * afterwards. Both MakeButton overloads share ButtonBody and LabelBox and differ only in whether
 * the label follows a term or shows fixed text.
 */
#include "menu/UiKit.h"

#include <algorithm>

#include "engine/scene/Button.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/TermLabel.h"
#include "fx/Fader.h"
#include "fx/Scaler.h"

namespace torvane::menu_kit {

namespace {
constexpr std::array<float, 4> kSlice{28, 28, 28, 28};
// Fine enough that neighbouring bands differ by less than one colour step.
constexpr int kBands = 64;
}  // namespace

Node& Box(Node& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax) {
    Node& n = parent.CreateChild(std::move(name));
    RectTransform& rt = n.Rect();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot({0.5f, 0.5f});
    // With a centred pivot, the offsets' difference is the size change and their mean is the shift
    // of the centre. Offsets {10, 20} and {-30, -40} give a size delta of {-40, -60} and a
    // position of {-10, -10}.
    rt.SetSizeDelta(offsetMax - offsetMin);
    rt.SetAnchoredPosition((offsetMin + offsetMax) * 0.5f);
    return n;
}

Node& At(Node& parent, std::string name, Vec2 anchor, Vec2 size, Vec2 position) {
    Node& n = parent.CreateChild(std::move(name));
    n.Rect().Place(anchor, size, position);
    return n;
}

Image& Picture(Node& node, std::string sprite, Color color, bool takesPresses) {
    auto& image = node.AddComponent<Image>();
    image.SetSprite(std::move(sprite));
    image.SetColor(color);
    image.raycastTarget = takesPresses;
    return image;
}

Label& Text(Node& node, std::string text, int maxSize, Color color, Alignment align, bool bold) {
    auto& label = node.AddComponent<Label>();
    label.SetText(std::move(text));
    label.SetBestFit(true);
    // The smallest size is a third of the largest but at least 10: 54 gives 18 to 54, 24 gives 10
    // to 24. Keep maxSize at 10 or more, or the floor passes the ceiling.
    label.SetBestFitRange(std::max(10, maxSize / 3), maxSize);
    label.SetFontSize(maxSize);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetAlignment(align);
    label.raycastTarget = false;
    return label;
}

// The key itself is the first text, and TermLabel gets the same key. TermKey only views its
// characters, so each use copies them into a string.
Label& Text(Node& node, TermKey term, int maxSize, Color color, Alignment align, bool bold) {
    Label& label = Text(node, std::string(term.Key), maxSize, color, align, bold);
    node.AddComponent<TermLabel>(std::string(term.Key));
    return label;
}

Node& Panel(Node& parent, std::string name) {
    Node& n = Box(parent, std::move(name), {0, 0}, {1, 1});
    n.SetTag("Panel");
    n.AddComponent<Fader>();
    return n;
}

Node& Sheet(Node& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax) {
    Node& n = Box(parent, std::move(name), anchorMin, anchorMax);
    // The sheet takes presses itself, so they do not fall through to what lies behind it.
    Picture(n, "ui/panel", Color::White(), true).SetSliceBorder(kSlice);
    return n;
}

namespace {
// Makes all of a button but its label. An empty onClick connects nothing, and OnClick can add an
// action later.
Node& ButtonBody(Node& parent, std::string name, Vec2 size, std::function<void()> onClick, const ButtonLook& look) {
    Node& b = At(parent, std::move(name), {0.5f, 0.5f}, size);
    auto& face = Picture(b, look.Sprite, look.Face, true);
    face.SetSliceBorder(kSlice);
    auto& button = b.AddComponent<Button>();
    button.SetTargetGraphic(&face);
    b.AddComponent<Scaler>().MaxScale = 1.06f;
    if (onClick) button.Clicked.Connect(std::move(onClick));
    if (!look.Icon.empty()) {
        // A square on the left, as tall as the label.
        Node& icon = Box(b, "Image", {0, 0.15f}, {0, 0.85f});
        // The anchors span 0.7 of the height, so a width of 0.7 times the height makes a square.
        // On a button 90 high it is 63 wide, centred 45 from the left edge.
        icon.Rect().SetSizeDelta({size.y * 0.7f, 0});
        icon.Rect().SetAnchoredPosition({size.y * 0.5f, 0});
        Picture(icon, look.Icon, look.Ink).SetPreserveAspect(true);
    }
    return b;
}

Node& LabelBox(Node& b, const ButtonLook& look, const char* labelName, Vec2 size) {
    // The label starts right of the icon: at 280 by 90 that is 85.5 / 280, about 0.31 of the
    // width. The cap of 0.5 keeps room for text on narrow buttons, and the floor of 1 avoids
    // dividing by zero.
    const float left = look.Icon.empty() ? 0.07f : std::min(0.5f, (size.y * 0.95f) / std::max(1.0f, size.x));
    return Box(b, labelName, {left, 0.14f}, {0.93f, 0.88f});
}
}  // namespace

Node& MakeButton(Node& parent, std::string name, TermKey label, Vec2 size, std::function<void()> onClick,
                 const ButtonLook& look, const char* labelName) {
    Node& b = ButtonBody(parent, std::move(name), size, std::move(onClick), look);
    Text(LabelBox(b, look, labelName, size), label, look.TextSize, look.Ink);
    return b;
}

Node& MakeButton(Node& parent, std::string name, std::string label, Vec2 size, std::function<void()> onClick,
                 const ButtonLook& look, const char* labelName) {
    Node& b = ButtonBody(parent, std::move(name), size, std::move(onClick), look);
    Text(LabelBox(b, look, labelName, size), std::move(label), look.TextSize, look.Ink);
    return b;
}

// Adds to the actions already connected; a node without a Button is left as it is.
void OnClick(Node& button, std::function<void()> action) {
    if (auto* b = button.GetComponent<Button>()) b->Clicked.Connect(std::move(action));
}

void Felt(Node& parent) {
    for (int i = 0; i < kBands; ++i) {
        // Band 0 lies at the bottom, and each band's top is computed exactly as the next one's
        // bottom, so no gap opens between them.
        const float y0 = static_cast<float>(i) / kBands, y1 = static_cast<float>(i + 1) / kBands;
        Node& band = Box(parent, "Band" + std::to_string(i), {0, y0}, {1, y1});
        // Eased, so the light falls off softly towards the bottom.
        const float t = (static_cast<float>(i) + 0.5f) / kBands;
        // Band 16 has t of about 0.258, which the easing turns into about 0.165 of the way from
        // the bottom colour to the top one.
        Picture(band, "", Lerp(kFeltBottom, kFeltTop, t * t * (3 - 2 * t)));
    }
}

}  // namespace torvane::menu_kit
