/*
 * Runs the game screen around the board: it finds the HUD's nodes by name, opens the table, loads
 * or creates the save, lays the screen out for the window's shape and fills the results panel.
 * AwakeSingleton must come before Start, since it finds the board and registers the save hooks
 * that the load in OpenTable relies on. The play itself belongs to GameBoard, whose points and
 * bests are read here for the save and the results. OnDisable gives up the singleton place, and
 * the save hooks count as present only while this object holds it.
 */
#include "scene/GameManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/services/Files.h"
#include "engine/services/Localization.h"
#include "engine/services/ScreenCapture.h"
#include "engine/services/SettingsStore.h"
#include "fx/ScreenFader.h"
#include "fx/SlidingPanel.h"
#include "game/BoostRules.h"
#include "game/GameResults.h"
#include "game/DungeonRun.h"
#include "game/ModeRules.h"
#include "game/FlipCard.h"
#include "game/GameArbiter.h"
#include "game/GameHooks.h"
#include "game/Pile.h"
#include "game/GameSounds.h"
#include "game/ScreenShape.h"
#include "game/TableTheme.h"
#include "menu/ThemeManager.h"
#include "game/UiBits.h"
#include "menu/MusicManager.h"
#include "menu/SoundEffectsController.h"
#include "progress/CurrencyManager.h"
#include "progress/GameSaveInfo.h"
#include "progress/SaveLoadManager.h"
#include "progress/StatManager.h"
#include "scene/CalloutHost.h"
#include "scene/DamagedSaveNotice.h"
#include "scene/PauseMenu.h"
#include "scene/ScreenMaskScript.h"
#include "scene/TooltipWindow.h"
#include "menu/HowToPlayOverlay.h"
#include "menu/ThemeManager.h"

