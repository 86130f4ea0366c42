#pragma once
// Controller of the game screen: holds the coarse state every input handler
// and the turn engine test, the per-game counters the results show and the
// scoring constants; sets the screen up on its first frame (layout for the
// screen's shape, fade-in, loading or creating the save); opens and fills the
// results panel; handles the back key. One per game scene, dying with it; the
// long-lived managers reach it through Instance() and check that it exists.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Singleton.h"
#include "engine/services/Audio.h"
#include "game/GameState.h"
#include "game/ScreenShape.h"
#include "progress/SaveParticipants.h"

namespace torvane {

class CalloutHost;
class GameArbiter;
class GridLayoutGroup;
class PauseMenu;
class Node;
class ScreenMaskScript;
class ScreenFader;

class GameManager : public Singleton<GameManager> {
public:
    using GameState = ::torvane::GameState;
    // Numbered tips with a marker and a saved flag (tip 5, the hand-size tip,
    // shares tip 4's flag).
    static constexpr int kTipCount = 5;

    GameArbiter* GameBoard = nullptr;
    CalloutHost* HudCalloutHost = nullptr;
    CalloutHost* WorldCalloutHost = nullptr;
    ::torvane::ScreenFader* ScreenFader = nullptr;
    // The colour the screen opens on (the fader's own at start): a restart
    // fades back to it, so the next game's first frame matches the last.
    Color VeilColor = Color::White();

    int TotalGamesCompleted = 0;
    int TotalClears = 0;
    int CoinsEarnedThisGame = 0;
    int VictoryBonus = 0;
    bool SettingMessyPiles = true;
    bool SettingNightMode = false;
    int TutorialStage = -1;
    bool StartedAsTutorialGame = false;
    int DiceRolled = 0;
    bool ScoutedAce = false;
    bool ScoutedDemon = false;

    int DemonClearPts = 50;
    int AllPilesClearedPts = 100;
    int HandRefreshPenaltyPts = -25;
    int DungeonFloorCompletePts = 200;
    int DungeonFloorCoins = 10;
    int DungeonFloorCoinsGameOver = 5;

    // Scene elements (found at creation; any may be missing).
    Node* HowToPlay = nullptr;
    Node* EndGamePanel = nullptr;
    Node* PrizeButton = nullptr;
    Node* PrizeButtonLabel = nullptr;
    Node* PlayButton = nullptr;
    Node* PlayButtonLabel = nullptr;
    std::array<Node*, 3> BoostButtons{};
    Node* BoostDescriptionText = nullptr;
    Node* BoostWarningMessagePanel = nullptr;
    std::string screenshotFilename = "screenshot.png";
    std::string pathToImage;
    // --- tutorial and tips (configured by the screen's builder) ---
    // For each tutorial stage, the name of its message under "Dialogue/".
    std::vector<std::string> TutorialStageMessages;
    // For each tip index (0 to 5), the name of its message under "Dialogue/".
    std::vector<std::string> TipMessages;
    ScreenMaskScript* TutorialScreenMask = nullptr;
    // The banner; its child "TutorialBanner" holds "MessageText" and "AdvanceImage".
    Node* TutorialBannerPanel = nullptr;
    // One marker per numbered tip, in tip order (tip 2's sits by the die).
    std::array<Node*, kTipCount> TipPipObjects{};
    Node* TutorialFinger = nullptr;
    Node* TutorialHandArrows = nullptr;
    // Set by the screen's builder: lays the screen out for a shape before the
    // landscape changes apply (the designed layout differs by shape).
    std::function<void(ScreenShape)> LayoutCallback;

    GameState State() const { return _state; }
    // Stores a new value only when it differs; notifies nobody.
    void SetState(GameState value) {
        if (value != _state) _state = value;
    }

    // Redraws the turn engine's labels, except while a run waits for push or cash-in.
    void RefreshGUI();
    void RefreshGameScreenCoinsUI();
    void ShowLeaderboardUI();
    void OnClickCapture();
    void UIButtonClickedSFX();
    void UIButtonClickedSFX2();
    void ResizeUIForLandscapeOrientation(float xSizeDelta, float ySizeDelta);
    // The layout for the screen's current shape (landscape, tablet or designed).
    void ApplyScreenLayout();
    // A screen reused between games (torvane-sim): the counters and the state
    // back as the screen woke with them; then, where a fresh screen's first
    // frame would start, BeginNextGame does what Start does but the layout,
    // which the screen keeps.
    void ResetForNextGame();
    void BeginNextGame() { OpenTable(); }

    // --- the results panel ---
    void ShowEndGameScreen();
    void PopulateEndGameScreen();
    void HideEndGameScreen();
    // A results boost button: boostSlot 1..3 (button boostSlot - 1).
    void ToggleBoostOptionActiveState(int boostSlot);
    void TurnOffBoostWarningMessageBackHandler();
    // The play-again and prize buttons.
    void PlayAgainButtonHandler();
    // The warning's play button: the next Boost game starts without boosts.
    void PlayWithoutBoostsHandler();
    void PrizeButtonHandler();
    // The pause button: opens the pause menu.
    void PauseButtonHandler();

