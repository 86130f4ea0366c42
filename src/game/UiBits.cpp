#include "game/UiBits.h"

#include "engine/scene/Button.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "fx/Scaler.h"

namespace torvane::ui {

void SetText(Node* node, std::string_view text) {
    if (!node) return;
    if (auto* label = node->GetComponent<Label>(); label && label->Text() != text) label->SetText(std::string(text));
}

void SetTextColor(Node* node, Color c) {
    if (auto* label = node ? node->GetComponent<Label>() : nullptr) label->SetColor(c);
}

void SetTextOutlineColor(Node* node, Color c) {
    if (auto* label = node ? node->GetComponent<Label>() : nullptr) label->SetOutline(true, c, label->OutlineWidth());
}

void SetSprite(Node* node, std::string_view path) {
    if (auto* image = node ? node->GetComponent<Image>() : nullptr; image && image->Sprite() != path)
        image->SetSprite(std::string(path));
}

std::string GetSprite(const Node* node) {
    const Image* image = node ? node->GetComponent<Image>() : nullptr;
    return image ? image->Sprite() : std::string{};
}

void SetColor(Node* node, Color c) {
    if (!node) return;
    if (auto* g = node->GetComponent<Graphic>()) g->SetColor(c);
}

Color GetColor(const Node* node) {
    const Graphic* g = node ? node->GetComponent<Graphic>() : nullptr;
    return g ? g->GetColor() : Color::Clear();
}

void SetVisible(Node* node, bool visible) {
    if (node) node->SetActive(visible);
}

bool IsVisible(const Node* node) { return node && node->ActiveSelf(); }

void Pulse(Node* node) {
    if (!node) return;
    Scaler* s = node->GetComponent<Scaler>();
    if (!s) {
        s = &node->AddComponent<Scaler>();
        s->MaxScale = 1.15f;
        s->PulseDuration = 0.3f;
    }
    s->Pulse();
}

void Pulse(Node* node, float maxScale, float duration) {
    if (!node) return;
    Scaler* s = node->GetComponent<Scaler>();
    if (!s) s = &node->AddComponent<Scaler>();
    s->MaxScale = maxScale;
    s->PulseDuration = duration;
    s->Pulse();
}

void SetInteractable(Node* node, bool value) {
    if (auto* button = node ? node->GetComponent<Button>() : nullptr) button->SetInteractable(value);
}

}  // namespace torvane::ui
