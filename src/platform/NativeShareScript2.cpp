/*
 * Carries one share from the button press to the return of focus, and builds the overlay that ends
 * up in the picture. The press shows the overlay and starts a sequence that captures the frame,
 * hands the file's path to the bridge and waits for the player to come back. isProcessing blocks
 * further presses for that whole span, while isFocus follows the world's focus signal, connected
 * only while the component is enabled.
 */
#include "platform/NativeShareScript2.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/services/Files.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "engine/services/ScreenCapture.h"
#include "platform/PanelKit.h"

namespace torvane {

namespace kit = panel_kit;

void NativeShareScript2::OnEnable() {
    if (World* w = GetWorld()) focusConnection_ = w->FocusChanged.Connect([this](bool focus) { OnApplicationFocus(focus); });
}

void NativeShareScript2::OnDisable() {
    if (World* w = GetWorld()) w->FocusChanged.Disconnect(focusConnection_);
    focusConnection_ = 0;
}

void NativeShareScript2::ShareBtnPress() {
    if (isProcessing) return;
    // Shown before the sequence starts, so the frame whose end it awaits already contains the
    // overlay.
    if (Node* overlay = CanvasShareObj.Get()) overlay->SetActive(true);
    StartSequence(ShareScreenshot());
}

Sequence NativeShareScript2::ShareScreenshot() {
    isProcessing = true;
    co_await EndOfFrame();
    World* world = GetWorld();
    const Files* files = world->GetServices().files;
    // Without a file service the bare name is used, which is relative to the working directory.
    const std::filesystem::path destination =
        files ? files->DataPath(ScreenshotFile) : std::filesystem::path(std::string(ScreenshotFile));
    if (ScreenCapture* capture = world->GetServices().capture) capture->Request(destination, SizeFactor);
    co_await WaitRealtime(0.3f);

    // Created on the first share and kept for later ones; a bridge set through UseBridge is left
    // in place.
    if (!bridge_) bridge_ = std::make_unique<DesktopShareBridge>(*world);
    namespace kit = panel_kit;
    const kit::Texts texts{world};
    bridge_->StartChooser(ShareIntent::For(destination, texts.Term("Share Challenge"), texts.Term("Share Title")));
    // Gives the chooser time to take the focus. isFocus is normally still true here, so without
    // this pause the next wait could end at once and hide the overlay early.
    co_await WaitRealtime(1.0f);

    co_await WaitUntil([this] { return isFocus; });
    if (Node* overlay = CanvasShareObj.Get()) overlay->SetActive(false);
    isProcessing = false;
}

NativeShareScript2& BuildShareComponent(Node& parent) {
    World* world = parent.GetWorld();
    const kit::Texts texts{world};
    Node& node = parent.CreateChild("NativeShareScript2");
    node.Rect().Stretch();
    auto& canvas = node.AddComponent<Canvas>();
    canvas.SetReferenceResolution({1920, 1080});
    canvas.SetScreenMatchMode(Canvas::ScreenMatchMode::Expand);
    Node& overlay = kit::Box(node, "CanvasShareObj", {0, 0}, {1, 0}, {0, 0}, {0, 110});
    auto& strip = overlay.AddComponent<Image>();
    strip.SetColor(Color::Hex(0x0B1E24E0));
    // Presses pass through the strip to whatever lies beneath it.
    strip.raycastTarget = false;
    Node& brand = kit::Box(overlay, "Brand", {0, 0}, {0.4f, 1}, {40, 0}, {0, 0});
    kit::Text(brand, "TORVANE", 64, kit::Gold, Alignment::MiddleLeft);
    Node& challenge = kit::Box(overlay, "Challenge", {0.4f, 0}, {1, 1}, {0, 0}, {-40, 0});
    kit::Text(challenge, texts.Term("Share Challenge"), 44, kit::Parchment, Alignment::MiddleRight);
    overlay.SetActive(false);
    auto& share = node.AddComponent<NativeShareScript2>();
    share.CanvasShareObj = &overlay;
    return share;
}

}  // namespace torvane
