#pragma once
// Controller of the main-menu screen. It sits on the menu's root UI element,
// "Canvas", owns its panels (title, main buttons, settings, credits,
// languages, how-to-play, game modes, collection, prize machine, boost
// selection, story view, cross-promotion, error message, the header with the
// coin counter) and shows exactly one screen at a time, named by a MenuState.
// Every change of screen runs through one timed sequence: fade the old panels
// out, wait, build the new screen. It also loads the save when the menu opens,
// starts games, hands out the timed coin reward and keeps the header's coin
// and gift buttons up to date. One per menu scene, dying with it; the ad
// manager and the prize machine reach it through Instance().
//
// Panels are found by name among the controller's descendants when it wakes
// (the menu's builder makes them); a missing one makes the steps that need it
// do nothing. Most public operations are bound to buttons.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Singleton.h"
#include "engine/services/Analytics.h"

namespace torvane {

class Fader;
class Localization;
class ScreenFader;
class SettingsMenu;

class MainMenu : public Singleton<MainMenu> {
public:
    enum class MenuState : std::int32_t {
        Title = 0,
        Menu = 1,
        GameModes = 2,
        Settings = 3,
        Collection = 4,
        Credits = 5,
        GameOver = 6,
        Transitioning = 7,
        Languages = 8,
        HowToPlay = 9,
        PrizeMachine = 10,
        MessagePanel = 11,
        BoostSelect = 12,
        StoryView = 13,
        CustomAd = 14,
    };
    // The enumerator's name ("BoostSelect").
    static const char* MenuStateName(MenuState state);

    // Seconds of a change of screen (after the panels' 0.15 s fade out begins).
    static constexpr float kTransitionWait = 0.5f;
    static constexpr float kPanelFade = 0.15f;
    static constexpr int kGiftCost = 100;
    static constexpr int kTimedRewardCoins = 150;
    static constexpr int kFirstStartCoins = 100;
    static constexpr float kRefreshInterval = 10.0f;
    // The story reader's screenshot, in the data folder.
    static constexpr const char* kStoryShotFile = "screenshot.png";

    // --- panels (found by name when the controller wakes) ---
    // menuTitleTapArea: the whole title screen as one button ("tap to begin").
    NodeRef menuTitleTapArea;
    NodeRef menuBackButton, menuTitleGroup, menuTitleContrastAura, menuSubTitleGroup, menuMainButtonGroup;
    NodeRef menuSettingsGroup, menuCreditsGroup, menuHeaderPanel, menuLanguagesPanel, menuHowToPlayPanel;
    NodeRef menuGameModesPanel, menuCollectionPanel, menuPrizeMachinePanel, menuMessagePanel, menuBoostSelectPanel;
    NodeRef menuStoryViewPanel, menuCustomAdPanel, menuErrorMessagePanel, menuInfoButtonsPanel;
    NodeRef menuGoToPrizeMachineButton, ExitButton, ResolutionDropDown, BoostWarningMessagePanel;
    NodeRef loadingText, CoinsText, BoostDescriptionText;
    std::array<Node*, 3> BoostButtons{};
    std::vector<NodeRef> TreasureMachineObjects;
    SettingsMenu* SettingsPanel = nullptr;

    // Story state (the prize machine and the reader use it).
    std::vector<std::string> IntroDialogueLines, EndOfAct1DialogueLines, EndOfAct2DialogueLines,
        FinaleDialogueLines;
    int _storyStageIndex = 0;
    bool DialogueIsScrolling = false;
    int ActiveStoryBeatIndex = 0;
    bool GuardianStoryBeatActive = false;
    bool IsReaderMode = false;
    bool isRevealing = false;
    float uiRefreshTimer = 0;
    std::string pathToImage;
    bool WindowedSetting = false;
    std::vector<std::string> CachedResolutionChoices;

    MenuState GetMenuState() const { return _menuState; }
    bool GameLoaded() const { return _gameLoaded; }

    // Starts the change of screen; refused (not queued) while one runs.
    void SwitchToMenuState(MenuState state);
    void SwitchToMenuState(int state) { SwitchToMenuState(static_cast<MenuState>(state)); }
    // Builds one screen at once (the transition calls it).
    void ShowState(MenuState state);
    // The back button and the back key.
    void GoBack();
    void ExitApplication();

    void OnTitleScreenClicked();
    void PlayButtonHandler();
    void StartGameModeBoost(bool checkForNoBoostSelections);
    void StartGameModeHardcode();
    void StartGameModeZen();
    void StartGameModeDungeon();
    void StartGameModeDoubleDeck();
    void GoToBoostSelectState();
    void TurnOffBoostWarningMessageBackHandler();
    void ToggleBoostOptionActiveState(int boostSlot);
    void StartGameTutorial();
    // Analytics, then the timed start of the game scene.
    void PlayGame();
    void StartGame();
    void LoadGameScene();

    void CollectionButtonHandler();
    void GoToPrizeMachineButtonHandler();
    void RewardButtonHandler();
    void GiveGiftReward();
    // Coins, collection buttons, reward and gift buttons.
    void RefreshUI();
    void SetRewardButtonAppearance();
    void SetPrizeButtonAppearance();
    void LeaderboardButtonHandler();
    void AchievementsButtonHandler();
    // Shows the error panel when a platform is active and not signed in.
    void ErrorDetectionPlatformFeature();
    void ShowErrorMessage();
    void HideErrorMessage();
    void MainMenuButtonClickedSFX();
    void MainMenuButtonClickedSFX2();
    // Opens an outside link unless a transition runs.
    void OpenUrl(const std::string& url);

