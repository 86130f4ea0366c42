#pragma once
// What a component implements to hear the pointer over its node (cards, piles,
// buttons): derive from Component and PointerHandler. The EventSystem finds the
// topmost raycast-target graphic under the pointer and hands the event to the
// nearest handler on that graphic's node or its ancestors. Enter and exit go
// to every handler on that chain as the pointer moves in and out.
#include "engine/core/Math.h"

namespace torvane {

struct PointerEventData {
    Vec2 position;      // world pixels
    int pointerId = 0;  // 0: the mouse; touches count from 1
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    // The press, on the handler under the pointer.
    virtual void OnPointerDown(const PointerEventData&) {}
    // The release, on the handler that got the press, wherever the pointer is now.
    virtual void OnPointerUp(const PointerEventData&) {}
    // Press and release over the same handler: a tap or a click.
    virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace torvane
