/*
 * Runs the menu as a state machine over panels found by name in one node tree. SwitchToMenuState
 * marks the menu as in transition and starts a coroutine that fades out and hides what shows, then
 * hands over to ShowState, which sets the new state and fades in its panels. Start loads or
 * creates the save before it picks the first screen. The mode handlers set GameControl's mode,
 * fade to white and load the next scene. Coins and prizes are read from CurrencyManager, and texts
 * from the localization service, each time they are drawn.
 */
#include "menu/MainMenu.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/Display.h"
#include "engine/services/Links.h"
#include "engine/services/Localization.h"
#include "engine/services/ScreenCapture.h"
#include "fx/Fader.h"
#include "fx/GlintScript.h"
#include "fx/Scaler.h"
#include "fx/ScreenFader.h"
#include "game/GameControl.h"
#include "game/GameHooks.h"
#include "game/TableTheme.h"
#include "game/UiBits.h"
#include "menu/HowToPlayOverlay.h"
#include "menu/MenuLinks.h"
#include "menu/MusicManager.h"
#include "menu/SettingsMenu.h"
#include "menu/SoundEffectsController.h"
#include "progress/CurrencyManager.h"
#include "progress/SaveLoadManager.h"

namespace torvane {

namespace {

// Shown once per run: the first visit to the menu opens on the title.
bool titleShownThisRun = false;

void Show(Node* n, bool on) { ui::SetVisible(n, on); }

void Sfx(SoundType type, float volume = 1.0f, float pitch = 1.0f) { SoundEffectsController::Play(type, volume, pitch); }

// Looks for a direct child of the button. A missing button, child or script gives null, so the
// callers can pass on the result of a failed Find.
GlintScript* GlintOf(Node* button) {
    Node* streak = button ? button->Find("Glint") : nullptr;
    return streak ? streak->GetComponent<GlintScript>() : nullptr;
}
// Only a running loop: a stop also ends the sequences of the fader above,
// which may be fading the panel in just now.
void StopGlint(Node* button) {
    if (GlintScript* g = GlintOf(button); g && g->IsLooping()) g->Stop();
}
// Only the end point differs between the buttons: 1 for the reward, 1.5 for the footer's gift and
// 2 for the ad.
void LoopGlint(Node* button, float to) {
    if (GlintScript* g = GlintOf(button)) g->LoopAcrossParent(-1.0f / 3.0f, to, 2.5f);
}

}  // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// state added without a name. A value outside the enum falls through to "Unknown".
const char* MainMenu::MenuStateName(MenuState state) {
    switch (state) {
        case MenuState::Title: return "Title";
        case MenuState::Menu: return "Menu";
        case MenuState::GameModes: return "GameModes";
        case MenuState::Settings: return "Settings";
        case MenuState::Collection: return "Collection";
        case MenuState::Credits: return "Credits";
        case MenuState::GameOver: return "GameOver";
        case MenuState::Transitioning: return "Transitioning";
        case MenuState::Languages: return "Languages";
        case MenuState::HowToPlay: return "HowToPlay";
        case MenuState::PrizeMachine: return "PrizeMachine";
        case MenuState::MessagePanel: return "MessagePanel";
        case MenuState::BoostSelect: return "BoostSelect";
        case MenuState::StoryView: return "StoryView";
        case MenuState::CustomAd: return "CustomAd";
    }
    return "Unknown";
}

// The flag is a file-level variable and outlives the menu object, so a second menu in the same
// process opens without the title unless this is called first.
void MainMenu::ResetTitleForTests() { titleShownThisRun = false; }

// "A/B" is the child "B" of the element "A", wherever "A" is in the menu.
Node* MainMenu::Find(std::string_view path) const {
    // Only the first slash splits the path. "Row2Buttons/Collection/Image" searches the whole menu
    // for "Row2Buttons" and passes "Collection/Image" on to that node's own Find. Without a slash,
    // substr takes the whole path and the first search is the answer.
    const auto slash = path.find('/');
    Node* first = GetNode().FindDescendant(path.substr(0, slash));
    if (!first || slash == std::string_view::npos) return first;
    return first->Find(path.substr(slash + 1));
}

// Without a localization service the key itself is returned, so a label shows something readable
// instead of staying empty.
std::string MainMenu::Term(std::string_view key) const {
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    return loc ? loc->Get(key) : std::string(key);
}

// The fallback here is the bare key too, so the value does not appear in it.
std::string MainMenu::Format(std::string_view key, int value) const {
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    return loc ? loc->Format(key, value) : std::string(key);
}

void MainMenu::Analytics(std::string_view name, AnalyticsValues values) const {
    if (const World* w = GetWorld(); w && w->GetServices().analytics)
        w->GetServices().analytics->Send(name, std::move(values));
}

// --- creation and the first frame ---

void MainMenu::AwakeSingleton() {
    // The references are looked up once, by name. Renaming a node in the scene breaks its link
    // without a compile error: the reference is then null, and the code that uses it skips that
    // part.
    menuBackButton = Find("BackButton");
    menuTitleGroup = Find("TitleGroup");
    menuTitleContrastAura = Find("TitleContrastAura");
    menuSubTitleGroup = Find("SubTitleGroup");
    menuTitleTapArea = Find("TitleTapArea");
    menuMainButtonGroup = Find("MainButtonGroup");
    menuSettingsGroup = Find("SettingsGroup");
    menuCreditsGroup = Find("CreditsGroup");
    menuHeaderPanel = Find("HeaderPanel");
    menuLanguagesPanel = Find("LanguagesPanel");
    menuHowToPlayPanel = Find("HowToPlayPanel");
    menuGameModesPanel = Find("GameModesPanel");
    menuCollectionPanel = Find("CollectionPanel");
    menuPrizeMachinePanel = Find("PrizeMachinePanel");
    menuMessagePanel = Find("MessagePanel");
    menuBoostSelectPanel = Find("BoostSelectPanel");
    menuStoryViewPanel = Find("StoryViewPanel");
    menuCustomAdPanel = Find("CustomAdPanel");
    menuErrorMessagePanel = Find("ErrorMessagePanel");
    menuInfoButtonsPanel = Find("InfoButtonsPanel");
    menuGoToPrizeMachineButton = Find("HeaderPanel/GoToPrizeMachineButton");
    ExitButton = Find("ExitButton");
    ResolutionDropDown = Find("ResolutionDropDown");
    BoostWarningMessagePanel = Find("BoostWarningMessagePanel");
    loadingText = Find("LoadingText");
    CoinsText = Find("CoinsText");
    BoostDescriptionText = Find("BoostDescriptionText");
    for (int i = 0; i < 3; ++i) BoostButtons[static_cast<std::size_t>(i)] = Find("BoostButton" + std::to_string(i));
    _screenFader = Find("ScreenFader");
    SettingsPanel = Find("SettingsGroup") ? Find("SettingsGroup")->GetComponent<SettingsMenu>() : nullptr;
}

// The handlers capture this, so OnDisable has to undo each connection; one that outlived the menu
// would call into a destroyed object.
void MainMenu::OnEnable() {
    if (World* w = GetWorld()) {
        _backConnection = w->BackPressed.Connect([this] { HandleBackKey(); });
        _resizeConnection = w->ScreenResized.Connect([this](Vec2) { ApplyScreenShape(); });
        if (Localization* loc = w->GetServices().localization) {
            // Kept so that OnDisable disconnects from the same service object that was connected
            // here, whatever the world offers by then.
            _language = loc;
            _languageConnection = loc->LanguageChanged.Connect([this](const std::string&) { RefreshTexts(); });
        }
    }
}

void MainMenu::OnDisable() {
    // Zero means not connected. The numbers are cleared below, so a later OnDisable without an
    // OnEnable in between does not disconnect twice.
    if (World* w = GetWorld(); w && _backConnection) w->BackPressed.Disconnect(_backConnection);
    if (World* w = GetWorld(); w && _resizeConnection) w->ScreenResized.Disconnect(_resizeConnection);
    _resizeConnection = 0;
    if (_language) _language->LanguageChanged.Disconnect(_languageConnection);
    _language = nullptr;
    _backConnection = _languageConnection = 0;
}

// Puts the menu into a known condition, loads the save, hides all panels and only then chooses a
// screen. The steps lean on each other: the choice of screen reads flags that the load sets, and
// the locked look of the collection depends on the loaded tutorial flag.
void MainMenu::Start() {
    // At creation.
    ApplyScreenShape();
    Show(ExitButton.Get(), false);
    ui::SetText(loadingText.Get(), "");
    // Clears the full-screen cover over one second. The colour stays white and just the alpha goes
    // to 0, which matches the fade to white that PlayRoutine ends the menu with.
    if (auto* fader = _screenFader ? _screenFader->GetComponent<ScreenFader>() : nullptr)
        fader->FadeTo(Color::White().WithAlpha(0), 1.0f);
    if (World* w = GetWorld()) w->GetClock().SetTimeScale(1);
    uiRefreshTimer = 0;
    ActiveStoryBeatIndex = 0;
    GuardianStoryBeatActive = false;
    IsReaderMode = false;
    if (MusicManager* music = MusicManager::Instance()) music->InitializeMusic();
    if (const World* w = GetWorld(); w && w->GetServices().files)
        pathToImage = (SaveLoadManager::DataDirectory() / kStoryShotFile).string();
    Log::Info("Quality Level: 0 vsync count: 1");

    // The first frame.
    if (GameControl* gc = GameControl::Instance()) gc->ResetPersistentAndDungeonValues();
    // Has to come before the lines below that read its outcome: the tutorial flag, the unlocked
    // themes and scrolls, and GameLoadFailed.
    StartUpLoad();
    _gameLoaded = true;
    if (SettingsPanel) SettingsPanel->Initialize();
    const float sfx = SettingsMenu::SfxVolume();
    SettingsMenu::SetSfxVolume(sfx);
    if (sfx != 0)
        if (MusicManager* music = MusicManager::Instance()) music->StartMusic();
    RefreshSettingsButtons();
    isRevealing = false;
    const GameControl* gc = GameControl::Instance();
    if (gc && !gc->TutorialCompleted) ApplyLockedCollectionLook();
    if (CurrencyManager* cm = CurrencyManager::Instance()) {
        cm->CalculateUnlockedThemes();
        cm->CalculateUnlockedScrolls();
    }
    // With all panels hidden, the first transition finds nothing to fade out, and the first screen
    // shows just the panels that ShowState turns on.
    for (Node* panel : Panels()) Show(panel, false);
    Show(menuInfoButtonsPanel.Get(), false);
    // The desktop's display options show when there is a display to switch.
    const bool desktop = GetWorld() && GetWorld()->GetServices().display;
    Show(Find("SettingsButtonPanel/WindowedButton"), desktop);
    Show(ResolutionDropDown.Get(), desktop);
    Show(Find("ResolutionList"), false);

    // After a failed load StartUpLoad has already asked for another scene, so no screen is opened
    // here. The flag is taken down at once, so one failure is handled once.
    if (GameControl* control = GameControl::Instance(); control && control->GameLoadFailed) {
        control->GameLoadFailed = false;
        Log::Info("Load Game Failed");
    } else {
        MenuState first = MenuState::Menu;
        // A pending prize goes before the title, and its flag is cleared so that it steers a
        // single visit. The title counts as shown in either case: a run that opens on the prize
        // machine goes straight to the menu next time.
        if (control && control->MenuPrize) {
            control->MenuPrize = false;
            first = MenuState::PrizeMachine;
        } else if (!titleShownThisRun) {
            first = MenuState::Title;
        }
        titleShownThisRun = true;
        SwitchToMenuState(first);
    }
    if (ShowCollection) ShowCollection(*this);
    RefreshUI();
    // ApplyLockedCollectionLook swaps the icon's picture but colours only the button behind it, so
    // the icon's own colour is set here.
    if (gc && !gc->TutorialCompleted) ui::SetColor(Find("Row2Buttons/Collection/Image"), Color::White());
    DialogueIsScrolling = false;
    StartSequence(RefreshRoutine());
}

// There are three ways through. A save that loads refreshes the display. A save that does not load
// raises GameLoadFailed, which Start reads, and asks for the scene before this one. No save at all
// gives the first coins and writes a new file straight away.
void MainMenu::StartUpLoad() {
    GameControl* gc = GameControl::Instance();
    const int slot = gc ? gc->SaveSlotIndex : 0;
    if (SaveLoadManager::DataDirectory().empty()) return;  // no data folder: nothing is kept
    if (SaveLoadManager::SaveFileExists(slot)) {
        if (SaveLoadManager::Load(slot)) {
            Log::Info("Load succeeded");
            RefreshUI();
            return;
        }
        if (gc) gc->GameLoadFailed = true;
        Log::Info("Load Failed. Returning to Main Menu");
        if (World* w = GetWorld(); w && w->GetServices().scenes) {
            SceneManager& scenes = *w->GetServices().scenes;
            // A negative index means that no active scene is known, and the menu's own index
            // stands in for it. The request is relative: from scene 1 it loads scene 0, so the
            // order of the scenes matters here and in StartGame.
            const int here = scenes.ActiveSceneIndex() >= 0 ? scenes.ActiveSceneIndex() : SceneManager::MainMenu;
            scenes.LoadScene(here - 1);
        }
        return;
    }
    Log::Info("No Save File Exists, Creating.");
    if (CurrencyManager* cm = CurrencyManager::Instance()) {
        // The starting coins, the collection and the emptied tips are set before the Save at the
        // end, so the first file already holds them.
        cm->Coins = kFirstStartCoins;
        cm->CreatePatternsCollection();
    }
    if (gc) gc->TipsCompleted = {};
    SaveLoadManager::Save(slot);
}

Sequence MainMenu::RefreshRoutine() {
    // The reward button's countdown moves in minutes; every ten seconds is plenty
    // and lets the loop sleep in between.
    for (;;) {
        // Waits before the first update, because Start has just drawn the button through
        // RefreshUI.
        co_await WaitAmbient(kRefreshInterval);
        uiRefreshTimer = 0;
        SetRewardButtonAppearance();
    }
}

// One press undoes one thing, the topmost first: the how-to-play overlay, the resolution list, the
// error panel, then the screen itself. The visible back button decides whether the press means
// going back, so on the title, where it is hidden, the key does nothing. On the main menu it
// leaves the game.
void MainMenu::HandleBackKey() {
    if (HowToPlayOverlay::CloseIfOpen(GetWorld())) return;
    if (Node* list = Find("ResolutionList"); ui::IsVisible(list)) {
        Show(list, false);
    } else if (ui::IsVisible(menuErrorMessagePanel.Get())) {
        HideErrorMessage();
    } else if (ui::IsVisible(menuBackButton.Get())) {
        GoBack();
    } else if (_menuState == MenuState::StoryView) {
        // The page is being looked at with its controls tucked away: the way
        // back starts by bringing them back, as a tap does.
        ToggleStoryViewControls();
    } else if (_menuState == MenuState::Menu) {
        ExitApplication();
    }
}

// These are the parts that a transition fades and hides. Null references are left out, so callers
// can use the pointers unchecked. A new panel has to be added here, or it stays up under the next
// screen. The info buttons are not in the list, which is why Start hides them separately.
std::vector<Node*> MainMenu::Panels() const {
    std::vector<Node*> out;
    for (const NodeRef* r : {&menuBackButton,       &menuTitleGroup,        &menuTitleContrastAura,
                             &menuSubTitleGroup,    &menuTitleTapArea,      &menuMainButtonGroup,
                             &menuSettingsGroup,    &menuCreditsGroup,      &menuHeaderPanel,
                             &menuLanguagesPanel,   &menuHowToPlayPanel,    &menuGameModesPanel,
                             &menuCollectionPanel,  &menuPrizeMachinePanel, &menuMessagePanel,
                             &menuBoostSelectPanel, &menuStoryViewPanel,    &menuCustomAdPanel,
                             &menuErrorMessagePanel})
        if (Node* n = r->Get()) out.push_back(n);
    return out;
}

// --- changing screens ---

void MainMenu::SwitchToMenuState(MenuState state) {
    // A request during a transition is dropped, not queued, so a second press while the panels
    // fade has no effect.
    if (Transitioning()) return;
    // The fade through white needs either the prize machine's hook or FullScreenFades. It then
    // covers the way into the story view and the prize machine, and the way from the prize machine
    // back to the collection; other changes fade the panels alone.
    const bool hasThemes = static_cast<bool>(ShowPrizeMachine) || FullScreenFades;
    bool fade = false;
    if (hasThemes)
        fade = state == MenuState::StoryView || state == MenuState::PrizeMachine ||
               (_menuState == MenuState::PrizeMachine && state == MenuState::Collection);
    // This test and the one for the fade both read the state being left, so they must come before
    // _menuState is overwritten.
    if (_menuState == MenuState::PrizeMachine && LeavingPrizeMachine) LeavingPrizeMachine(*this);
    _menuState = MenuState::Transitioning;
    _transition.Stop();
    _transition = StartSequence(TransitionRoutine(state, fade));
}

// Covers the screen if asked, stops what moves, fades the active panels, waits, hides them and
// shows the target. The white cover is still up at the end: ShowState lifts it for the collection,
// the prize machine and the story view, the three targets that can ask for it. Another target
// given the full-screen fade must lift it too, or the screen stays white.
Sequence MainMenu::TransitionRoutine(MenuState target, bool fullScreenFade) {
    ScreenFader* fader = _screenFader ? _screenFader->GetComponent<ScreenFader>() : nullptr;
    if (fullScreenFade && fader) {
        fader->FadeTo(Color::White(), kPanelFade);
        co_await Wait(kPanelFade);
    }
    // The glints are stopped before the panels start to fade. Done later, a stop could cut short
    // the fade of the panel that holds the button.
    StopGlint(Find("HeaderPanel/NoAdsButton"));
    StopGlint(Find("PrizePanel/PrizeLeverButton"));
    StopGlint(Find("Footer/GoToPrizeMachineButton"));
    for (const NodeRef& part : TreasureMachineObjects) Show(part.Get(), false);
    if (ShowGuardian) ShowGuardian(*this, false);
    // Kept as NodeRefs because the list is used again after the wait, when a raw pointer may no
    // longer be valid.
    std::vector<NodeRef> fading;
    for (Node* panel : Panels()) {
        if (!panel->ActiveSelf()) continue;
        fading.emplace_back(panel);
        if (auto* f = panel->GetComponent<Fader>()) f->Fade(Fader::FadeDirection::Out, kPanelFade);
    }
    co_await Wait(kTransitionWait);
    // Faded panels go away for good, so nothing unseen takes a press.
    for (const NodeRef& panel : fading) Show(panel.Get(), false);
    if (Node* back = menuBackButton.Get())
        if (auto* image = back->GetComponent<Image>()) image->SetEnabled(true);
    // The collection and the boost screen hide this button in ShowState, so it is put back before
    // each new state decides afresh.
    Show(Find("HeaderPanel/NoAdsButton"), true);
    ShowState(target);
}

// The alpha drops to 0 before the fade begins, so a panel last seen at full strength does not
// flash for a frame. A panel without a Fader simply appears.
void MainMenu::FadeIn(Node* panel, float seconds) {
    if (!panel) return;
    panel->SetActive(true);
    if (auto* f = panel->GetComponent<Fader>()) {
        f->SetAlpha(0);
        f->Fade(Fader::FadeDirection::In, seconds);
    }
}

// Runs once the old panels are hidden, so each case has to turn on whatever its screen needs, the
// back button included. The new state is set first: the calls below then see it, and presses are
// accepted again while the new panels are still fading in.
void MainMenu::ShowState(MenuState state) {
    _menuState = state;
    // A missing GameControl counts as an unfinished tutorial, which leaves the header off the main
    // menu and shows the collection as locked.
    const bool tutorialDone = GameControl::Instance() && GameControl::Instance()->TutorialCompleted;
    ScreenFader* fader = _screenFader ? _screenFader->GetComponent<ScreenFader>() : nullptr;
    auto clearFader = [&] {
        if (fader) fader->FadeTo(Color::White().WithAlpha(0), kPanelFade);
    };
    const World* w = GetWorld();
    const int coins = CurrencyManager::Instance() ? CurrencyManager::Instance()->Coins : 0;
    switch (state) {
        case MenuState::Title:
            Show(menuBackButton.Get(), false);
            Show(menuHeaderPanel.Get(), false);
            FadeIn(menuTitleGroup.Get(), kPanelFade);
            FadeIn(menuSubTitleGroup.Get(), kPanelFade);
            FadeIn(menuTitleContrastAura.Get(), kPanelFade);
            FadeIn(menuTitleTapArea.Get(), kPanelFade);
            break;
        case MenuState::Menu:
            if (tutorialDone) {
                FadeIn(menuHeaderPanel.Get(), 0.5f);
                if (CurrencyManager* cm = CurrencyManager::Instance(); cm && cm->RewardCheck())
                    LoopGlint(Find("HeaderPanel/NoAdsButton"), 1.0f);
            }
            FadeIn(menuTitleGroup.Get(), 0.5f);
            FadeIn(menuTitleContrastAura.Get(), 0.5f);
            FadeIn(menuSubTitleGroup.Get(), 0.5f);
            FadeIn(menuMainButtonGroup.Get(), 0.5f);
            if (!tutorialDone) ApplyLockedCollectionLook();
            Show(Find("Row2Buttons/Video"), false);
            Show(Find("Row2Buttons/Shop"), false);
            break;
        case MenuState::GameModes:
            GameControl::ToggleWarningMessagePanel(BoostWarningMessagePanel.Get(), false);
            DrawModeButtons();
            FadeIn(menuBackButton.Get(), kPanelFade);
            FadeIn(menuGameModesPanel.Get(), kPanelFade);
            break;
        case MenuState::Settings:
            RefreshSettingsButtons();
            FadeIn(menuBackButton.Get(), kPanelFade);
            FadeIn(menuSettingsGroup.Get(), kPanelFade);
            break;
        case MenuState::Collection: {
            FadeIn(menuBackButton.Get(), kPanelFade);
            FadeIn(menuCollectionPanel.Get(), kPanelFade);
            Show(Find("HeaderPanel/NoAdsButton"), false);
            CurrencyManager* cm = CurrencyManager::Instance();
            Node* footerGift = Find("Footer/GoToPrizeMachineButton");
            // With 99 coins the button stays still and with 100 it glints, provided there is a
            // prize left to win and the button is visible.
            if (cm && coins > 99 && !cm->AllPrizesEarned() && ui::IsVisible(footerGift)) LoopGlint(footerGift, 1.5f);
            if (cm) ui::SetText(Find("CollectionPanel/CollectionInfoText"), cm->GetCollectionProgressString());
            Analytics("collectionButton", {{"coins", coins}});
            if (ShowCollection) ShowCollection(*this);
            RefreshUI();
            clearFader();
            break;
        }
        case MenuState::Credits:
            // The page is reset here and not in SetCreditsPage. A language change redraws the
            // credits through that method, and the reader keeps the current page.
            if (GameControl* gc = GameControl::Instance()) gc->CreditsPageNumber = 0;
            SetCreditsPage();
            FadeIn(menuBackButton.Get(), kPanelFade);
            FadeIn(menuCreditsGroup.Get(), kPanelFade);
            break;
        case MenuState::Languages:
            FadeIn(menuBackButton.Get(), kPanelFade);
            FadeIn(menuLanguagesPanel.Get(), kPanelFade);
            RefreshHeaderText();
            break;
        case MenuState::HowToPlay:
            SetHowToPlayPage();
            FadeIn(menuBackButton.Get(), kPanelFade);
            FadeIn(menuHowToPlayPanel.Get(), kPanelFade);
            break;
        case MenuState::PrizeMachine:
            // The way back stays a real button on every screen (its face too),
            // so mouse players are never left with a label that takes no press.
            FadeIn(menuBackButton.Get(), kPanelFade);
            FadeIn(menuPrizeMachinePanel.Get(), kPanelFade);
            Show(Find("BeginTutorialButton"), !tutorialDone);
            if (ShowPrizeMachine) ShowPrizeMachine(*this);
            Analytics("prizeMachine", {{"coins", coins}});
            RefreshUI();
            clearFader();
            break;
        case MenuState::BoostSelect:
            FadeIn(menuBackButton.Get(), kPanelFade);
            FadeIn(menuBoostSelectPanel.Get(), kPanelFade);
            FadeIn(menuHeaderPanel.Get(), kPanelFade);
            Show(Find("HeaderPanel/NoAdsButton"), false);
            ui::SetText(BoostDescriptionText.Get(), Term("Boost Selection Description"));
            GameControl::ToggleWarningMessagePanel(BoostWarningMessagePanel.Get(), false);
            if (GameControl* gc = GameControl::Instance()) gc->InitializeBoostButtons(BoostButtons);
            break;
        case MenuState::StoryView:
            FadeIn(menuBackButton.Get(), kPanelFade);
            FadeIn(menuStoryViewPanel.Get(), kPanelFade);
            BuildStoryScreen();
            clearFader();
            break;
        case MenuState::CustomAd: {
            FadeIn(menuBackButton.Get(), kPanelFade);
            FadeIn(menuCustomAdPanel.Get(), kPanelFade);
            // Drawing a random number changes the generator, while w is held as const in this
            // method, hence the cast. Without a world the first picture is used.
            const int pick = w ? const_cast<World*>(w)->GetRandom().Range(1, 3) : 1;
            ui::SetSprite(Find("AdMessageBodyPanel/AdImage"), "UI/Ads/Sablecrest_ad_" + std::to_string(pick));
            ui::SetText(Find("AdMessageBodyPanel/AdMessageText"), "");
            LoopGlint(Find("AdMessageBoxButtonPanel/Button2"), 2.0f);
            break;
        }
        // These states have no panels to show here. They are listed so that the switch names the
        // same states as MenuStateName.
        case MenuState::GameOver:
        case MenuState::Transitioning:
        case MenuState::MessagePanel: break;
    }
    // Comes after the switch because the back button's place on a tall screen depends on whether
    // the header is visible, and the case above has just settled that.
    ApplyScreenShape();
    // Keyboard players land on the screen's first button.
    FocusFirstButton();
}

// Passes over the back button, so a fresh screen does not start with the way out selected. When no
// other button qualifies the selection is cleared; otherwise it could stay on a button of the
// screen just left.
void MainMenu::FocusFirstButton() {
    World* w = GetWorld();
    EventSystem* events = w ? EventSystem::Of(*w) : nullptr;
    if (!events) return;
    for (Button* b : GetNode().GetComponentsInChildren<Button>())
        if (b->Interactable() && b->GetNode().Name() != "BackButton") {
            events->SetSelected(b);
            return;
        }
    events->SetSelected(nullptr);
}

// Each screen has a fixed parent; no history is kept. The credits and languages lead to the
// settings, the boost choice to the modes, the story view and the prize machine to the collection,
// and the others to the main menu. Someone who opened the prize machine from the main menu
// therefore passes through the collection on the way back. While isRevealing is set there is no
// way out.
void MainMenu::GoBack() {
    if (Transitioning() || isRevealing) return;
    switch (_menuState) {
        case MenuState::Title:
        case MenuState::Menu: return;
        case MenuState::GameModes:
            GameControl::ToggleWarningMessagePanel(BoostWarningMessagePanel.Get(), false);
            SwitchToMenuState(MenuState::Menu);
            return;
        case MenuState::Settings:
        case MenuState::Collection:
        case MenuState::GameOver:
        case MenuState::MessagePanel:
        case MenuState::CustomAd: SwitchToMenuState(MenuState::Menu); return;
        case MenuState::Credits:
        case MenuState::Languages: SwitchToMenuState(MenuState::Settings); return;
        case MenuState::HowToPlay:
            ui::SetText(Find("HowToPlayPanel/Body Text"), "");
            SwitchToMenuState(MenuState::Menu);
            return;
        case MenuState::BoostSelect: SwitchToMenuState(MenuState::GameModes); return;
        case MenuState::StoryView:
            IsReaderMode = false;
            SwitchToMenuState(MenuState::Collection);
            return;
        case MenuState::PrizeMachine: SwitchToMenuState(MenuState::Collection); return;
        case MenuState::Transitioning: return;
    }
}

// Held back by the same two conditions as GoBack. The quitting itself is left to the Quit hook;
// when none is set, only the log line is written.
void MainMenu::ExitApplication() {
    if (Transitioning() || isRevealing) return;
    Log::Info("Exiting Application");
    if (Quit) Quit();
}

// --- title, play and the modes ---

void MainMenu::OnTitleScreenClicked() {
    // The first tap moves the state on to Transitioning, so a second tap during the fade plays no
    // sound and asks for nothing.
    if (_menuState != MenuState::Title) return;
    Sfx(SoundType::Win2, 0.3f, 1.0f);
    SwitchToMenuState(MenuState::Menu);
}

void MainMenu::PlayButtonHandler() {
    const bool done = GameControl::Instance() && GameControl::Instance()->TutorialCompleted;
    const int coins = CurrencyManager::Instance() ? CurrencyManager::Instance()->Coins : 0;
    Analytics("playButton", {{"tutorialDone", done}, {"coins", coins}});
    // Until the tutorial is done, Play leads to the prize machine, where ShowState offers
    // BeginTutorialButton, instead of to the list of modes.
    SwitchToMenuState(done ? MenuState::GameModes : MenuState::PrizeMachine);
}

// With the check on, a press without a chosen boost stops at the warning and changes nothing else.
// A caller that passes false starts the game with no boost.
void MainMenu::StartGameModeBoost(bool checkForNoBoostSelections) {
    GameControl* gc = GameControl::Instance();
    if (!gc) return;
    if (checkForNoBoostSelections && gc->GetBoostTypesSelectedCount() <= 0) {
        GameControl::ToggleWarningMessagePanel(BoostWarningMessagePanel.Get(), true);
        return;
    }
    if (CurrencyManager* cm = CurrencyManager::Instance()) cm->ModesPlayed = 2;
    gc->Mode = GameControl::GameMode::Boost;
    // Unlike the other mode handlers, this one writes the save before the game starts, after
    // ModesPlayed and the mode are set.
    SaveLoadManager::Save(gc->SaveSlotIndex);
    PlayGame();
}

void MainMenu::StartGameModeHardcode() {
    if (GameControl* gc = GameControl::Instance()) gc->Mode = GameControl::GameMode::Hardcore;
    PlayGame();
}

void MainMenu::StartGameModeZen() {
    if (GameControl* gc = GameControl::Instance()) gc->Mode = GameControl::GameMode::Zen;
    PlayGame();
}

void MainMenu::StartGameModeDungeon() {
    if (CurrencyManager* cm = CurrencyManager::Instance()) cm->ModesPlayed = 2;
    if (GameControl* gc = GameControl::Instance()) gc->Mode = GameControl::GameMode::Dungeon;
    PlayGame();
}

void MainMenu::StartGameModeDoubleDeck() {
    if (CurrencyManager* cm = CurrencyManager::Instance()) cm->ModesPlayed = 3;
    if (GameControl* gc = GameControl::Instance()) gc->Mode = GameControl::GameMode::JumboDeck;
    PlayGame();
}

void MainMenu::GoToBoostSelectState() { SwitchToMenuState(MenuState::BoostSelect); }

void MainMenu::TurnOffBoostWarningMessageBackHandler() {
    GameControl::ToggleWarningMessagePanel(BoostWarningMessagePanel.Get(), false);
}

void MainMenu::ToggleBoostOptionActiveState(int boostSlot) {
    // The coins are read after the toggle, so a change it makes to them shows at once.
    if (GameControl* gc = GameControl::Instance())
        gc->ToggleBoostOptionActiveState(boostSlot, BoostButtons, BoostDescriptionText.Get());
    if (const CurrencyManager* cm = CurrencyManager::Instance()) ui::SetText(CoinsText.Get(), std::to_string(cm->Coins));
}

// The tutorial is a Hardcore game with an extra flag. The flag is set first because the next call
// already starts the game.
void MainMenu::StartGameTutorial() {
    if (GameControl* gc = GameControl::Instance()) gc->Tutorial = true;
    StartGameModeHardcode();
}

// The common end of the mode handlers. The mode must be set before the call, since the analytics
// event names it; without a GameControl the event says Hardcore.
void MainMenu::PlayGame() {
    if (_play.Running()) return;  // the game is already on its way
    const GameControl* gc = GameControl::Instance();
    const int coins = CurrencyManager::Instance() ? CurrencyManager::Instance()->Coins : 0;
    Analytics("playButtonMode", {{"mode", std::string(gc ? GameControl::GameModeName(gc->Mode) : "Hardcore")},
                                 {"coins", coins}});
    _play = StartSequence(PlayRoutine());
}

// The wait is 0.05 seconds longer than the fade, so the cover has time to turn fully white before
// the scene changes.
Sequence MainMenu::PlayRoutine() {
    if (auto* fader = _screenFader ? _screenFader->GetComponent<ScreenFader>() : nullptr) fader->FadeTo(Color::White(), 0.4f);
    co_await Wait(0.45f);
    StartGame();
}

// Loads the scene that follows the active one, so from scene 1 it asks for scene 2. Without a
// scene service nothing happens.
void MainMenu::StartGame() {
    if (World* w = GetWorld(); w && w->GetServices().scenes) {
        SceneManager& scenes = *w->GetServices().scenes;
        const int here = scenes.ActiveSceneIndex() >= 0 ? scenes.ActiveSceneIndex() : SceneManager::MainMenu;
        scenes.LoadScene(here + 1);
    }
}

void MainMenu::LoadGameScene() {
    if (Transitioning() || _loadPending) return;
    World* w = GetWorld();
    if (!w || !w->GetServices().scenes) return;
    // Marking the menu as in transition makes SwitchToMenuState, GoBack and ExitApplication refuse
    // while the load runs; _loadPending keeps a second load from starting.
    _menuState = MenuState::Transitioning;
    _loadPending = true;
    Show(loadingText.Get(), true);
    SceneManager& scenes = *w->GetServices().scenes;
    const int here = scenes.ActiveSceneIndex() >= 0 ? scenes.ActiveSceneIndex() : SceneManager::MainMenu;
    StartSequence(LoadProgressRoutine(scenes.LoadSceneAsync(here + 1)));
}

// The pointer is taken by value, so the coroutine's frame shares ownership of the operation across
// its waits. A reference could dangle after the first one. A null operation ends the routine at
// once.
Sequence MainMenu::LoadProgressRoutine(std::shared_ptr<const SceneManager::LoadOperation> operation) {
    while (operation && !operation->isDone) {
        ui::SetText(loadingText.Get(), Term("Loading"));
        co_await NextFrame();
    }
}

// --- the header: coins, the timed reward, the gift button ---

void MainMenu::CollectionButtonHandler() {
    const GameControl* gc = GameControl::Instance();
    if (gc && gc->TutorialCompleted) {
        SwitchToMenuState(MenuState::Collection);
        return;
    }
    if (Node* image = Find("Row2Buttons/Collection/Image")) {
        // The Fader is added on the first refused press and found again on later ones, so the icon
        // does not collect several.
        if (!image->GetComponent<Fader>()) image->AddComponent<Fader>();
        image->GetComponent<Fader>()->PulseColor(0.2f, Color::White(), Color{1, 0, 0, 1}, 1.0f);
    }
    Sfx(SoundType::Lose);
}

void MainMenu::GoToPrizeMachineButtonHandler() {
    if (isRevealing) return;
    SwitchToMenuState(MenuState::PrizeMachine);
}

void MainMenu::RewardButtonHandler() {
    const GameControl* gc = GameControl::Instance();
    if (!gc || !gc->TutorialCompleted) {
        Log::Info("Can't get reward yet because you haven't finished the tutorial");
        return;
    }
    // The press asks RewardCheck again instead of going by the button's look, which is redrawn at
    // intervals and can lag behind.
    CurrencyManager* cm = CurrencyManager::Instance();
    if (cm && cm->RewardCheck()) GiveGiftReward();
}

// A count that is still running blocks a second gift, so quick presses cannot start two count-ups
// that write to the same text.
void MainMenu::GiveGiftReward() {
    if (_countUp.Running() || !CurrencyManager::Instance()) return;
    Log::Info("Giving Gift Reward");
    _countUp = StartSequence(CountUpRoutine());
}

Sequence MainMenu::CountUpRoutine() {
    CurrencyManager* cm = CurrencyManager::Instance();
    if (!cm) co_return;
    // Read before the gift is given, because the text counts up from the old total one coin at a
    // time: with 40 coins and a reward of 3 it shows 41, 42, 43.
    int shown = cm->Coins;
    // The gift is granted before the counting starts, so a count that is cut short does not cost
    // the player any coins. The button's look is then redrawn from the state after the gift.
    cm->GiveGift(kTimedRewardCoins);
    SetRewardButtonAppearance();
    for (int i = 0; i < kTimedRewardCoins; ++i) {
        ++shown;
        ui::SetText(CoinsText.Get(), std::to_string(shown));
        Sfx(SoundType::Money1);
        co_await Wait(0.001f);
    }
    Sfx(SoundType::Win2);
    if (Node* coins = CoinsText.Get())
        if (auto* scaler = coins->GetComponent<Scaler>()) scaler->Pulse();
    RefreshUI();
}

void MainMenu::RefreshUI() {
    CurrencyManager* cm = CurrencyManager::Instance();
    if (!cm) return;
    // While a count-up runs the text belongs to it; writing the real total here would make the
    // number jump ahead and then fall back.
    if (!_countUp.Running()) ui::SetText(CoinsText.Get(), std::to_string(cm->Coins));
    if (RefreshCollection) RefreshCollection(*this);
    SetRewardButtonAppearance();
    SetPrizeButtonAppearance();
}

// When the reward is ready the button turns gold, shows its icons and switches the countdown label
// off; otherwise it is gray and shows the time left. The coins panel is coloured here as well, by
// whether a gift can be bought, so the timed refresh keeps both up to date.
void MainMenu::SetRewardButtonAppearance() {
    CurrencyManager* cm = CurrencyManager::Instance();
    if (!cm) return;
    Node* button = Find("HeaderPanel/NoAdsButton");
    const bool ready = cm->RewardCheck();
    if (button) {
        ui::SetSprite(button, ready ? "Cross9SliceGold" : "Cross9SliceGray2");
        if (Node* text = button->Find("Text")) {
            if (auto* label = text->GetComponent<Label>()) label->SetEnabled(!ready);
            if (!ready) ui::SetText(text, cm->GetTimeUntilNextRewardString());
        }
        for (const char* part : {"Image", "CoinsReadyBackPanel", "CoinsReadyText", "CoinsFreeIcon"})
            Show(button->Find(part), ready);
    }
    // The exact opposite of the test for the gray branch in SetPrizeButtonAppearance. Change both
    // together, or the coins panel and the gift buttons will disagree.
    const bool canDraw = cm->Coins >= kGiftCost && !cm->AllPrizesEarned();
    const TableTheme theme = TableTheme::Current();
    ui::SetColor(Find("HeaderPanel/CoinsPanel"), canDraw ? theme.CardSpecialColor : theme.DisabledColor);
}

void MainMenu::SetPrizeButtonAppearance() {
    CurrencyManager* cm = CurrencyManager::Instance();
    if (!cm) return;
    const bool allEarned = cm->AllPrizesEarned();
    Node* lever = Find("PrizePanel/PrizeLeverButton");
    Node* gift = menuGoToPrizeMachineButton.Get();
    Node* footerGift = Find("Footer/GoToPrizeMachineButton");
    auto scalerOf = [](Node* n) { return n ? n->GetComponent<Scaler>() : nullptr; };
    // One gray look serves two cases, too few coins and nothing left to win, and the gift's text
    // tells them apart. The finished collection is tested first there, so the difference is worked
    // out only when coins are missing: at a cost of 100, 70 coins give 30.
    if (cm->Coins < kGiftCost || allEarned) {
        ui::SetSprite(lever, "Cross9SliceGray2");
        ui::SetText(lever ? lever->Find("Text") : nullptr, std::to_string(kGiftCost));
        ui::SetSprite(lever ? lever->Find("Image") : nullptr, "icons/locked-chest");
        if (Scaler* s = scalerOf(lever ? lever->Find("Image") : nullptr)) s->Stop();
        ui::SetSprite(gift, "Cross9SliceGray2");
        if (ui::IsVisible(footerGift)) StopGlint(footerGift);
        ui::SetText(gift ? gift->Find("Text") : nullptr,
                    allEarned ? Term("All Gifts Found") : Format("Next Gift Difference", kGiftCost - cm->Coins));
        ui::SetSprite(gift ? gift->Find("Image") : nullptr, "icons/Guardian_Icon");
        if (Scaler* s = scalerOf(gift ? gift->Find("Image") : nullptr)) s->Stop();
        if (ui::IsVisible(lever)) StopGlint(lever);
    } else {
        ui::SetSprite(lever, "Cross9SliceGold");
        ui::SetSprite(lever ? lever->Find("Image") : nullptr, "icons/open-treasure-chest");
        if (Scaler* s = scalerOf(lever ? lever->Find("Image") : nullptr)) s->Bounce();
        ui::SetText(lever ? lever->Find("Text") : nullptr, std::to_string(kGiftCost));
        ui::SetSprite(gift, "Cross9SliceGold");
        ui::SetSprite(gift ? gift->Find("Image") : nullptr, "icons/Guardian_Icon");
        if (Scaler* s = scalerOf(gift ? gift->Find("Image") : nullptr)) s->Bounce();
        ui::SetText(gift ? gift->Find("Text") : nullptr, Term("Get Gift!"));
        // The lever's glint is looped by the prize machine, across the screen.
    }
    ui::SetText(Find("PrizePanel/PrizeDescription"),
                allEarned ? Term("All Gifts Found") + "\n" + Term("Use Your Coins in Boost Mode")
                          : Term("Pay Coins For A Guardian Gift"));
}

void MainMenu::LeaderboardButtonHandler() { GameHooks::Call(GameHooks::ShowLeaderboards); }

void MainMenu::AchievementsButtonHandler() { GameHooks::Call(ShowAchievements); }

void MainMenu::ErrorDetectionPlatformFeature() {
    // An unset hook counts as nothing to report, so the message appears only when the hook exists
    // and answers no.
    if (PlatformSignedIn && !PlatformSignedIn()) ShowErrorMessage();
}

// The panel lies over the current screen and leaves the state alone, so hiding it returns to the
// same screen. It is also among the Panels, so a change of screen takes it away too.
void MainMenu::ShowErrorMessage() { FadeIn(menuErrorMessagePanel.Get(), kPanelFade); }
void MainMenu::HideErrorMessage() { Show(menuErrorMessagePanel.Get(), false); }

void MainMenu::MainMenuButtonClickedSFX() {
    World* w = GetWorld();
    float pitch = 1.0f;
    if (w && w->GetRandom().Range(0, 2) == 1) pitch = w->GetRandom().Range(0.95f, 1.05f);
    Sfx(SoundType::ButtonClick, 1.0f, pitch);
}

void MainMenu::MainMenuButtonClickedSFX2() {
    World* w = GetWorld();
    float pitch = 1.0f;
    if (w && w->GetRandom().Range(0, 2) == 1) pitch = w->GetRandom().Range(0.95f, 1.05f);
    Sfx(SoundType::ButtonClick2, 1.0f, pitch);
}

void MainMenu::OpenUrl(const std::string& url) {
    if (Transitioning()) return;
    if (World* w = GetWorld(); w && w->GetServices().links) w->GetServices().links->OpenLink(url);
}

void MainMenu::MoreButtonHandler() {
    // OpenUrl makes the same check, but it is needed here as well: otherwise a press that opens
    // nothing would still be reported to analytics.
    if (Transitioning()) return;
    Analytics("moreButton", {{"coins", CurrencyManager::Instance() ? CurrencyManager::Instance()->Coins : 0}});
    OpenUrl(MenuLinks::StorePage);
}

void MainMenu::GoToCustomAd() { SwitchToMenuState(MenuState::CustomAd); }

// --- the look of the main buttons ---

void MainMenu::ApplyLockedCollectionLook() {
    ui::SetSprite(Find("Row2Buttons/Collection/Image"), "icons/padlock");
    Node* collection = Find("Row2Buttons/Collection");
    ui::SetSprite(collection, "Cross9SliceGray2");
    ui::SetColor(collection, Color::White());
}

// Runs on each entry to the modes screen and again when the language changes while that screen is
// up. A button missing from the panel is skipped.
void MainMenu::DrawModeButtons() {
    Node* panel = menuGameModesPanel.Get();
    if (!panel) return;
    struct Look {
        const char* Button;
        const char* Icon;
        const char* Description;
    };
    // Hardcore keeps its designed look; the others say what makes them different.
    const Look looks[] = {{"PlayButton_Zen", nullptr, "Zen Mode Description"},
                          {"PlayButton_Boost", "icons/fire-silhouette", "Boost Mode Description"},
                          {"PlayButton_Dungeon", "icons/dungeon-gate", "Dungeon Run Description"},
                          {"PlayButton_Jumbo", "icons/muscle-up", "Jumbo Mode Description"}};
    for (const Look& look : looks) {
        Node* button = panel->FindDescendant(look.Button);
        if (!button) continue;
        ui::SetText(button->Find("SubInfoText"), Term(look.Description));
        // A null icon, as for Zen, leaves the button's picture and background as they are and
        // changes just the description.
        if (look.Icon) {
            ui::SetSprite(button->Find("Image"), look.Icon);
            ui::SetSprite(button, "UI/button_slice_1");
        }
    }
    ui::SetText(panel->FindDescendant("PlayButton_Hardcore") ? panel->FindDescendant("PlayButton_Hardcore")->Find("SubInfoText") : nullptr,
                Term("Vardel Mode Description"));
}

// Called at the start, on a resize and after each change of screen. It works everything out afresh
// from the current size, so calling it again does no harm. A square screen counts as wide.
void MainMenu::ApplyScreenShape() {
    const World* w = GetWorld();
    if (!w) return;
    const Vec2 screen = w->ScreenSize();
    const bool tall = screen.y > screen.x;
    // The grids keep their cells and wrap to fewer columns on a tall screen.
    auto columns = [](Node* n, int count) {
        if (auto* grid = n ? n->GetComponent<GridLayoutGroup>() : nullptr)
            grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, count);
    };
    columns(Find("Row2Buttons"), tall ? 2 : 4);
    columns(Find("SettingsButtonPanel"), tall ? 2 : 4);
    columns(Find("MotionButtonPanel"), tall ? 2 : 4);
    columns(Find("LanguageGrid"), tall ? 2 : 3);
    // On a tall screen the header takes the whole top: the back button goes under it.
    const bool underHeader = tall && ui::IsVisible(menuHeaderPanel.Get());
    if (Node* back = menuBackButton.Get()) back->Rect().SetAnchoredPosition(underHeader ? Vec2{170, -200} : Vec2{170, -80});
    PlaceTitles(tall);
}

