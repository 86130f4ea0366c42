/*
 * Reads and changes the components of scene nodes while tolerating null at every step. The node
 * overloads look up the component and pass it to the overload that does the work, so a missing
 * node and a missing component end the same way. Callers that hold on to a component can skip the
 * lookup.
 */
#include "game/UiBits.h"

#include "engine/scene/Button.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "fx/Scaler.h"

namespace torvane::ui {

// GetComponent finds the class asked for by its exact type first and keeps,
// per class met, whether it is one: the table's hundreds of asks a turn cost
// no casts.
Graphic* GraphicOf(const Node* node) { return node ? node->GetComponent<Graphic>() : nullptr; }

Label* LabelOf(const Node* node) { return node ? node->GetComponent<Label>() : nullptr; }

Image* ImageOf(const Node* node) { return node ? node->GetComponent<Image>() : nullptr; }

void SetText(Label* label, std::string_view text) {
    // Unchanged text is not set again, so repeated repaints avoid building a string and touching
    // the label.
    if (label && label->Text() != text) label->SetText(std::string(text));
}

void SetTextColor(Label* label, Color c) {
    if (label) label->SetColor(c);
}

void SetTextOutlineColor(Label* label, Color c) {
    // Switches the outline on as well, and passes the current width back so that only the colour
    // changes.
    if (label) label->SetOutline(true, c, label->OutlineWidth());
}

void SetSprite(Image* image, std::string_view path) {
    if (image && image->Sprite() != path) image->SetSprite(std::string(path));
}

void SetColor(Graphic* graphic, Color c) {
    if (graphic) graphic->SetColor(c);
}

void SetText(Node* node, std::string_view text) { SetText(LabelOf(node), text); }

void SetTextColor(Node* node, Color c) { SetTextColor(LabelOf(node), c); }

void SetTextOutlineColor(Node* node, Color c) { SetTextOutlineColor(LabelOf(node), c); }

void SetSprite(Node* node, std::string_view path) { SetSprite(ImageOf(node), path); }

std::string GetSprite(const Node* node) {
    const Image* image = node ? node->GetComponent<Image>() : nullptr;
    return image ? image->Sprite() : std::string{};
}

void SetColor(Node* node, Color c) { SetColor(GraphicOf(node), c); }

Color GetColor(const Node* node) {
    const Graphic* g = node ? GraphicOf(node) : nullptr;
    // Clear stands for a missing graphic, so a caller cannot tell it from one that is really
    // transparent.
    return g ? g->GetColor() : Color::Clear();
}

void SetVisible(Node* node, bool visible) {
    if (node) node->SetActive(visible);
}

// Reads the node's own flag, the one SetVisible writes; a node under a hidden parent can still
// answer true.
bool IsVisible(const Node* node) { return node && node->ActiveSelf(); }

void Pulse(Node* node) {
    if (!node) return;
    Scaler* s = node->GetComponent<Scaler>();
    if (!s) {
        s = &node->AddComponent<Scaler>();
        // Defaults go only on a Scaler added here. One that is already on the node keeps its own
        // size and duration.
        s->MaxScale = 1.15f;
        s->PulseDuration = 0.3f;
    }
    s->Pulse();
}

void Pulse(Node* node, float maxScale, float duration) {
    if (!node) return;
    Scaler* s = node->GetComponent<Scaler>();
    if (!s) s = &node->AddComponent<Scaler>();
    // Overwrites the values for good: a later Pulse(node) without numbers repeats these.
    s->MaxScale = maxScale;
    s->PulseDuration = duration;
    s->Pulse();
}

void SetInteractable(Node* node, bool value) {
    if (auto* button = node ? node->GetComponent<Button>() : nullptr) button->SetInteractable(value);
}

}  // namespace torvane::ui
