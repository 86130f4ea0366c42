#pragma once
// The game screen's one popup of explanations: a short text beside whatever
// element asked for it, kept inside the view. Lives on the "TooltipWindow"
// element (a panel with the label "Text"), hidden until opened; Tooltip
// triggers open it and any press dismisses it. A second popup in the same
// world removes itself.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/PointerHandler.h"

namespace torvane {

class Label;
class Node;

// Where a popup of `size` goes for a target rectangle, inside `view` (all in
// world pixels, y up): above the target and centred on it when its top fits
// (slid sideways to stay in), else beside it — on the left when there is
// room, on the right otherwise — slid up or down to stay in. `gap` separates
// it from the target; `xOffset` shifts the result right. Returns the centre.
Vec2 PlaceTooltip(Rect view, Vec2 size, Rect target, float gap, float xOffset);

class TooltipWindow : public Component {
public:
    // Shows `text` for a target rectangle (world pixels). The popup settles its
    // size unseen for one frame, then takes its place.
    static void Open(Rect target, const std::string& text, float xOffset);
    static void Close();
    // The text shown now, or null when the popup is hidden (the driver's dump).
    static const std::string* Shown();
    static TooltipWindow* Instance() { return _instance; }

    // Widest text line before it wraps, in reference pixels.
    float MaxTextWidth = 620;
    // Room around the text, in reference pixels.
    Vec2 Padding{28, 20};

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void OpenHere(Rect target, const std::string& text, float xOffset);
    void CloseHere();
    Sequence PlaceRoutine(Rect target, float xOffset);

    static inline TooltipWindow* _instance = nullptr;
    Label* _text = nullptr;
    std::string _shown;
    bool _open = false;
    std::uint64_t _openedFrame = 0;
    SequenceHandle _placing;
};

// The trigger on an element that has something to explain: on a phone a
// press opens the popup; on the desktop the pointer resting on it does, and
// leaving closes it (a mouse press opens it too). The text is a term key
// when TextIsLocKey is set (shown in the current language), or comes from
// TextSource when that is set (texts that change with the game).
class Tooltip : public Component, public PointerHandler {
public:
    std::string Text;
    bool TextIsLocKey = false;
    std::function<std::string()> TextSource;
    // Shifts the popup right, in reference pixels.
    float XOffset = 0;

    // Opens the popup for this element; nothing when there is no text.
    void Open();
    std::string ResolvedText() const;

    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerDown(const PointerEventData&) override;
};

}  // namespace torvane
