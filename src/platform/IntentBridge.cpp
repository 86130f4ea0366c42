/*
 * Builds the fields of a share intent and, on the desktop, answers one with a timed notice in
 * place of a chooser. StartChooser logs the intent, recovers the picture's path from its stream,
 * and lays out an overlay with that path and a button for its folder. The ShareNotice component on
 * the overlay's root then waits, fades the overlay out and destroys it.
 */
#include "platform/IntentBridge.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/Links.h"
#include "fx/Fader.h"
#include "platform/PanelKit.h"

namespace torvane {

namespace {

namespace kit = panel_kit;

constexpr float kShareNoticeSeconds = 6.0f;

// Destroys the node it sits on, so it belongs on the notice's root and not on a part of it.
class ShareNotice : public Component {
protected:
    void Start() override { StartSequence(Linger()); }

private:
    Sequence Linger() {
        co_await WaitRealtime(kShareNoticeSeconds);
        // The fade is awaited so that the node lives until it ends, about 6.4 seconds in all.
        // Without a Fader the notice goes as soon as the wait is over.
        if (Fader* fader = GetNode().GetComponent<Fader>()) co_await fader->Fade(Fader::FadeDirection::Out, 0.4f);
        GetNode().Destroy();
    }
};

}  // namespace

ShareIntent ShareIntent::For(const std::filesystem::path& picture, const std::string& text, const std::string& title) {
    // The phones' chooser takes any image type; the file itself is a PNG.
    return {"android.intent.action.SEND", "file://" + picture.string(), text, "image/jpeg", title};
}

bool DesktopShareBridge::StartChooser(const ShareIntent& intent) {
    Log::Infof("Share intent: action {}, stream {}, text \"{}\", type {}, chooser \"{}\"", intent.Action, intent.Stream,
               intent.Text, intent.Type, intent.ChooserTitle);
    constexpr std::string_view scheme = "file://";
    const std::filesystem::path picture =
        intent.Stream.starts_with(scheme) ? std::filesystem::path(intent.Stream.substr(scheme.size())) : std::filesystem::path();
    if (Node* old = world_->PersistentRoot().Find("ShareNotice")) {
        // Renaming frees the name at once, so a lookup finds the new notice even if the old node
        // lingers until its destruction is carried out.
        old->SetName("ShareNoticeLeaving");
        old->Destroy();
    }
    const kit::Texts texts{world_};
    Node& root = kit::Overlay(*world_, "ShareNotice", false);
    Node& box = kit::Box(root, "Box", {0.5f, 0}, {0.5f, 0}, {-640, 40}, {640, 200});
    kit::Panel(box);
    Node& icon = kit::Box(box, "Icon", {0, 0.5f}, {0, 0.5f}, {24, -40}, {104, 40});
    kit::Icon(icon, "icons/camera", kit::Gold);
    // The right inset of 330 keeps the title and path clear of the button, which is 280 wide and
    // placed 170 in from the right edge.
    Node& title = kit::Box(box, "Title", {0, 0.5f}, {1, 1}, {120, 0}, {-330, -12});
    kit::Text(title, texts.Term("Screenshot Saved"), 34, kit::Gold, Alignment::MiddleLeft);
    Node& path = kit::Box(box, "Path", {0, 0}, {1, 0.5f}, {120, 12}, {-330, 0});
    kit::Text(path, picture.string(), 24, kit::Parchment, Alignment::MiddleLeft, false);
    World* world = world_;
    const std::filesystem::path folder = picture.parent_path();
    // The press comes after this call has returned, so the handler keeps its own copy of the
    // folder and looks up Links only then.
    Node& open = kit::Button(box, "OpenFolderButton", texts.Term("Open Folder"), Color::Hex(0xE8D9B8FF),
                                   {280, 90}, [world, folder] {
                                       if (Links* links = world->GetServices().links) links->OpenFolder(folder);
                                   });
    open.Rect().SetAnchors({1, 0.5f}, {1, 0.5f});
    open.Rect().SetAnchoredPosition({-170, 0});
    root.AddComponent<Fader>();
    root.AddComponent<ShareNotice>();
    return true;
}

}  // namespace torvane
