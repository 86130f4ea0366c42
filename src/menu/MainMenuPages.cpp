// MainMenu's paged screens (how-to-play, credits, the story reader) and its
// settings and languages screens.
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/World.h"
#include "engine/services/Display.h"
#include "engine/services/Localization.h"
#include "engine/services/ScreenCapture.h"
#include "fx/Scaler.h"
#include "game/GameControl.h"
#include "game/GameHooks.h"
#include "game/UiBits.h"
#include "menu/MainMenu.h"
#include "menu/StoryBeats.h"
#include "menu/MusicManager.h"
#include "menu/SettingsMenu.h"
#include "menu/SoundEffectsController.h"
#include "menu/UiKit.h"
#include "progress/CurrencyManager.h"
#include "progress/SaveLoadManager.h"

namespace torvane {

namespace {

void ShowPart(Node* n, bool on) { ui::SetVisible(n, on); }

// Without a CurrencyManager a theme counts as locked, so the reader then falls back to the
// locked-door picture instead of showing a page as owned.
bool ThemeLocked(int id) {
    const CurrencyManager* cm = CurrencyManager::Instance();
    return !cm || cm->CheckIfThemeIsLocked(id);
}

// Same rule as for themes: with no CurrencyManager the scroll counts as locked and its story text
// stays hidden.
bool ScrollLocked(int id) {
    const CurrencyManager* cm = CurrencyManager::Instance();
    return !cm || cm->CheckIfScrollIsLocked(id);
}

// The reader's own picture of a page when no theme layer re-skins the table:
// the page's portrait, the guardian's on a sub-page, a locked door when the
// theme is not owned.
std::string PortraitFor(int page, bool subPage, bool owned) {
    // The order of the tests matters: a sub-page shows its picture even when the theme is locked,
    // and the locked door wins over the page's own portrait, page 0 included.
    if (subPage) return "Portraits/Portrait_17";
    if (!owned) return "Portraits/Locked_Door_BG_2";
    if (page == 0) return "Portraits/Giant_Tree_BG_flat";
    // Pages count from 0 and the picture names from 1, so page 4 gives "Portraits/Portrait_5".
    return "Portraits/Portrait_" + std::to_string(page + 1);
}

// Dialogue lines are term keys under this prefix.
const std::string kDialogue = "Dialogue/";

}  // namespace

// Theme ids count from 0 and the terms from 1: theme 0 reads "Dialogue/StoryText1".
std::string MainMenu::StoryTextKey(int themeId) { return kDialogue + "StoryText" + std::to_string(themeId + 1); }

// Fills the menu's own lists from a local StoryBeats, so the menu does not depend on that object
// afterwards. The entries are keys without the "Dialogue/" prefix; the reader adds it when it
// looks them up.
void MainMenu::LoadDialogueLines(MainMenu& menu) {
    const StoryBeats beats = StoryBeats::Shipped();
    menu.IntroDialogueLines = beats.IntroDialogueLines;
    menu.EndOfAct1DialogueLines = beats.EndOfAct1DialogueLines;
    menu.EndOfAct2DialogueLines = beats.EndOfAct2DialogueLines;
    menu.FinaleDialogueLines = beats.FinaleDialogueLines;
}

// --- how-to-play and credits ---

void MainMenu::SetHowToPlayPage() {
    GameControl* gc = GameControl::Instance();
    // Without a GameControl there is no page to read, and both labels keep the text they have.
    if (!gc) return;
    ui::SetText(Find("HowToPlayPanel/Body Text"), gc->GetHowToPlayString());
    ui::SetText(Find("HowToPlayPanel/NavigationPanel/NavigationText"), gc->GetHowToPlayPageNavigationString());
}

void MainMenu::SetCreditsPage() {
    GameControl* gc = GameControl::Instance();
    if (!gc) return;
    ui::SetText(Find("CreditsButtonPanel/CreditsText"), gc->GetCreditsString());
    ui::SetText(Find("CreditsNavigationPanel/CreditsNavigationText"), gc->GetCreditsPageNavigationString());
}

// The current page is kept by GameControl, not by the menu. It has to move first, because
// SetHowToPlayPage then reads the text and the page label back from it. The other three
// how-to-play and credits handlers follow the same order.
void MainMenu::GoToNextPageHowToPlay() {
    if (GameControl* gc = GameControl::Instance()) gc->GoToNextPageHowToPlay();
    SetHowToPlayPage();
}

void MainMenu::GoToPreviousPageHowToPlay() {
    if (GameControl* gc = GameControl::Instance()) gc->GoToPreviousPageHowToPlay();
    SetHowToPlayPage();
}

void MainMenu::GoToNextPageCredits() {
    if (GameControl* gc = GameControl::Instance()) gc->GoToNextPageCredits();
    SetCreditsPage();
}

void MainMenu::GoToPreviousPageCredits() {
    if (GameControl* gc = GameControl::Instance()) gc->GoToPreviousPageCredits();
    SetCreditsPage();
}

// --- the story reader ---

void MainMenu::SetStoryPage() {
    // Draws just the page label and the portrait. The lock icon and the story text belong to
    // CheckForStoryViewLockedIconVisibility, so a page turn has to call both.
    const GameControl* gc = GameControl::Instance();
    if (!gc) return;
    ui::SetText(Find("StoryViewNavigationPanel/StoryViewNavigationText"), gc->GetStoryViewPageNavigationString());
    const bool subPage = gc->ReaderModeSubPage > 0;
    // In the reader the page number doubles as the theme id, which is why it can be passed to the
    // lock check directly.
    const bool owned = !ThemeLocked(gc->StoryViewPageNumber);
    ui::SetSprite(Find("StoryViewPanel/StoryPortrait"), PortraitFor(gc->StoryViewPageNumber, subPage, owned));
}

void MainMenu::GoToNextPageStoryView() {
    // The prize machine's objects are hidden on each page turn. The page then moves before the two
    // redraws, since both read the page and sub-page from GameControl; the other order would draw
    // the page being left.
    for (const NodeRef& part : TreasureMachineObjects) ShowPart(part.Get(), false);
    if (GameControl* gc = GameControl::Instance()) gc->GoToNextPageStoryView();
    SetStoryPage();
    CheckForStoryViewLockedIconVisibility(true);
}

void MainMenu::GoToPreviousPageStoryView() {
    for (const NodeRef& part : TreasureMachineObjects) ShowPart(part.Get(), false);
    if (GameControl* gc = GameControl::Instance()) gc->GoToPreviousPageStoryView();
    SetStoryPage();
    CheckForStoryViewLockedIconVisibility(true);
}

void MainMenu::GoToReader() {
    // Set before the switch of screen, because BuildStoryScreen reads this flag to choose between
    // the reader's layout and the one without page navigation.
    IsReaderMode = true;
    if (GameControl* gc = GameControl::Instance()) {
        gc->StoryViewPageNumber = CurrentThemeId ? CurrentThemeId() : 0;
        // The bonus theme has no page of its own: the reader opens on the last one.
        if (gc->StoryViewPageNumber == 16) {
            // Cleared before the step back, so that the step starts from the page itself and not
            // from a leftover sub-page.
            gc->ReaderModeSubPage = 0;
            gc->GoToPreviousPageStoryView();
        }
        // Checked after the step back, so theme 16 has already been moved. An id still outside 0
        // to StoryViewMaxPageIndex opens the first page.
        if (gc->StoryViewPageNumber < 0 || gc->StoryViewPageNumber > gc->StoryViewMaxPageIndex)
            gc->StoryViewPageNumber = 0;
        // Cleared again because the step back may have changed it: the reader opens on a main
        // page. The background is changed after this, when page and sub-page are final.
        gc->ReaderModeSubPage = 0;
        gc->ChangeReaderBackground();
    }
    SwitchToMenuState(MenuState::StoryView);
}

// Builds one of two layouts. The reader gets page navigation and the lock check; otherwise the
// screen shows the collection progress and the worn theme's story, with no navigation.
void MainMenu::BuildStoryScreen() {
    ShowPart(Find("SharePhotoPanel"), true);
    if (IsReaderMode) {
        ShowPart(Find("StoryViewInfo"), false);
        SetStoryPage();
        CheckForStoryViewLockedIconVisibility(true);
        ShowPart(Find("StoryViewNavigationPanel"), true);
    } else {
        ShowPart(Find("StoryViewInfo"), true);
        if (const CurrencyManager* cm = CurrencyManager::Instance())
            ui::SetText(Find("StoryViewInfo/StoryViewInfoText"), cm->GetCollectionProgressString());
        SetStoryPage();
        ShowPart(Find("StoryViewNavigationPanel"), false);
        // This layout skips the lock check that would normally hide the icon, so an icon left over
        // from the reader has to be hidden here.
        ShowPart(Find("PageLockedIcon"), false);
        CheckForScrollTextPanelVisibility(false);
    }
}

// Decides between the lock icon and the story text, which exclude each other. When the page is not
// locked it hands over to CheckForScrollTextPanelVisibility for the text.
void MainMenu::CheckForStoryViewLockedIconVisibility(bool isReaderMode) {
    const GameControl* gc = GameControl::Instance();
    // ThemeLocked answers "locked" when there is no CurrencyManager, so this test keeps the icon
    // from appearing for that reason alone.
    if (!CurrencyManager::Instance() || !gc) return;
    // The lock covers main pages. A sub-page of a locked theme still shows its text.
    if (ThemeLocked(gc->StoryViewPageNumber) && gc->ReaderModeSubPage == 0) {
        Node* icon = Find("PageLockedIcon");
        ShowPart(icon, true);
        if (Scaler* s = icon ? icon->GetComponent<Scaler>() : nullptr) s->Pulse();
        ShowPart(Find("StoryViewScrollTextPanel"), false);
        return;
    }
    ShowPart(Find("PageLockedIcon"), false);
    CheckForScrollTextPanelVisibility(isReaderMode);
}

// Shows or hides the scroll panel and composes its text. The argument decides how a locked scroll
// is treated; the IsReaderMode member also has a say in which theme is meant.
void MainMenu::CheckForScrollTextPanelVisibility(bool isReaderMode) {
    const GameControl* gc = GameControl::Instance();
    Node* panel = Find("StoryViewScrollTextPanel");
    if (!gc || !panel) return;
    // Hidden up front, so the reader and the early returns need not care. It comes back further
    // down, for an unlocked scroll outside the reader.
    ShowPart(panel->Find("NewBadge"), false);
    // A sub-page or the reader tells the story of the page on show; otherwise it is the theme the
    // table wears, or the page again when no theme hook is set.
    const int themeId = gc->ReaderModeSubPage > 0 ? gc->StoryViewPageNumber
                        : IsReaderMode || isReaderMode ? gc->StoryViewPageNumber
                        : (CurrentThemeId ? CurrentThemeId() : gc->StoryViewPageNumber);
    const bool scrollLocked = ScrollLocked(themeId);
    Node* text = panel->Find("StoryText");
    if (isReaderMode) {
        ShowPart(panel, true);
        // In the reader a locked scroll keeps its panel and shows a placeholder. Sub-pages pass
        // this test, as their text does not depend on the scroll.
        if (scrollLocked && gc->ReaderModeSubPage == 0) {
            ui::SetText(text, Term("??????"));
            return;
        }
    } else {
        // Outside the reader a locked scroll takes the whole panel away instead of showing the
        // placeholder.
        if (scrollLocked) {
            ShowPart(panel, false);
            return;
        }
        ShowPart(panel, true);
        ShowPart(panel->Find("NewBadge"), true);
    }
    auto line = [this](const std::string& key) { return Term(kDialogue + key); };
    std::string story;
    const int page = gc->StoryViewPageNumber;
    if (gc->ReaderModeSubPage > 0) {
        // Pages 9 and 10 share this sub-page text: the second act's lines without the second one
        // and the last four. With ten lines it uses 0, 2, 3, 4 and 5. Writing i + 4 < size()
        // instead of subtracting keeps the unsigned count from wrapping on a short list.
        if (page == 9 || page == 10) {
            const auto& lines = EndOfAct2DialogueLines;
            story = "\"";
            for (std::size_t i = 0; i + 4 < lines.size(); ++i)
                if (i != 1) story += " " + line(lines[i]);
        } else if (page == 4 || page == 5) {
            // Pages 4 and 5 share the first act's lines except the last: of four lines, 0, 1 and 2
            // are used.
            const auto& lines = EndOfAct1DialogueLines;
            story = "\"";
            for (std::size_t i = 0; i + 1 < lines.size(); ++i) story += " " + line(lines[i]);
        } else {
            // Other pages have no sub-page text, so the label stays as it is and the guardian hook
            // is not called.
            return;
        }
        story += " \"";
        ui::SetText(text, story);
        if (ShowGuardian) ShowGuardian(*this, true);
        return;
    }
    // Theme 10 continues the second act from the seventh line and leaves out the last. With ten
    // lines that is 6, 7 and 8, so nothing from the sub-page text above is repeated.
    if (themeId == 10) {
        story = " \"";
        const auto& lines = EndOfAct2DialogueLines;
        for (std::size_t i = 6; i + 1 < lines.size(); ++i) story += " " + line(lines[i]);
        story += " \"";
    } else if (themeId == 15) {
        // The finale, again without its last line, and with no quotation marks added around it.
        const auto& lines = FinaleDialogueLines;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) story += " " + line(lines[i]);
    } else if (themeId == 0) {
        story = Term(StoryTextKey(0)) + " \"";
        // The size test guards the access to the second line; with fewer than two lines the
        // quotation marks stay empty.
        if (IntroDialogueLines.size() >= 2) story += line(IntroDialogueLines[0]) + " " + line(IntroDialogueLines[1]);
        story += "\"";
    } else {
        story = Term(StoryTextKey(themeId));
    }
    ui::SetText(text, story);
}

