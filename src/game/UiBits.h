#pragma once
// Small helpers the table uses on its elements: set a label's text or colour,
// an image's picture or colour, show or hide, pulse. Each takes the element and
// does nothing when it (or the component it needs) is missing, which is how
// the game treats a missing element: the step that needs it is skipped.
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace torvane {

class Node;
class Graphic;
class Image;
class Label;

namespace ui {

// The parts the helpers below look for, found once by a caller that keeps
// them (a card repaints its face many times a game). Null when missing.
Label* LabelOf(const Node* node);
Image* ImageOf(const Node* node);
Graphic* GraphicOf(const Node* node);
void SetText(Label* label, std::string_view text);
void SetTextColor(Label* label, Color c);
void SetTextOutlineColor(Label* label, Color c);
void SetSprite(Image* image, std::string_view path);
void SetColor(Graphic* graphic, Color c);

void SetText(Node* node, std::string_view text);
void SetTextColor(Node* node, Color c);
// The outline colour of a label (its "outline" effect).
void SetTextOutlineColor(Node* node, Color c);
void SetSprite(Node* node, std::string_view path);
std::string GetSprite(const Node* node);
// The colour of the node's Image or Label.
void SetColor(Node* node, Color c);
Color GetColor(const Node* node);
void SetVisible(Node* node, bool visible);
bool IsVisible(const Node* node);
// One pulse of the node's Scaler (added on first use).
void Pulse(Node* node);
void Pulse(Node* node, float maxScale, float duration);
// A button on the node accepts taps.
void SetInteractable(Node* node, bool value);

}  // namespace ui
}  // namespace torvane