namespace torvane {

void GameManager::AwakeSingleton() {
    ResetCounters();
    World* world = GetWorld();
    SettingsStore* settings = world ? world->GetServices().settings : nullptr;
    // Messy piles are on unless the stored value is something other than 1; with no settings store
    // they are on too.
    SettingMessyPiles = (settings ? settings->GetInt("Messy Piles", 1) : 1) == 1;

    screenshotFilename = "screenshot.png";
    // Without a file service pathToImage stays empty, and CaptureRoutine then requests nothing and
    // ends at its time limit.
    if (Files* files = world ? world->GetServices().files : nullptr)
        pathToImage = files->DataDir().string() + "/" + screenshotFilename;

    Node* top = &GetNode();
    while (top->Parent()) top = top->Parent();
    // These names are the link to the built screen: a renamed node leaves its pointer null and the
    // feature behind it silent.
    _hudCanvas = top->FindDescendant("HUDCanvas");
    if (_hudCanvas) {
        if (Node* host = _hudCanvas->FindDescendant("CalloutHost")) HudCalloutHost = host->GetComponent<CalloutHost>();
        // The member ScreenFader hides the type of the same name, so the type needs its full
        // qualification.
        if (Node* fader = _hudCanvas->FindDescendant("ScreenFader")) ScreenFader = fader->GetComponent<::torvane::ScreenFader>();
        _pauseMenu = _hudCanvas->FindDescendant("PauseMenu");
        _pause = _pauseMenu ? _pauseMenu->GetComponent<PauseMenu>() : nullptr;
        HowToPlay = _hudCanvas->FindDescendant("HowToPlay");
        _eventView = _hudCanvas->FindDescendant("EventView");
        EndGamePanel = _hudCanvas->FindDescendant("EndGamePanel");
    }
    if (EndGamePanel) {
        PrizeButton = EndGamePanel->FindDescendant("PrizeButton");
        PrizeButtonLabel = EndGamePanel->FindDescendant("PrizeButtonLabel");
        PlayButton = EndGamePanel->FindDescendant("PlayButton");
        PlayButtonLabel = EndGamePanel->FindDescendant("PlayButtonLabel");
        BoostDescriptionText = EndGamePanel->FindDescendant("BoostDescriptionText");
        BoostWarningMessagePanel = EndGamePanel->FindDescendant("BoostWarningMessagePanelEndGameVersion");
        // Fills slots 0 to 2 from BoostButton0 to BoostButton2; the boost options themselves are
        // counted from 1, as PopulateEndGameScreen shows.
        if (Node* boosts = EndGamePanel->FindDescendant("BoostsPanel"))
            for (int i = 0; i < 3; ++i) BoostButtons[static_cast<std::size_t>(i)] = boosts->Find("BoostButton" + std::to_string(i));
    }
    // The first turn engine found under the root becomes the board, and any others are ignored.
    for (GameArbiter* arbiter : top->GetComponentsInChildren<GameArbiter>(true)) {
        GameBoard = arbiter;
        break;
    }
    _activeTipIndex = -1;
    FindTutorialElements(*top);
    SetState(GameState::Initializing);
    RegisterSaveHooks();

    // The music is quieted unless the effects volume is exactly 0; a missing store or an unset
    // volume counts as full volume.
    if (MusicManager* music = MusicManager::Instance())
        if (!settings || settings->GetFloat("Sfx Volume", 1.0f) != 0.0f) music->QuietMusic();
    StartGameMusic();
}

void GameManager::OnEnable() {
    // OnDisable gave up the singleton place, so a screen that is switched on again takes it back
    // here when it is free.
    if (IsRegistered() || !Instance()) SetInstance(this);
    if (World* w = GetWorld()) {
        // The back key is handled as it arrives: nothing here needs a frame
        // of its own, so an idle table lets the loop sleep.
        _backConnection = w->BackPressed.Connect([this] { HandleBackKey(); });
        // A window turned or resized gets the layout of its new shape.
        _resizeConnection = w->ScreenResized.Connect([this](Vec2) { OnScreenResized(); });
    }
}

void GameManager::OnDisable() {
    // The next game screen wakes while this one is only switched off: it must
    // find the place free.
    if (Instance() == this) SetInstance(nullptr);
    // Both handlers capture this, so they are cut off here and a switched-off screen no longer
    // answers the back key or a resize.
    if (World* w = GetWorld()) {
        w->BackPressed.Disconnect(_backConnection);
        w->ScreenResized.Disconnect(_resizeConnection);
    }
    _backConnection = 0;
    _resizeConnection = 0;
}

void GameManager::OnDestroy() {
    SaveLoadManager::GameScreenContext = nullptr;
    // The hooks' lambdas capture this, so they must be released before the object goes; a later
    // save would otherwise call into freed memory.
    _saveHooks.Reset();
    Singleton<GameManager>::OnDestroy();
}

Node* GameManager::Hud(std::string_view path) const { return _hudCanvas ? _hudCanvas->Find(path) : nullptr; }

void GameManager::RegisterSaveHooks() {
    SaveLoadManager::GameScreenContext = [] { return std::string("GameManager"); };
    SaveParticipant p;
    p.Name = "GameManager";
    p.FillOrder = SaveParticipants::FillGameManager;
    p.ApplyOrder = SaveParticipants::ApplyGameManager;
    // OnDisable clears the instance, so a switched-off game screen reports itself absent even
    // though its hooks are still registered.
    p.Present = [this] { return Instance() == this; };
    p.Fill = [this](GameSaveInfo& info) {
        // The live bests sit on the board during a game, so they are taken from there; without a
        // board the record's bests are left as they were.
        if (GameBoard) {
            info.BestScore = GameBoard->BestPoints;
            info.BestScoreMode2 = GameBoard->BestPointsMode2;
            info.BestScoreMode3 = GameBoard->BestPointsMode3;
            info.BestScoreMode4 = GameBoard->BestPointsMode4;
            info.BestScoreMode5 = GameBoard->BestPointsMode5;
        }
        info.DiceRolled = DiceRolled;
        info.ScoutedAce = ScoutedAce;
        info.ScoutedDemon = ScoutedDemon;
        // The two totals are written from here just when no StatManager exists to hold them.
        if (!StatManager::Instance()) {
            info.TotalGamesCompleted = TotalGamesCompleted;
            info.TotalClears = TotalClears;
        }
    };
    // Throws when there is no board, so that a load can be refused instead of dropping bests that
    // Apply would have nowhere to put.
    p.CheckApply = [this] {
        if (!GameBoard) throw std::runtime_error("GameManager has no turn engine to take the best scores");
    };
    p.Apply = [this](const GameSaveInfo& info, int) {
        // The die count and the scouting flags are not taken back: as the save
        // record has it, they count from the moment this screen opened.
        TotalGamesCompleted = info.TotalGamesCompleted;
        if (GameBoard) {
            GameBoard->BestPoints = info.BestScore;
            GameBoard->BestPointsMode2 = info.BestScoreMode2;
            GameBoard->BestPointsMode3 = info.BestScoreMode3;
            GameBoard->BestPointsMode4 = info.BestScoreMode4;
            GameBoard->BestPointsMode5 = info.BestScoreMode5;
        }
    };
    _saveHooks = SaveParticipants::Register(std::move(p));
}

void GameManager::Start() {
    World* world = GetWorld();
    const Vec2 screen = world ? world->ScreenSize() : Vec2{1920, 1080};
    Log::Infof("GM - Screen Ratio: {}", screen.y > 0 ? screen.x / screen.y : 0.0f);
    ApplyScreenLayout();
    OpenTable();
}

void GameManager::ResetCounters() {
    TotalGamesCompleted = 0;
    TotalClears = 0;
    CoinsEarnedThisGame = 0;
    VictoryBonus = 0;
    StartedAsTutorialGame = false;
    TutorialStage = -1;
}

void GameManager::ResetForNextGame() {
    // Stops the glint, a pending resettle and a screenshot wait first, so nothing from the
    // finished game runs on into the next.
    StopAllSequences();
    ResetCounters();
    DiceRolled = 0;
    ScoutedAce = ScoutedDemon = false;
    _activeTipIndex = -1;
    SetState(GameState::Initializing);
}

void GameManager::OpenTable() {
    // The table wears the current theme from its first frame, its background
    // fitted to this window.
    if (ThemeManager* themes = ThemeManager::Instance()) {
        themes->RefreshTheme();
        themes->AdjustBackgroundScale();
    }
    if (ScreenFader) {
        // Kept in VeilColor before the fade starts, as the fade works on this same colour.
        VeilColor = ScreenFader->Color();
        ScreenFader->FadeTo(Color::Clear(), 0.4f);
    }
    ui::SetVisible(HowToPlay, false);
    ui::SetVisible(TutorialFinger, false);
    ui::SetVisible(TutorialBannerPanel, false);
    ui::SetVisible(TutorialHandArrows, false);
    // The load comes before ApplySavedTheme, which needs the record to have been read. The tip
    // pips and the labels come last, so that they show loaded values.
    LoadOrCreateSave();
    if (ThemeManager* themes = ThemeManager::Instance()) themes->ApplySavedTheme();
    ApplyTipPips();
    RefreshGUI();
}

void GameManager::LoadOrCreateSave() {
    const GameControl* gc = GameControl::Instance();
    const int slot = gc ? gc->SaveSlotIndex : 0;
    // Without a data folder saves are off (torvane-sim): there is no file to
    // miss, and the wallet carries on from game to game as it would on disk.
    if (SaveLoadManager::DataDirectory().empty()) return;
    // No file means a fresh start: the wallet and the counters are zeroed and a first save is
    // written at once.
    if (!SaveLoadManager::SaveFileExists(slot)) {
        Log::Info("No Save File Exists");
        if (CurrencyManager* cm = CurrencyManager::Instance()) cm->Coins = 0;
        CoinsEarnedThisGame = 0;
        TotalGamesCompleted = 0;
        VictoryBonus = 0;
        if (!SaveLoadManager::DataDirectory().empty()) SaveLoadManager::Save(slot);
        return;
    }
    if (SaveLoadManager::Load(slot)) {
        Log::Info("Load succeeded");
        RefreshGUI();
        return;
    }
    // Set before the notice is tried, because KeepAsideAndTell clears the flag again when it has
    // dealt with the damage.
    if (GameControl* control = GameControl::Instance()) control->GameLoadFailed = true;
    // Once the damaged file is moved aside the slot is free, so the second pass takes the branch
    // without a file and ends. A false answer falls through to the scene before.
    if (DamagedSaveNotice::KeepAsideAndTell(*this, slot)) return LoadOrCreateSave();
    Log::Info("Load Failed. Returning to Main Menu");
    LoadSceneBefore();
}

void GameManager::HandleBackKey() {
    // The overlay is asked first, since it lies over the whole screen; only when it is closed does
    // the key toggle the pause menu.
    if (HowToPlayShowing()) {
        HideHowToPlayScreen();
        return;
    }
    if (!_pause) return;
    if (_pause->Open()) _pause->SetOpen(false);
    else _pause->Show();
}

bool GameManager::HowToPlayShowing() const {
    const World* w = GetWorld();
    return w && HowToPlayOverlay::IsOpen(*w);
}

// The pages are the shared overlay's, over the whole screen; the pause menu
// closes first.
void GameManager::ShowHowToPlayScreen() {
    World* w = GetWorld();
    if (!w) return;
    if (_pause) _pause->OnResumeClicked();
    HowToPlayOverlay::Open(*w);
}

void GameManager::HideHowToPlayScreen() { HowToPlayOverlay::CloseIfOpen(GetWorld()); }

void GameManager::NextHowToPlay() {
    // Open hands back the overlay already showing; the IsOpen test keeps a page turn from opening
    // a closed one.
    if (World* w = GetWorld(); w && HowToPlayOverlay::IsOpen(*w)) HowToPlayOverlay::Open(*w)->NextPage();
}

void GameManager::PreviousHowToPlay() {
    if (World* w = GetWorld(); w && HowToPlayOverlay::IsOpen(*w)) HowToPlayOverlay::Open(*w)->PreviousPage();
}

void GameManager::PauseButtonHandler() {
    UIButtonClickedSFX();
    if (_pause) _pause->Show();
}

void GameManager::LoadSceneBefore() {
    World* w = GetWorld();
    SceneManager* scenes = w ? w->GetServices().scenes : nullptr;
    // An unknown active scene is taken to be the game's own index, so the scene before it can
    // still be worked out.
    const int here = scenes && scenes->ActiveSceneIndex() >= 0 ? scenes->ActiveSceneIndex() : SceneManager::Game;
    if (scenes && scenes->HasScene(here - 1)) {
        scenes->LoadScene(here - 1);
        return;
    }
    Log::Warningf("There is no scene before the game screen to go to; staying in the game");
    // As the player stays here, the veil is cleared so that the table can be seen.
    if (ScreenFader) ScreenFader->FadeTo(Color::Clear(), 0.4f);
}

void GameManager::RefreshGUI() {
    // During PushOrStop the labels are left as they are.
    if (_state == GameState::PushOrStop || !GameBoard) return;
    GameBoard->RefreshGUI();
}

void GameManager::RefreshGameScreenCoinsUI() {
    if (!GameBoard) return;
    const CurrencyManager* cm = CurrencyManager::Instance();
    // After every coin won: found once.
    if (!_coinsText) _coinsText = Hud("CoinsText");
    ui::SetText(_coinsText.Get(),
                "<color=#FFFFFFFF>" + std::to_string(cm ? cm->Coins : 0) + "</color>");
}

void GameManager::ShowLeaderboardUI() { GameHooks::Call(GameHooks::ShowLeaderboards); }

void GameManager::UIButtonClickedSFX() {
    World* w = GetWorld();
    float pitch = 1.0f;
    // When the integer draw gives 1 the click is played slightly off pitch, between 0.95 and 1.05,
    // so repeated clicks vary; otherwise it keeps 1.0.
    if (w && w->GetCosmeticRandom().Range(0, 2) == 1) pitch = w->GetCosmeticRandom().Range(0.95f, 1.05f);
    sfx::Play(SoundType::ButtonClick, 1.0f, pitch);
}

void GameManager::UIButtonClickedSFX2() {
    World* w = GetWorld();
    float pitch = 1.0f;
    if (w && w->GetCosmeticRandom().Range(0, 2) == 1) pitch = w->GetCosmeticRandom().Range(0.95f, 1.05f);
    sfx::Play(SoundType::ButtonClick2, 1.0f, pitch);
}

// --- screenshot and share ------------------------------------------------------

void GameManager::OnClickCapture() { StartSequence(CaptureRoutine()); }

Sequence GameManager::CaptureRoutine() {
    Log::Info("Capturing Screenshot!");
    World* world = GetWorld();
    // The file's appearance is the signal that the capture is done, so an old picture must go
    // first or it would be shared in place of the new one.
    if (!pathToImage.empty() && Files::Exists(pathToImage)) Files::Delete(pathToImage);
    if (ScreenCapture* capture = world->GetServices().capture; capture && !pathToImage.empty())
        capture->Request(pathToImage);
    // Unscaled time, so the five-second limit still runs out while the game's scaled clock is
    // stopped.
    const double started = world->GetClock().UnscaledTime();
    for (;;) {
        // Polled once a frame. The picture is handed on only if a share hook is set; the sequence
        // ends either way.
        if (!pathToImage.empty() && Files::Exists(pathToImage)) {
            Log::Info("Have Path to image");
            if (GameHooks::Share) {
                const int score = GameBoard ? GameBoard->Points : 0;
                const Localization* loc = world->GetServices().localization;
                GameHooks::Share(loc ? loc->Format("Share Message", score) : std::to_string(score), pathToImage);
            }
            co_return;
        }
        if (world->GetClock().UnscaledTime() - started > 5.0) {
            Log::Info("took too long, can't capture");
            co_return;
        }
        co_await NextFrame();
    }
}

// --- layout --------------------------------------------------------------------

void GameManager::ApplyScreenLayout() {
    World* world = GetWorld();
    if (!world) return;
    const Vec2 screen = world->ScreenSize();
    const float r = RoundedScreenRatio(screen.x, screen.y);
    const ScreenShape shape = ShapeForRatio(r);
    // The callback runs first, because the landscape code below keeps some of the offsets it finds
    // and changes others on top.
    if (LayoutCallback) LayoutCallback(shape);
    if (shape == ScreenShape::Landscape) {
        ResizeUIForLandscapeOrientation(-960, 0);
        if (auto* grid = BoardGrid()) {
            grid->SetCellSize({140, 160});
            grid->SetSpacing({75, 50});
        }
    } else if (shape == ScreenShape::Tablet) {
        Log::Info("iPad Screen Ratio Detected");
        if (auto* grid = BoardGrid()) {
            grid->SetCellSize({327, 400});
            grid->SetSpacing({175, 100});
        }
    }
    // A shape without a card size of its own leaves the cards as they are.
    if (auto size = CardSizeForShape(shape); size && GameBoard) {
        for (FlipCard* card : GameBoard->Cards) card->GetNode().Rect().SetSizeDelta(*size);
    }
}

// A window turned or resized mid-game: the new shape's layout at once, every
// card at its place in it, and once the cards in flight land (they aim at
// places of the old layout) again.
void GameManager::OnScreenResized() {
    ApplyScreenLayout();
    TooltipWindow::Close();
    OrganizeAllCards();
    // A drag of the window's edge can bring many resizes; they share one running wait instead of
    // stacking up.
    if (!_resettle.Running()) _resettle = StartSequence(ResettleRoutine());
}

Sequence GameManager::ResettleRoutine() {
    // Ends at once if there is no board, otherwise when the cards have landed.
    co_await WaitUntil([this] { return !GameBoard || GameBoard->CardsDoneMoving(); });
    OrganizeAllCards();
}

void GameManager::OrganizeAllCards() {
    if (!GameBoard) return;
    GameBoard->OrganizePiles();
    if (GameBoard->Discard) GameBoard->Discard->OrganizeStack();
}

GridLayoutGroup* GameManager::BoardGrid() const {
    if (!GameBoard) return nullptr;
    Node* grid = GameBoard->GetNode().FindDescendant("BoardGrid");
    return grid ? grid->GetComponent<GridLayoutGroup>() : nullptr;
}

void GameManager::ResizeUIForLandscapeOrientation(float x, float y) {
    // The size is relative to the anchors: on a node stretched across its parent, x - 20 with x =
    // -960 makes it 980 units narrower than the parent.
    auto size = [](Node* n, Vec2 v) {
        if (n) n->Rect().SetSizeDelta(v);
    };
    // Moves the left and right offsets and keeps the vertical ones the node already has.
    auto leftRight = [](Node* n, float left, float right) {
        if (!n) return;
        RectTransform& rt = n->Rect();
        rt.SetOffsetMin({left, rt.OffsetMin().y});
        rt.SetOffsetMax({right, rt.OffsetMax().y});
    };
    if (GameBoard) size(&GameBoard->GetNode(), {x - 20, y});
    if (GameBoard && GameBoard->Discard) size(GameBoard->Discard->GetNode().Parent(), {x - 20, y});
    if (GameBoard && GameBoard->InfoTextNode()) size(GameBoard->InfoTextNode()->Parent(), {x - 20, y});
    if (GameBoard && GameBoard->Hand) leftRight(GameBoard->Hand->GetNode().Parent(), 490, -195);
    leftRight(Hud("ScoreText"), -490, -490);
    leftRight(Hud("BestScoreText"), -490, -490);
    leftRight(Hud("CoinsIcon"), 120, 80);
    leftRight(Hud("CoinsText"), 60, 100);
    leftRight(Hud("ChainIcon"), 120, 80);
    leftRight(Hud("ChainText"), 70, 100);
    if (Node* pause = Hud("PauseButton")) {
        RectTransform& rt = pause->Rect();
        rt.SetOffsetMin({-40, rt.OffsetMin().y - 20});
        rt.SetOffsetMax({-225, rt.OffsetMax().y});
    }
    if (_pauseMenu) {
        size(_pauseMenu, {x - 90, y});
        if (auto* v = _pauseMenu->GetComponentInChildren<VerticalLayoutGroup>(true)) {
            v->SetSpacing(5);
            v->SetPadding({50, 50, 10, 10});
        }
    }
    auto horizontal = [](Node* n) {
        if (auto* h = n ? n->GetComponent<HorizontalLayoutGroup>() : nullptr) {
            h->SetSpacing(30);
            h->SetPadding({35, 35, 20, 20});
        }
    };
    if (HowToPlay) {
        size(HowToPlay, {x - 20, y});
        horizontal(HowToPlay);
    }
    if (GameBoard && GameBoard->PushAndCashInPanel()) {
        size(GameBoard->PushAndCashInPanel(), {x - 84, y});
        horizontal(GameBoard->PushAndCashInPanel());
    }
    if (EndGamePanel) {
        size(EndGamePanel, {x - 180, y});
        auto maxFont = [](Node* n, int size) {
            // Changes the upper limit and keeps the label's own minimum.
            if (auto* l = n ? n->GetComponent<Label>() : nullptr) l->SetBestFitRange(l->BestFitMinSize(), size);
        };
        maxFont(EndGamePanel->Find("ScorePanel/Score/ScoreText"), 60);
        maxFont(EndGamePanel->FindDescendant("Coins Total Text"), 60);
        maxFont(EndGamePanel->FindDescendant("Coins Total Description"), 60);
        // A size below the others keeps "Cards captured: N of M" on one line
        // in the narrow landscape panel.
        maxFont(EndGamePanel->FindDescendant("Body Text"), 52);
    }
    for (Node* pip : TipPipObjects) {
        if (!pip) continue;
        if (Node* shadow = pip->Find("Shadow")) {
            // Equal offsets on a stretched node shift the shadow by (1, -2) without changing its
            // size.
            shadow->Rect().SetOffsetMin({1, -2});
            shadow->Rect().SetOffsetMax({1, -2});
        }
        if (Node* outline = pip->Find("Outline")) {
            // Opposite offsets on a stretched node make the outline reach 2 units past the pip on
            // each side.
            outline->Rect().SetOffsetMin({-2, -2});
            outline->Rect().SetOffsetMax({2, 2});
        }
    }
    if (_hudCanvas)
        for (Label* l : _hudCanvas->GetComponentsInChildren<Label>(true))
            if (l->HasShadow()) l->SetShadow(true, l->ShadowColor(), {1, -2});
    if (TutorialBannerPanel) {
        size(TutorialBannerPanel, {x - 90, y});
        if (auto* l = TutorialBannerPanel->GetComponentInChildren<Label>(true)) l->SetBestFitRange(l->BestFitMinSize(), 100);
    }
}

// --- the results panel ---------------------------------------------------------

void GameManager::ShowEndGameScreen() {
    if (!EndGamePanel) return;
    GameControl* gc = GameControl::Instance();
    // Cleared before the panel is filled, because PopulateEndGameScreen paints the boost buttons
    // from these options and they must start switched off.
    if (gc) gc->ClearBoostOptions();
    PopulateEndGameScreen();
    if (auto* panel = EndGamePanel->GetComponent<SlidingPanel>()) panel->SetOpen(true, true);
    else EndGamePanel->SetActive(true);
    if (auto* panel = _eventView ? _eventView->GetComponent<SlidingPanel>() : nullptr) panel->SetOpen(false, true);
    const bool boost = gc && gc->Mode == GameControl::GameMode::Boost;
    // Read before ForceReturnToPrizeMachine can be cleared below: when the player must go to the
    // prize machine, the pause button is hidden.
    ui::SetVisible(Hud("PauseButton"), !(gc && gc->ForceReturnToPrizeMachine));
    ui::SetVisible(Hud("ScoreText"), false);
    ui::SetVisible(Hud("BestScoreText"), false);
    ui::SetVisible(Hud("CoinsText"), boost);
    ui::SetVisible(Hud("CoinsIcon"), boost);
    ui::SetVisible(Hud("ChainText"), false);
    ui::SetVisible(Hud("ChainIcon"), false);

    CurrencyManager* cm = CurrencyManager::Instance();
    // The plan gets plain values and decides which buttons show. Without a CurrencyManager it is
    // made but not applied, so the buttons stay as they are.
    const ResultsWaysOn ways = PlanResultsWaysOn(gc ? gc->Mode : GameControl::GameMode::Hardcore,
                                                 gc && gc->ForceReturnToPrizeMachine, cm != nullptr,
                                                 cm ? cm->Coins : 0, cm && cm->AllPrizesEarned());
    if (cm) {
        if (gc && ways.ClearForceReturn) gc->ForceReturnToPrizeMachine = false;
        ShowPrizeButton(ways.ShowPrizeButton);
        ui::SetVisible(PlayButton, ways.ShowPlayButton);
        ui::SetVisible(PlayButtonLabel, ways.ShowPlayButton);
    }
}

void GameManager::ShowPrizeButton(bool value) {
    const bool wasVisible = PrizeButton && PrizeButton->ActiveSelf();
    ui::SetVisible(PrizeButton, value);
    ui::SetVisible(PrizeButtonLabel, value);
    if (!value) {
        if (wasVisible) StopGlint();
        return;
    }
    // Stops an earlier sweep first, so showing the button twice does not leave two loops moving
    // the same light.
    StopGlint();
    _glint = StartSequence(GlintRoutine());
}

void GameManager::StopGlint() {
    _glint.Stop();
    _glint = {};
    // A sweep stopped midway would leave the light lying across the button, so it is hidden too.
    if (Node* glint = PrizeButton ? PrizeButton->Find("Glint") : nullptr) glint->SetActive(false);
}

// A light sweeps over the prize button now and then, from two seconds after
// the panel opens, to draw the eye to the prize machine.
Sequence GameManager::GlintRoutine() {
    Node* glint = PrizeButton ? PrizeButton->Find("Glint") : nullptr;
    if (!glint) co_return;
    co_await WaitAmbient(2.0f);
    glint->SetActive(true);
    RectTransform& rt = glint->Rect();
    const float width = 0.2f;
    for (;;) {
        // The light is a band 0.2 wide: at t = 0 it lies just left of the button, at t = 0.5 it
        // covers 0.4 to 0.6, and near t = 1 it leaves on the right. The steps count frames, not
        // time, so a sweep takes about 25 frames at whatever rate they come.
        for (float t = 0; t <= 1.0f; t += 0.04f) {
            const float x = -width + (1 + width) * t;
            rt.SetAnchors({x, 0}, {x + width, 1});
            co_await NextFrame();
        }
        // Parks the band outside the left edge during the pause.
        rt.SetAnchors({-width, 0}, {0, 1});
        co_await WaitAmbient(1.6f);
    }
}

void GameManager::PopulateEndGameScreen() {
    if (!EndGamePanel || !GameBoard) return;
    const GameControl* gc = GameControl::Instance();
    const GameControl::GameMode mode = gc ? gc->Mode : GameControl::GameMode::Hardcore;
    const TableTheme theme = TableTheme::Current();
    const std::string highlight = HexRGBA(theme.UIHighlightColor);
    const std::string accent = HexRGBA(theme.UIAccentColor);
    GameArbiter& board = *GameBoard;

    // ResultsFor gets a plain snapshot of the game and decides the wording and the badge; the code
    // below puts its answer on the panel.
    FinishedGame game;
    game.Mode = mode;
    game.Victory = _state == GameState::Victory;
    game.DungeonLevel = gc ? gc->DungeonLevel : 1;
    game.Chain = board.Chain;
    game.Points = board.Points;
    game.Best = board.BestScoreForMode(mode);
    game.CardsCaptured = board.TotalCardsCaptured;
    game.DeckSize = board.DeckSize();
    game.VictoryBonus = VictoryBonus;
    game.AllPilesClearedPts = AllPilesClearedPts;
    game.DungeonFloorCompletePts = DungeonFloorCompletePts;
    const GameResults results = ResultsFor(game, board.Tables);

    // A title with a value above 0 is formatted with it; otherwise the bare term is shown.
    ui::SetText(EndGamePanel->FindDescendant("TitleText"), results.TitleValue > 0
                                                               ? board.Format(results.TitleTerm, results.TitleValue)
                                                               : board.Term(results.TitleTerm));
    ui::SetText(EndGamePanel->Find("ScorePanel/Score/ScoreText"),
                board.Format(results.ScoreTerm, highlight, board.Points));

    const bool boost = mode == GameControl::GameMode::Boost;
    // The boost buttons take the lower part of the panel: the lines above make
    // room. Either way they end above the deal's row (DealPanel places it at
    // 0.2 to 0.31, or 0.37 to 0.48 over the boosts), so a long floor report
    // cannot run into the deal's number and its buttons.
    if (Node* body = EndGamePanel->FindDescendant("Body Text"))
        body->Rect().SetAnchors({0.08f, boost ? 0.49f : 0.32f}, {0.92f, boost ? 0.54f : 0.53f});
    ui::SetVisible(BoostDescriptionText, boost);
    ui::SetVisible(EndGamePanel->FindDescendant("BoostsPanel"), boost);
    ui::SetVisible(EndGamePanel->FindDescendant("Divider (3)"), boost);
    if (boost) {
        ui::SetText(BoostDescriptionText, board.Term("Choose Boost Cards To Improve Your Chances Next Game"));
        const BoostOptions options = gc ? BoostOptions::FromControl(*gc) : BoostOptions{};
        for (int i = 0; i < kBoostOptionCount; ++i) {
            Node* button = BoostButtons[static_cast<std::size_t>(i)];
            if (!button) continue;
            // Buttons count from 0 and options from 1, so button 0 shows option 1.
            const BoostButtonPaint paint = PaintForResults(gc && options.IsOn(i + 1));
            ui::SetColor(button, paint.Button == BoostButtonTint::Accent ? theme.UIAccentColor : Color::White());
            ui::SetVisible(button->Find("PricePanel"), paint.PricePanel == BoostPartVisibility::Shown);
            if (paint.Image == BoostImageTint::Black) ui::SetColor(button->Find("Image"), Color::Black());
        }
    }
    Log::Infof("Pts: {}, BestInMode: {}", board.Points, game.Best);
    Node* badge = EndGamePanel->FindDescendant("BestBadge");
    ui::SetVisible(badge, results.BestBadge);
    if (results.BestBadge) {
        ui::SetText(badge ? badge->Find("Text") : nullptr, board.Term("Best!"));
        ui::SetColor(badge, theme.UIAccentColor);
    }
    ui::SetText(EndGamePanel->FindDescendant("Coins Total Description"), board.Term("Coins Earned:"));
    ui::SetText(EndGamePanel->FindDescendant("Coins Total Text"),
                "<color=#F9EC84FF>+" + std::to_string(CoinsEarnedThisGame) + "</color>");

    std::string body;
    // Lines are joined with nothing between them, so any line break has to be in the terms
    // themselves. Arg says whether a second value or the accent colour goes in as well.
    for (const ResultsLine& line : results.Lines) {
        switch (line.Arg) {
            case ResultsLineArg::None: body += board.Format(line.Term, line.Value); break;
            case ResultsLineArg::Second: body += board.Format(line.Term, line.Value, line.Second); break;
            case ResultsLineArg::Accent: body += board.Format(line.Term, line.Value, accent); break;
        }
    }
    // Only a result with a next floor changes the label; otherwise it keeps its text.
    if (results.NextFloor > 0) ui::SetText(PlayButtonLabel, board.Format("Next Floor", results.NextFloor));
    ui::SetText(EndGamePanel->FindDescendant("Body Text"), body);
}

void GameManager::HideEndGameScreen() {
    if (!EndGamePanel) return;
    // In other states, such as PushOrStop, the call is ignored and the panel stays as it is.
    if (_state != GameState::Initializing && _state != GameState::GameOver && _state != GameState::Victory) return;
    if (auto* panel = EndGamePanel->GetComponent<SlidingPanel>()) panel->SetOpen(false, true);
    else EndGamePanel->SetActive(false);
}

void GameManager::ToggleBoostOptionActiveState(int boostSlot) {
    if (GameControl* gc = GameControl::Instance())
        gc->ToggleBoostOptionActiveState(boostSlot, BoostButtons, BoostDescriptionText);
}

void GameManager::TurnOffBoostWarningMessageBackHandler() {
    GameControl::ToggleWarningMessagePanel(BoostWarningMessagePanel, false);
    // Backing out refuses the restart the warning stopped, a replay's too:
    // its deal must not wait for whatever game comes next.
    if (GameControl* gc = GameControl::Instance()) gc->ForgetAskedDeal();
}

void GameManager::PlayAgainButtonHandler() {
    UIButtonClickedSFX();
    // Passes true, where PlayWithoutBoostsHandler passes false after the boost warning has been
    // answered.
    if (GameBoard) GameBoard->RestartGame(true);
}

void GameManager::PlayWithoutBoostsHandler() {
    UIButtonClickedSFX();
    // The player answered the warning by going on, so the asked deal is not forgotten here, as it
    // is when backing out.
    GameControl::ToggleWarningMessagePanel(BoostWarningMessagePanel, false);
    if (GameBoard) GameBoard->RestartGame(false);
}

void GameManager::PrizeButtonHandler() {
    UIButtonClickedSFX();
    if (GameBoard) GameBoard->ExitToPrizeScreen();
}

}  // namespace torvane