void MainMenu::ToggleStoryViewControls() {
    // The back button serves as the record of whether the controls are showing, so no separate
    // flag is kept. It has to change together with the other parts.
    if (ui::IsVisible(menuBackButton.Get())) {
        for (const char* part : {"StoryViewInfo", "StoryViewNavigationPanel", "PageLockedIcon", "SharePhotoPanel",
                                 "StoryViewScrollTextPanel"})
            ShowPart(Find(part), false);
        ShowPart(menuBackButton.Get(), false);
        return;
    }
    ShowPart(menuBackButton.Get(), true);
    ShowPart(Find("SharePhotoPanel"), true);
    // Restores the same layout as BuildStoryScreen, but does not redraw the portrait, page label
    // or progress text, which hiding did not touch.
    if (IsReaderMode) {
        ShowPart(Find("StoryViewInfo"), false);
        ShowPart(Find("StoryViewNavigationPanel"), true);
        CheckForStoryViewLockedIconVisibility(true);
    } else {
        ShowPart(Find("StoryViewInfo"), true);
        ShowPart(Find("StoryViewNavigationPanel"), false);
        ShowPart(Find("PageLockedIcon"), false);
        CheckForScrollTextPanelVisibility(false);
    }
}

void MainMenu::OnClickCapture() {
    Log::Info("Taking photo and opening share");
    // Hides the controls before the capture is requested, to keep them out of the picture.
    ToggleStoryViewControls();
    SoundEffectsController::Play(SoundType::CameraShot, 1.0f, 1.0f);
    StartSequence(CaptureRoutine());
}