namespace {

// Where a screen's title sits, in canvas units down from the top: beside the
// back button on a wide screen (which spans 170 to 430 across and 80 to 180
// down, or 200 to 300 under the header), under it on a tall one, where the
// two once touched.
struct TitleSpot {
    const char* Path;
    float WideTop;
    float TallTop;
};
constexpr TitleSpot kTitleSpots[] = {
    {"GameModesPanel/Header", 54, 204},  {"SettingsGroup/Header", 54, 204},
    {"CreditsGroup/Header", 54, 204},    {"HowToPlayPanel/Header", 54, 204},
    {"CollectionPanel/TitlePanel", 54, 204}, {"LanguagesPanel/LanguagesHeader", 54, 204},
    // Below the header with the coins, which this screen shows.
    {"BoostSelectPanel/Header", 162, 324},
};
constexpr float kWideTitleHeight = 119, kTallTitleHeight = 160;
// Clear of the back button's right edge on both sides, so the title stays centred.
constexpr float kWideTitleSide = 454, kTallTitleSide = 60;

// Stretches the node across its parent and hangs it from the top edge. The y axis points up, so
// distances down become negative offsets: side 454, top 54 and height 119 give a lower left of
// (454, -173) and an upper right of (-454, -54).
void PlaceFromTop(Node* n, float side, float top, float height) {
    if (!n) return;
    RectTransform& r = n->Rect();
    r.SetAnchors({0, 1}, {1, 1});
    r.SetOffsetMin({side, -top - height});
    r.SetOffsetMax({-side, -top});
}

}  // namespace

