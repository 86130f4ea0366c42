/*
 * Fills callback slots on MainMenu, GameControl, PrizeMachine and AdManager with small lambdas
 * that look up their target when called. Hooks that need the prize machine go through Linked,
 * which finds it on the menu's panel and, the first time, wires its own callbacks back to the
 * menu. A press for a video passes from the machine to the ad manager, and the reward comes back
 * through FreePrizeDraw. A hook whose target is absent does nothing, or answers 0 or false.
 */
#include "menu/ThemeMenuHooks.h"

#include "game/GameControl.h"
#include "menu/CollectionPanel.h"
#include "menu/MainMenu.h"
#include "menu/PrizeMachine.h"
#include "menu/ThemeManager.h"
#include "platform/AdManager.h"

namespace torvane {

namespace {

PrizeMachine* MachineOf(MainMenu& menu) {
    Node* panel = menu.menuPrizeMachinePanel.Get();
    return panel ? panel->GetComponent<PrizeMachine>() : nullptr;
}

CollectionPanel* CollectionOf(MainMenu& menu) {
    Node* panel = menu.menuCollectionPanel.Get();
    return panel ? panel->GetComponent<CollectionPanel>() : nullptr;
}

// The machine learns its way around the menu the first time it opens.
PrizeMachine* Linked(MainMenu& menu) {
    PrizeMachine* machine = MachineOf(menu);
    // SwitchToMenuState doubles as the mark that the machine is linked: once it is set, later
    // calls return the machine untouched.
    if (!machine || machine->Menu.SwitchToMenuState) return machine;
    // The callbacks outlive this call, so they hold a ComponentRef and ask it for the menu each
    // time; when it yields null they do nothing.
    ComponentRef<MainMenu> ref(&menu);
    machine->Menu.SwitchToMenuState = [ref](int state) {
        if (MainMenu* m = ref.Get()) m->SwitchToMenuState(state);
    };
    machine->Menu.RefreshUI = [ref] {
        if (MainMenu* m = ref.Get()) m->RefreshUI();
    };
    machine->Menu.SetPrizeButtonAppearance = [ref] {
        if (MainMenu* m = ref.Get()) m->SetPrizeButtonAppearance();
    };
    machine->Menu.StartGameTutorial = [ref] {
        if (MainMenu* m = ref.Get()) m->StartGameTutorial();
    };
    machine->Menu.RevealingChanged = [ref](bool revealing) {
        if (MainMenu* m = ref.Get()) m->isRevealing = revealing;
    };
    // Assigned on the first link only, so the menu's button, header and coin text must be in place
    // before any hook asks for the machine.
    machine->Menu.BackButton = menu.menuBackButton;
    machine->Menu.Header = menu.menuHeaderPanel;
    machine->Menu.CoinsText = menu.CoinsText;
    // The menu hides the guardian's parts whenever it changes screen.
    menu.TreasureMachineObjects = machine->TreasureMachineObjects;
    return machine;
}

}  // namespace

void InstallThemeMenuHooks() {
    MainMenu::FullScreenFades = true;
    MainMenu::ShowPrizeMachine = [](MainMenu& menu) {
        if (PrizeMachine* machine = Linked(menu)) machine->ShowScreen();
    };
    // The hold is lifted even when the background animation is off; the effects are set again only
    // when it is on.
    MainMenu::LeavingPrizeMachine = [](MainMenu&) {
        ThemeManager* themes = ThemeManager::Instance();
        if (!themes) return;
        themes->HoldSpecialEffects(false);
        if (themes->BackgroundAnimationOn()) themes->SetSpecialEffects();
    };
    // A request to show the guardian without a machine falls through to the hiding path, which
    // still clears the portrait and lifts the hold.
    MainMenu::ShowGuardian = [](MainMenu& menu, bool show) {
        PrizeMachine* machine = Linked(menu);
        if (show && machine) {
            machine->ShowAndAnimateGuardian(false);
            return;
        }
        if (machine)
            for (auto& part : machine->TreasureMachineObjects)
                if (Node* n = part.Get()) n->SetActive(false);
        // With the guardian gone the next screen's refresh brings the effect back.
        if (ThemeManager* themes = ThemeManager::Instance()) {
            themes->ToggleTreasurePortrait(false);
            themes->HoldSpecialEffects(false);
        }
    };
    MainMenu::ShowCollection = [](MainMenu& menu) {
        if (CollectionPanel* collection = CollectionOf(menu)) collection->Refresh();
    };
    MainMenu::RefreshCollection = [](MainMenu& menu) {
        if (CollectionPanel* collection = CollectionOf(menu)) collection->Refresh();
    };
    MainMenu::ToggleBackgroundAnimation = [] {
        if (ThemeManager* themes = ThemeManager::Instance()) themes->ToggleBackgroundAnimation();
    };
    MainMenu::CurrentThemeId = [] {
        const ThemeManager* themes = ThemeManager::Instance();
        return themes ? themes->ThemeID : 0;
    };
    GameControl::ApplyReaderTheme = [](int page, bool subPage, bool) {
        if (ThemeManager* themes = ThemeManager::Instance()) themes->ShowStoryPage(page, subPage);
    };
    // Answers only whether a manager exists; whether a video is ready is asked later, in
    // AdManager::ShowRewardedAd.
    PrizeMachine::RewardedAdAvailable = [] { return AdManager::Instance() != nullptr; };
    // The ad manager pays a finished video out through FreePrizeDraw.
    PrizeMachine::ShowRewardedAd = [](std::function<void(bool)>) {
        if (AdManager* ads = AdManager::Instance()) ads->ShowRewardedAd();
    };
    // HandleMainMenuVideoReward uses this answer to choose between a free draw and coins.
    AdManager::Menu.OnPrizeMachine = [] {
        const MainMenu* menu = MainMenu::Instance();
        return menu && menu->GetMenuState() == MainMenu::MenuState::PrizeMachine;
    };
    // Going through Linked gives the machine its menu callbacks before the draw starts.
    AdManager::Menu.FreePrizeDraw = [] {
        if (MainMenu* menu = MainMenu::Instance())
            if (PrizeMachine* machine = Linked(*menu)) machine->PrizeButtonHandler(true);
    };
}

}  // namespace torvane