Sequence MainMenu::CaptureRoutine() {
    Log::Info("Capturing Screenshot!");
    std::error_code ec;
    // The loop below takes the file's existence as the sign that the shot is ready, so an older
    // picture must go first or it would be shared at once. The error_code form does not throw, and
    // a missing file is no error.
    std::filesystem::remove(pathToImage, ec);
    World* w = GetWorld();
    if (w && w->GetServices().capture && !pathToImage.empty()) w->GetServices().capture->Request(pathToImage);
    const double start = w ? w->GetClock().UnscaledTime() : 0;
    for (;;) {
        // Gives the capture at least one frame before each look for the file.
        co_await NextFrame();
        if (!pathToImage.empty() && std::filesystem::exists(pathToImage, ec)) {
            Log::Info("Have Path to image");
            if (GameHooks::Share) GameHooks::Share("#Torvane", pathToImage);
            co_return;
        }
        // The world is fetched again after each wait, since it may have gone in the meantime. The
        // wait ends after five seconds: started at 12.0, it gives up on the first frame past 17.0.
        // That is also how it ends when there is no capture service or no path.
        const World* now = GetWorld();
        if (!now || now->GetClock().UnscaledTime() - start > 5.0) {
            Log::Info("took too long, can't capture");
            co_return;
        }
    }
}