// On a wide screen the side margin of 454 leaves 24 units beside the back button, whose right edge
// is at 430. On a tall one the title sits below that button, so 60 is enough.
void MainMenu::PlaceTitles(bool tall) {
    for (const TitleSpot& t : kTitleSpots)
        PlaceFromTop(Find(t.Path), tall ? kTallTitleSide : kWideTitleSide, tall ? t.TallTop : t.WideTop,
                     tall ? kTallTitleHeight : kWideTitleHeight);
    // The collection's line of progress follows its title down, and the grid makes room.
    Node* info = Find("CollectionPanel/CollectionInfoText");
    // The numbers follow from the title above: on a tall screen it ends at 204 + 160 = 364, 20
    // units before this line; on a wide one at 54 + 119 = 173, 11 units before it. Move one and
    // the other has to follow.
    if (tall) PlaceFromTop(info, kTallTitleSide, 384, 110);
    else PlaceFromTop(info, 192, 184, 76);
    // Anchors count from the bottom, so lowering the upper one from 0.75 to 0.72 takes 3 percent
    // of the panel's height from the top of the list.
    if (Node* list = Find("CollectionPanel/ScrollList_Pattern"))
        list->Rect().SetAnchors({0.08f, 0.26f}, {0.92f, tall ? 0.72f : 0.75f});
}

// Called on a language change. Beyond the shared texts, only the current screen is redrawn; the
// other screens listed below write their texts in ShowState when they open. That also covers a
// change in the middle of a transition, when none of the cases match.
void MainMenu::RefreshTexts() {
    // Fixed labels follow the language by themselves; these are computed.
    RefreshUI();
    RefreshSettingsButtons();
    RefreshHeaderText();
    switch (_menuState) {
        case MenuState::GameModes: DrawModeButtons(); break;
        case MenuState::HowToPlay: SetHowToPlayPage(); break;
        case MenuState::Credits: SetCreditsPage(); break;
        case MenuState::BoostSelect: ui::SetText(BoostDescriptionText.Get(), Term("Boost Selection Description")); break;
        case MenuState::StoryView: BuildStoryScreen(); break;
        default: break;
    }
}

}  // namespace torvane