    // --- the how-to-play overlay over the game ---
    // Closes the pause menu and shows the pages on the current page.
    void ShowHowToPlayScreen();
    // Back to the first page, hidden.
    void HideHowToPlayScreen();
    void PreviousHowToPlay();
    void NextHowToPlay();
    bool HowToPlayShowing() const;
    // Leaves for the scene before this one (the main menu). When there is none
    // to go to, the screen fades back in and the game stays where it was.
    void LoadSceneBefore();

    // --- tutorial and tips ---
    // At the end of every game set-up: starts the tutorial in a tutorial game,
    // else puts the stage past its end and hides the banner.
    void TutorialStartCheck();
    // The one-time introductions at set-up; each true when it showed.
    bool PileBonusTipStartCheck();
    bool ZenModeIntroTipStartCheck();
    bool DungeonRunIntroTipStartCheck();
    // The banner's press (forced: from the game itself, which set-up does not stop).
    void TutorialBannerButtonHandler(bool pOverrideInitialBlock);
    void ShowTipMessage(int index);
    // Marks a numbered tip seen (an index past the flags marks nothing) and saves.
    void SaveTipCompleted(int index);
    // A press on tip marker `index`: shows its tip, marks it seen and hides the
    // marker. True when the marker was up (the press is spent on it).
    bool PressTipPip(int index);
    int ActiveTipIndex() const { return _activeTipIndex; }
    int TutorialStageCount() const { return static_cast<int>(TutorialStageMessages.size()); }
    bool TutorialBannerShowing() const;

    // --- the game's own music (scene/GameManagerMusic.cpp) ---
    // The screen's music output plays the game track from the first frame, at
    // the stored music volume (silent with the sound off), and stops with the
    // screen. The fades are offered to the screen's events.
    enum class MusicChangeType : std::int32_t {
        Migration = 0, Combat = 1, CombatBossBattle = 2, NewGeneration = 3, HeartBeat = 4, Death = 5 };
    enum class Fade : std::int32_t { In = 0, Out = 1 };
    // The game track's clip; the app sets it once the sound bank is loaded.
    static inline ClipId GameTrack = kNoClip;
    MusicPlayer musicSource;
    void StartGameMusic();
    // From the current volume to 1 (in) or 0 (out) over `duration` seconds;
    // stops this screen's previous fade.
    SequenceHandle FadeMusic(float duration, Fade fadeDirection);
    // Out over 0.2 s when playing, then in over `fadeTime`; `mct` chooses nothing.
    Sequence SwapAudioAndFade(MusicChangeType mct, float fadeTime);
    void ChangeMusicToTheme(MusicChangeType mct);
    void SwapMusic(MusicChangeType) {}

protected:
    std::string_view RedundantName() const override { return "GameManager"; }
    bool Persistent() const override { return false; }
    void AwakeSingleton() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Start after the layout: the theme, the fade-in, the save, the tips.
    void OpenTable();
    void ResetCounters();
    Sequence CaptureRoutine();
    // Shows or hides the prize button and its label; its glint starts two
    // seconds after it shows and stops when a shown button hides.
    void ShowPrizeButton(bool value);
    void StopGlint();
    Sequence GlintRoutine();
    void RegisterSaveHooks();
    void LoadOrCreateSave();
    void HandleBackKey();
    Node* Hud(std::string_view path) const;
    // Tutorial and tips.
    void FindTutorialElements(Node& top);
    void ApplyTipPips();
    void ShowBanner(bool value);
    void SetBannerMessage(const std::string& term);
    void ShowAdvanceArrow(bool value);
    void PerformStageActions(int stage);
    void PointFingerAt(Node* target);
    void SaveProgress();
    bool ShowIntroduction(bool& flag, const std::string& text);
    // An introduction's term, formatted with the theme's accent colour.
    std::string IntroductionText(const char* term) const;
    void SendAnalytics(std::string_view event, std::string_view key, int value);
    std::string Term(const std::string& key) const;
    std::string DialogueTerm(const std::string& name) const;
    GridLayoutGroup* BoardGrid() const;
    void OnScreenResized();
    Sequence ResettleRoutine();
    void OrganizeAllCards();

    GameState _state = GameState::Initializing;
    Node* _hudCanvas = nullptr;
    NodeRef _coinsText;
    Node* _eventView = nullptr;
    Node* _pauseMenu = nullptr;
    PauseMenu* _pause = nullptr;
    SaveParticipants::Handle _saveHooks;
    int _backConnection = 0;
    int _resizeConnection = 0;
    SequenceHandle _glint;
    SequenceHandle _musicFade;
    SequenceHandle _musicSwap;
    Sequence FadeMusicRoutine(float duration, Fade fadeDirection);
    SequenceHandle _resettle;
    int _activeTipIndex = -1;
};

}  // namespace torvane