// --- settings ---

namespace {

// A settings button's look: its "Image" picture and its "Label" term.
void PaintSetting(Node* button, const char* icon, std::string text) {
    // The text arrives already translated; this helper does no lookup of its own.
    if (!button) return;
    ui::SetSprite(button->Find("Image"), icon);
    ui::SetText(button->Find("Label"), text);
}

}  // namespace

void MainMenu::RefreshSettingsButtons() {
    SetSoundToggleButtonAppearance();
    SetMessyPilesButtonAppearance();
    SetBackgroundAnimationButtonAppearance();
    SetNightModeButtonAppearance();
    SetCameraEffectsButtonAppearance();
    SetWindowedToggleButtonAppearance();
    if (SettingsPanel) SettingsPanel->RefreshButtons();
}

void MainMenu::SetSoundToggleButtonAppearance() {
    // On means exactly full volume. The toggle stores just 0 or 1, so the exact comparison holds
    // for its values; a level such as 0.5 would show as off. Without a controller the stored
    // setting is used.
    const bool on = SoundEffectsController::Instance() ? SoundEffectsController::Volume() == 1.0f
                                                        : SettingsMenu::SfxVolume() == 1.0f;
    PaintSetting(Find("SettingsButtonPanel/SoundButton"), on ? "icons/speaker" : "icons/speaker-off",
                 on ? Term("Sound On") : Term("Sound Off"));
}

