/*
 * Handles a save slot that cannot be read when the game screen has no earlier screen to fall back
 * on. KeepAsideAndTell checks for that case, has SaveLoadManager move the file aside, and builds a
 * panel whose text depends on whether that worked. The panel carries a DamagedSaveNotice, which
 * removes it on a tap or after the wait.
 */
#include "scene/DamagedSaveNotice.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "game/GameControl.h"
#include "progress/SaveLoadManager.h"

namespace torvane {

namespace {

// Whether the player reached this screen through an earlier one that can
// speak about the save (the menu): then going back is the better answer.
bool CameThroughEarlierScreen(const World& world) {
    const SceneManager* scenes = world.GetServices().scenes;
    if (!scenes) return false;
    const int here = scenes->ActiveSceneIndex();
    const int before = scenes->PreviousSceneIndex();
    // With the game at index 1, a previous index of 0 counts as coming from the menu; a negative
    // one, or a reload of the same scene, does not.
    return here > 0 && scenes->HasScene(here - 1) && before >= 0 && before != here;
}

Node* HudOf(Component& screen) {
    Node* top = &screen.GetNode();
    while (top->Parent()) top = top->Parent();
    // Without a HUD canvas the notice hangs from the root node instead.
    Node* hud = top->FindDescendant("HUDCanvas");
    return hud ? hud : top;
}

void ShowNotice(Node& parent, std::string text) {
    Node& panel = parent.CreateChild("DamagedSaveNotice");
    panel.Rect().Stretch();
    panel.Rect().SetAnchors({0.12f, 0.72f}, {0.88f, 0.9f});
    panel.AddComponent<Image>().SetColor(Color{0.07f, 0.05f, 0.1f, 0.92f});
    panel.AddComponent<Button>().SetTinting(false);
    Node& textNode = panel.CreateChild("Text");
    textNode.Rect().Stretch({40, 20}, {-40, -20});
    auto& label = textNode.AddComponent<Label>();
    label.SetText(std::move(text));
    label.SetWrap(true);
    label.SetBestFit(true);
    label.SetBestFitRange(18, 44);
    label.SetFontSize(44);
    label.SetColor(Color::White());
    label.SetAlignment(Label::Alignment::MiddleCenter);
    // The label lets taps through to the panel, whose button closes the notice.
    label.raycastTarget = false;
    panel.AddComponent<DamagedSaveNotice>();
    panel.SetAsLastSibling();
}

}  // namespace

bool DamagedSaveNotice::KeepAsideAndTell(Component& screen, int slotIndex) {
    World* world = screen.GetWorld();
    // A player with an earlier screen is turned away here, before the file is touched.
    if (!world || CameThroughEarlierScreen(*world) || !SaveLoadManager::IsSlotDamaged(slotIndex))
        return false;

    const std::string slot = SaveLoadManager::SaveSlotPath(slotIndex);
    const std::string aside = SaveLoadManager::KeepDamagedFileAside(slotIndex);
    const Localization* loc = world->GetServices().localization;
    // Static, so the reference below stays valid when there is no localization service to refer
    // to.
    static const Localization none;
    const Localization& texts = loc ? *loc : none;
    // An empty path means the move failed: the player is told, but false is returned and
    // GameLoadFailed is left as it was.
    if (aside.empty()) {
        Log::Error("The damaged save could not be kept aside; nothing will be saved this session: " + slot);
        ShowNotice(*HudOf(screen),
                   texts.Format("Damaged Save Not Kept", std::filesystem::path(slot).filename().string()));
        return false;
    }
    Log::Warning("The save could not be read; it is kept as " + aside + " and this game starts afresh");
    ShowNotice(*HudOf(screen),
               texts.Format("Damaged Save Kept Aside", std::filesystem::path(aside).filename().string()));
    // Dealt with here: nothing is left for a menu to report.
    if (GameControl* control = GameControl::Instance()) control->GameLoadFailed = false;
    return true;
}

void DamagedSaveNotice::Start() {
    if (auto* button = GetNode().GetComponent<Button>())
        button->Clicked.Connect([this] { GetNode().Destroy(); });
    StartSequence(Show());
}

Sequence DamagedSaveNotice::Show() {
    // Real time: the notice must go even while the game is paused.
    co_await WaitRealtime(ShowSeconds);
    GetNode().Destroy();
}

}  // namespace torvane
