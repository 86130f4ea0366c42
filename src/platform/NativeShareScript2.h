#pragma once
// The share button's sequence: shows the share overlay, captures the screen
// (overlay included) to "screenshot.png" in the data folder at twice the
// screen's size, hands it to the share sheet through the intent bridge, and
// hides the overlay once the game has the focus back. One share at a time;
// all waits are in real time, so it also runs while the game is paused.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "platform/IntentBridge.h"

namespace torvane {

class NativeShareScript2 : public Component {
public:
    static constexpr std::string_view ScreenshotFile = "screenshot.png";
    static constexpr int SizeFactor = 2;

    NodeRef CanvasShareObj;
    bool isProcessing = false;
    bool isFocus = true;

    // Before the first share (tests); otherwise the desktop bridge.
    void UseBridge(std::unique_ptr<IntentBridge> bridge) { bridge_ = std::move(bridge); }

    void ShareBtnPress();
    // The window's focus notification (World::FocusChanged).
    void OnApplicationFocus(bool focus) { isFocus = focus; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Sequence ShareScreenshot();

    int focusConnection_ = 0;
    std::unique_ptr<IntentBridge> bridge_;
};

// The share component with its overlay (a strip naming the game and the
// challenge, so the picture says where it came from) under `parent`.
NativeShareScript2& BuildShareComponent(Node& parent);

}  // namespace torvane