void MainMenu::SetMessyPilesButtonAppearance() {
    const bool on = SettingsMenu::MessyPiles();
    PaintSetting(Find("SettingsButtonPanel/MessyPilesButton"), on ? "icons/checkMark" : "icons/exit_icon",
                 on ? Term("Messy Piles") : Term("Neat Piles"));
}

void MainMenu::SetBackgroundAnimationButtonAppearance() {
    const bool on = SettingsMenu::BackgroundAnimation();
    PaintSetting(Find("MotionButtonPanel/BackgroundAnimationButton"), on ? "icons/checkMark" : "icons/exit_icon",
                 on ? Term("BG Anim On") : Term("BG Anim Off"));
}

void MainMenu::SetNightModeButtonAppearance() {
    // The label is the same in both states, so the icon alone tells whether the setting is on.
    // Camera effects work the same way.
    PaintSetting(Find("SettingsButtonPanel/NightModeButton"),
                 SettingsMenu::NightMode() ? "icons/checkMark" : "icons/exit_icon", Term("Night Mode"));
}

void MainMenu::SetCameraEffectsButtonAppearance() {
    PaintSetting(Find("MotionButtonPanel/CameraEffectsButton"),
                 SettingsMenu::UseCameraEffects() ? "icons/checkMark" : "icons/exit_icon", Term("Camera Effects"));
}