    void MoreButtonHandler();
    void GoToCustomAd();

    // --- pages (story reader, how-to-play, credits) ---
    void SetHowToPlayPage();
    void SetCreditsPage();
    void SetStoryPage();
    void GoToNextPageHowToPlay();
    void GoToPreviousPageHowToPlay();
    void GoToNextPageCredits();
    void GoToPreviousPageCredits();
    void GoToNextPageStoryView();
    void GoToPreviousPageStoryView();
    void GoToReader();
    void ToggleStoryViewControls();
    void CheckForStoryViewLockedIconVisibility(bool isReaderMode);
    void CheckForScrollTextPanelVisibility(bool isReaderMode);
    void OnClickCapture();

    // --- settings screen ---
    void SoundToggleHandler();
    void MessyPilesSettingHandler();
    void BackgroundAnimationSettingHandler();
    void NightModeSettingHandler();
    void CameraEffectsSettingHandler();
    void ResetTutorialHandler();
    void ChangeWindowedSetting();
    // Fills the resolution list from the display's modes.
    void PopulateResolutionChoices();
    void ToggleResolutionList();
    // Puts the window at CachedResolutionChoices[index].
    void OnResolutionOptionSelected(int index);
    // The language becomes current only if the texts have it.
    void ChangeGameLanguage(const std::string& code);
    void RefreshHeaderText();
    // Redraws the menu's computed labels in the current language (the fixed
    // ones follow by themselves).
    void RefreshTexts();
    void RefreshSettingsButtons();
    // Lays the grids and the back button out for a wide or a tall window.
    void ApplyScreenShape();
    // The screens' titles beside the back button, or under it on a tall screen.
    void PlaceTitles(bool tall);
    void SetSoundToggleButtonAppearance();
    void SetMessyPilesButtonAppearance();
    void SetBackgroundAnimationButtonAppearance();
    void SetNightModeButtonAppearance();
    void SetCameraEffectsButtonAppearance();
    void SetWindowedToggleButtonAppearance();

    // What quitting means (the app sets it).
    static inline std::function<void()> Quit;
    // Hooks the theme, prize and platform layers fill in; each may stay empty.
    static inline std::function<void(MainMenu&)> ShowPrizeMachine;
    static inline std::function<void(MainMenu&)> LeavingPrizeMachine;
    static inline std::function<void(MainMenu&)> ShowCollection;
    // Redraws the collection's buttons from the wallet (RefreshUI).
    static inline std::function<void(MainMenu&)> RefreshCollection;
    static inline std::function<void(MainMenu&, bool show)> ShowGuardian;
    static inline std::function<void()> ShowAchievements;
    static inline std::function<void()> ToggleBackgroundAnimation;
    // The theme the table wears now (ThemeManager's ThemeID); 0 without one.
    static inline std::function<int()> CurrentThemeId;
    // Keeps the player's language for the next run (the app sets it).
    static inline std::function<void(const std::string&)> StoreLanguage;
    // Null when no platform is active.
    static inline std::function<bool()> PlatformSignedIn;
    // Whether screen changes to the story and the prize machine go through
    // white (the theme layer turns it on with its re-skinning).
    static inline bool FullScreenFades = false;
    // The term of a theme's story page ("Dialogue/StoryText" + id + 1).
    static std::string StoryTextKey(int themeId);
    // The story lines: (term key) lists of the four beats.
    static void LoadDialogueLines(MainMenu& menu);

    // The first visit of a run opens on the title; tests start a fresh run.
    static void ResetTitleForTests();

protected:
    std::string_view RedundantName() const override { return "MainMenu"; }
    bool Persistent() const override { return false; }
    void AwakeSingleton() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Sequence TransitionRoutine(MenuState target, bool fullScreenFade);
    Sequence RefreshRoutine();
    Sequence CountUpRoutine();
    Sequence PlayRoutine();
    Sequence LoadProgressRoutine(std::shared_ptr<const SceneManager::LoadOperation> operation);
    Sequence CaptureRoutine();
    void StartUpLoad();
    void HideEveryPanel();
    std::vector<Node*> Panels() const;
    void FadeIn(Node* panel, float seconds);
    void DrawModeButtons();
    void ApplyLockedCollectionLook();
    void HandleBackKey();
    void FocusFirstButton();
    void BuildStoryScreen();
    std::string Term(std::string_view key) const;
    std::string Format(std::string_view key, int value) const;
    void Analytics(std::string_view name, AnalyticsValues values) const;
    Node* Find(std::string_view path) const;
    bool Transitioning() const { return _menuState == MenuState::Transitioning; }

    MenuState _menuState = MenuState::Menu;
    bool _gameLoaded = false;
    bool _loadPending = false;
    NodeRef _screenFader;
    SequenceHandle _transition;
    SequenceHandle _countUp;
    SequenceHandle _play;
    int _backConnection = 0;
    int _languageConnection = 0;
    int _resizeConnection = 0;
    Localization* _language = nullptr;
};

}  // namespace torvane
