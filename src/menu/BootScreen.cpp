#include "menu/BootScreen.h"

#include "engine/core/Log.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "game/GameControl.h"
#include "game/UiBits.h"
#include "progress/SaveLoadManager.h"

namespace torvane {

namespace {
int Slot() {
    const GameControl* gc = GameControl::Instance();
    return gc ? gc->SaveSlotIndex : 0;
}
}  // namespace

void BootScreen::Start() {
    const int slot = Slot();
    // A slot found damaged by a load, or one whose file cannot be read now.
    bool damaged = SaveLoadManager::IsSlotDamaged(slot);
    if (!damaged && !SaveLoadManager::DataDirectory().empty() && SaveLoadManager::SaveFileExists(slot))
        damaged = !SaveLoadManager::Load(slot);
    if (GameControl* gc = GameControl::Instance()) gc->GameLoadFailed = false;
    if (damaged) {
        ShowNotice();
        return;
    }
    if (World* w = GetWorld(); w && w->GetServices().scenes) w->GetServices().scenes->LoadScene(SceneManager::MainMenu);
}

void BootScreen::ShowNotice() {
    showing_ = true;
    Log::Warningf("The save in slot {} cannot be read; asking the player what to do", Slot());
    ui::SetVisible(GetNode().FindDescendant("DamagedSavePanel"), true);
    World* w = GetWorld();
    if (!w) return;
    if (Node* path = GetNode().FindDescendant("DamagedSavePath")) {
        const Localization* loc = w->GetServices().localization;
        const std::string file = SaveLoadManager::SaveSlotPath(Slot());
        ui::SetText(path, loc ? loc->Format("Damaged Save File", file) : file);
    }
    if (EventSystem* events = EventSystem::Of(*w))
        if (Node* fresh = GetNode().FindDescendant("StartFreshButton")) events->SetSelected(fresh->GetComponent<Button>());
}

void BootScreen::StartFresh() {
    if (!showing_) return;
    keptAt_ = SaveLoadManager::KeepDamagedFileAside(Slot());
    if (keptAt_.empty() && SaveLoadManager::IsSlotDamaged(Slot())) {
        // Nothing may overwrite the file we could not move: stay and say so.
        Log::Errorf("The damaged save could not be kept aside; not starting fresh over it");
        ui::SetText(GetNode().FindDescendant("DamagedSavePath"), SaveLoadManager::SaveSlotPath(Slot()));
        return;
    }
    Log::Infof("The damaged save was kept aside as {}", keptAt_);
    showing_ = false;
    if (World* w = GetWorld(); w && w->GetServices().scenes) w->GetServices().scenes->LoadScene(SceneManager::MainMenu);
}

}  // namespace torvane