void MainMenu::SetWindowedToggleButtonAppearance() {
    const World* w = GetWorld();
    const Display* display = w ? w->GetServices().display : nullptr;
    // The display's real state wins when there is a display; otherwise the last remembered value
    // stays.
    WindowedSetting = display ? !display->IsFullscreen() : WindowedSetting;
    // Unlike the sound button, this one names what a click will do: in a window it offers "Full
    // Screen".
    PaintSetting(Find("SettingsButtonPanel/WindowedButton"), WindowedSetting ? "icons/expand" : "icons/contract",
                 WindowedSetting ? Term("Full Screen") : Term("Windowed"));
}

void MainMenu::SoundToggleHandler() {
    const float current = SoundEffectsController::Instance() ? SoundEffectsController::Volume() : SettingsMenu::SfxVolume();
    // A fade still running (the menu's fade in) would undo the switch.
    if (MusicManager* music = MusicManager::Instance()) music->StopFades();
    // Anything below or above full volume counts as off, so a click at 0.5 goes to full and does
    // not mute.
    if (current != 1.0f) {
        SoundEffectsController::SetVolume(1.0f);
        // The live volume and the stored one change together, because the button falls back to the
        // stored one when no controller exists. Music returns to its own default level, not to 1.
        SettingsMenu::SetSfxVolume(1.0f);
        MusicManager::SetVolume(MusicManager::DefaultVolume);
    } else {
        SoundEffectsController::SetVolume(0.0f);
        SettingsMenu::SetSfxVolume(0.0f);
        MusicManager::SetVolume(0.0f);
    }
    SetSoundToggleButtonAppearance();
}

void MainMenu::MessyPilesSettingHandler() {
    SettingsMenu::SetMessyPiles(!SettingsMenu::MessyPiles());
    SetMessyPilesButtonAppearance();
}

void MainMenu::BackgroundAnimationSettingHandler() {
    // When the hook is set it has to store the new value in SettingsMenu itself, since the button
    // is painted from there.
    if (ToggleBackgroundAnimation) ToggleBackgroundAnimation();
    else SettingsMenu::SetBackgroundAnimation(!SettingsMenu::BackgroundAnimation());
    SetBackgroundAnimationButtonAppearance();
}

void MainMenu::NightModeSettingHandler() {
    SettingsMenu::SetNightMode(!SettingsMenu::NightMode());
    SetNightModeButtonAppearance();
}

void MainMenu::CameraEffectsSettingHandler() {
    if (SettingsPanel) SettingsPanel->OnCameraEffectsToggleChanged(!SettingsMenu::UseCameraEffects());
    else SettingsMenu::SetUseCameraEffects(!SettingsMenu::UseCameraEffects());
    // Applied after the setting has changed, so that the scene picks up the new value.
    if (World* w = GetWorld()) SettingsMenu::ApplyMotion(*w);
    SetCameraEffectsButtonAppearance();
}

void MainMenu::ResetTutorialHandler() {
    GameControl* gc = GameControl::Instance();
    if (!gc) return;
    // Cleared before the save, so that the current slot is written with the tutorial open again.
    gc->TutorialCompleted = false;
    SaveLoadManager::Save(gc->SaveSlotIndex);
    SoundEffectsController::Play(SoundType::PileBonus, 1.0f, 1.0f);
    ApplyLockedCollectionLook();
}

