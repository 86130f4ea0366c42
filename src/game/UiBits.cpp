#include "game/UiBits.h"

#include <typeinfo>

#include "engine/scene/Button.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "fx/Scaler.h"

namespace torvane::ui {

namespace {

// The table asks for leaf classes (Label, Image, Scaler, Button) hundreds of
// times a turn. GetComponent answers with a dynamic_cast on every component
// that is not the one asked for, and a failing cast walks the whole class
// tree; comparing the type's name pointer first finds the usual case for
// almost nothing. The name of one type is one string in one image, so a
// mismatch of pointers is not a proof: then GetComponent decides.
template <typename T>
T* PartOf(const Node* node) {
    const char* wanted = typeid(T).name();
    for (const auto& c : node->Components()) {
        Component* part = c.get();
        if (typeid(*part).name() == wanted) return static_cast<T*>(part);
    }
    return node->GetComponent<T>();
}

}  // namespace

// The first Graphic, which is an Image or a Label on the table.
Graphic* GraphicOf(const Node* node) {
    if (!node) return nullptr;
    const char* image = typeid(Image).name();
    const char* label = typeid(Label).name();
    for (const auto& c : node->Components()) {
        Component* part = c.get();
        const char* name = typeid(*part).name();
        if (name == image || name == label) return static_cast<Graphic*>(part);
    }
    return node->GetComponent<Graphic>();
}

Label* LabelOf(const Node* node) { return node ? PartOf<Label>(node) : nullptr; }

Image* ImageOf(const Node* node) { return node ? PartOf<Image>(node) : nullptr; }

void SetText(Label* label, std::string_view text) {
    if (label && label->Text() != text) label->SetText(std::string(text));
}

void SetTextColor(Label* label, Color c) {
    if (label) label->SetColor(c);
}

void SetTextOutlineColor(Label* label, Color c) {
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
    const Image* image = node ? PartOf<Image>(node) : nullptr;
    return image ? image->Sprite() : std::string{};
}

void SetColor(Node* node, Color c) { SetColor(GraphicOf(node), c); }

Color GetColor(const Node* node) {
    const Graphic* g = node ? GraphicOf(node) : nullptr;
    return g ? g->GetColor() : Color::Clear();
}

void SetVisible(Node* node, bool visible) {
    if (node) node->SetActive(visible);
}

bool IsVisible(const Node* node) { return node && node->ActiveSelf(); }

void Pulse(Node* node) {
    if (!node) return;
    Scaler* s = PartOf<Scaler>(node);
    if (!s) {
        s = &node->AddComponent<Scaler>();
        s->MaxScale = 1.15f;
        s->PulseDuration = 0.3f;
    }
    s->Pulse();
}

void Pulse(Node* node, float maxScale, float duration) {
    if (!node) return;
    Scaler* s = PartOf<Scaler>(node);
    if (!s) s = &node->AddComponent<Scaler>();
    s->MaxScale = maxScale;
    s->PulseDuration = duration;
    s->Pulse();
}

void SetInteractable(Node* node, bool value) {
    if (auto* button = node ? PartOf<Button>(node) : nullptr) button->SetInteractable(value);
}

}  // namespace torvane::ui
