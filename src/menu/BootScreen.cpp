#include "menu/BootScreen.h"

#include <string>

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

// A path has no spaces to wrap at, so a long one shrank to a hair-thin line:
// it is broken after a folder's slash instead, lines of up to `width` letters.
std::string FolderLines(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("/ ", start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string part = text.substr(start, end - start);
        if (line > 0 && line + part.size() > width) {
            out += '\n';
            line = 0;
        }
        out += part;
        line = part.back() == ' ' ? 0 : line + part.size();
        start = end;
    }
    return out;
}

// Letters on a line of the path under the sheet's message, in a wide and a tall window.
constexpr std::size_t kWidePathLine = 72, kTallPathLine = 38;

std::string ShownPath(const World* w, const std::string& text) {
    const bool tall = w && w->ScreenSize().y > w->ScreenSize().x;
    return FolderLines(text, tall ? kTallPathLine : kWidePathLine);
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
        ui::SetText(path, ShownPath(w, loc ? loc->Format("Damaged Save File", file) : file));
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
        ui::SetText(GetNode().FindDescendant("DamagedSavePath"), ShownPath(GetWorld(), SaveLoadManager::SaveSlotPath(Slot())));
        return;
    }
    Log::Infof("The damaged save was kept aside as {}", keptAt_);
    showing_ = false;
    if (World* w = GetWorld(); w && w->GetServices().scenes) w->GetServices().scenes->LoadScene(SceneManager::MainMenu);
}

}  // namespace torvane
