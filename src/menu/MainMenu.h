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
#include "engine/scene/Singleton.h"

namespace torvane {

class Fader;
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

    // --- panels (found by name when the controller wakes) ---
    NodeRef menuBackButton, menuTitleGroup, menuTitleContrastAura, menuSubTitleGroup, menuMainButtonGroup;
    NodeRef menuSettingsGroup, menuCreditsGroup, menuHeaderPanel, menuLanguagesPanel, menuHowToPlayPanel;
    NodeRef menuGameModesPanel, menuCollectionPanel, menuPrizeMachinePanel, menuMessagePanel, menuBoostSelectPanel;
    NodeRef menuStoryViewPanel, menuCustomAdPanel, menuErrorMessagePanel, menuInfoButtonsPanel;
    NodeRef menuGoToPrizeMachineButton, ExitButton, ResolutionDropDown, BoostWarningMessagePanel;
    NodeRef loadingText, CoinsText, BoostDescriptionText;
    std::array<Node*, 3> BoostButtons{};
    std::vector<NodeRef> TreasureMachineObjects;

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
    void ShowErrorMessage();
    void HideErrorMessage();
    void MainMenuButtonClickedSFX();
    void MainMenuButtonClickedSFX2();
    // Opens an outside link unless a transition runs.
    void OpenUrl(const std::string& url);
    // The links named by the build's settings ("store", "chat", "website", "other-game").
    void OpenLink(const std::string& which);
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
    void MessyPilesToggleHandler();
    void BackgroundAnimationToggleHandler();
    void NightModeToggleHandler();
    void CameraEffectsToggleHandler();
    void ResetTutorialHandler();
    void ChangeWindowedSetting();
    void ChooseResolution(int index);
    void ChangeGameLanguage(const std::string& code);
    // Redraws every label of the menu in the current language.
    void RefreshTexts();
    void RefreshSettingsButtons();

    // Hooks the theme and story layers fill in (each may stay empty).
    static inline std::function<void(MainMenu&)> ShowPrizeMachine;
    static inline std::function<void(MainMenu&)> ShowCollection;
    static inline std::function<void(int page, bool subPage)> ShowReaderPage;
    static inline std::function<void(MainMenu&, bool show)> ShowGuardian;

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
    Sequence LoadProgressRoutine(std::shared_ptr<const void> operation);
    Sequence CaptureRoutine();
    void StartUpLoad();
    void HideEveryPanel();
    std::vector<Node*> Panels() const;
    void FadeIn(Node* panel, float seconds);
    void DrawModeButtons();
    void ApplyLockedCollectionLook();
    void HandleBackKey();
    std::string Term(std::string_view key) const;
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
};

}  // namespace torvane
