/*
 * Builds the shared pieces of the platform's overlays on top of the menu kit. Overlay supplies the
 * root and canvas, and the other helpers fill in nodes below it, passing their look on to menu_kit
 * so that styling stays in one place.
 */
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
    // A null world and a world without localization both fall back to the key, so panels can be
    // built without either.
    const Localization* loc = world ? world->GetServices().localization : nullptr;
    return loc ? loc->Get(key) : std::string(key);
}

Node& Overlay(World& world, const std::string& name, bool dim) {
    // Parented to the persistent root rather than the current screen's nodes, so the caller has to
    // remove or hide it.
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
        // The shade catches presses, which keeps them from the screen below; with dim false
        // nothing here blocks them.
        image.raycastTarget = true;
    }
    return root;
}

void Panel(Node& node) { menu_kit::Picture(node, "ui/panel", Color::White(), true).SetSliceBorder(kPanelSlice); }

Node& Button(Node& parent, const std::string& name, const std::string& text, Color color, Vec2 size,
             std::function<void()> action, int labelSize) {
    menu_kit::ButtonLook look;
    look.Face = color;
    look.TextSize = labelSize;
    // The label node is named after the button, so "Close" gets a label called "CloseLabel".
    const std::string labelName = name + "Label";
    return menu_kit::MakeButton(parent, name, text, size, std::move(action), look, labelName.c_str());
}

void Icon(Node& node, const std::string& sprite, Color color) {
    menu_kit::Picture(node, sprite, color).SetPreserveAspect(true);
}

// Text shorter than ten characters comes back whole.
std::string DateOf(std::string_view isoTime) { return std::string(isoTime.substr(0, std::min<std::size_t>(10, isoTime.size()))); }

}  // namespace torvane::panel_kit