void MainMenu::ChangeWindowedSetting() {
    World* w = GetWorld();
    Display* display = w ? w->GetServices().display : nullptr;
    Log::Infof("WindowedSetting pre switch: {}", WindowedSetting ? "True" : "False");
    WindowedSetting = !WindowedSetting;
    // The flag means windowed and the display asks for fullscreen, hence the negation: going from
    // true to false calls SetFullscreen(true). The repaint then reads the display back, so a
    // change that did not take effect corrects the flag.
    if (display) display->SetFullscreen(!WindowedSetting);
    SetWindowedToggleButtonAppearance();
}

void MainMenu::PopulateResolutionChoices() {
    Node* list = Find("ResolutionList");
    World* w = GetWorld();
    const Display* display = w ? w->GetServices().display : nullptr;
    if (!list || !display) return;
    // The cached texts and the buttons are rebuilt together, because a button's index is also its
    // place in this list.
    CachedResolutionChoices.clear();
    Node* content = list->FindDescendant("Choices");
    if (!content) return;
    // Goes from the last child to the first, so the remaining indexes stay valid even if a
    // destroyed child leaves the list at once.
    for (std::size_t i = content->ChildCount(); i-- > 0;) content->Child(i)->Destroy();
    const auto modes = display->Modes();
    int index = 0;
    for (const Display::Mode& mode : modes) {
        if (index == 8) break;  // the list holds the largest few; smaller ones are a drag away
        const std::string text = Display::ModeText(mode);
        CachedResolutionChoices.push_back(text);
        // The index is captured by value: each button keeps its own number while the loop counts
        // on.
        menu_kit::MakeButton(*content, "Resolution" + std::to_string(index), text, {420, 80},
                        [this, index] { OnResolutionOptionSelected(index); }, {.Face = menu_kit::kTeal, .Ink = menu_kit::kInk, .Sprite = "ui/button", .Icon = {}, .TextSize = 40});
        ++index;
    }
    ui::SetText(ResolutionDropDown ? ResolutionDropDown->Find("Label") : nullptr, Term("Change Resolution"));
}

void MainMenu::ToggleResolutionList() {
    Node* list = Find("ResolutionList");
    if (!list) return;
    // Filled on opening, not on closing, so each opening shows the display's present modes.
    // Filling does not change the list's visibility, so the toggle below still sees the old state.
    if (!list->ActiveSelf()) PopulateResolutionChoices();
    ShowPart(list, !list->ActiveSelf());
}

void MainMenu::OnResolutionOptionSelected(int index) {
    World* w = GetWorld();
    Display* display = w ? w->GetServices().display : nullptr;
    // Closes the list first, so it goes away even when the choice is then refused.
    ShowPart(Find("ResolutionList"), false);
    if (!display || index < 0 || index >= static_cast<int>(CachedResolutionChoices.size())) return;
    const auto modes = display->Modes();
    // The modes are read afresh and may be fewer than when the list was built, so the index is
    // checked against them too. The choice relies on their order being unchanged.
    if (index >= static_cast<int>(modes.size())) return;
    if (display->SetWindowSize(modes[static_cast<std::size_t>(index)].Width,
                               modes[static_cast<std::size_t>(index)].Height))
        Log::Infof("Window size {}", CachedResolutionChoices[static_cast<std::size_t>(index)]);
    SetWindowedToggleButtonAppearance();
}

// --- languages ---

void MainMenu::ChangeGameLanguage(const std::string& code) {
    World* w = GetWorld();
    Localization* loc = w ? w->GetServices().localization : nullptr;
    // An unknown code changes nothing and is not stored for the next run.
    if (!loc || !loc->HasLanguage(code)) return;
    // The language outlives this run's settings only through the store.
    if (loc->SetLanguage(code) && w->GetServices().settings) Log::Infof("Language {}", code);
    if (StoreLanguage) StoreLanguage(code);
}

void MainMenu::RefreshHeaderText() {
    // Does nothing on other screens, nor during a transition, when the state is Transitioning.
    if (_menuState != MenuState::Languages) return;
    ui::SetText(Find("LanguagesPanel/LanguagesHeader"), Term("Language"));
}

}  // namespace torvane
