#pragma once
// Referee of one game on the game screen: builds and deals the deck, runs each
// turn through its phases (choose, flip, compare, push on or cash in), keeps
// the score (it is a ScoreBoard), pays completed piles, scouts, rolls the die
// and ends the game. Lives and dies with the game screen, on its board element;
// GameManager holds the coarse state it reads and writes. Every tap handler
// here is what a button calls and what torvane-sim calls.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/services/Localization.h"
#include "game/CardRules.h"
#include "game/DeckTables.h"
#include "game/GameControl.h"
#include "game/GameState.h"
#include "game/Loot.h"
#include "game/PileBonus.h"
#include "game/Scoring.h"

namespace torvane {

class CalloutHost;
class CameraShake;
class Dice;
class FlipCard;
class Node;
class Pile;
struct TableTheme;

// The card pictures of the current theme.
struct Skin {
    std::string CardBack = "cards/card_back";
    // Face picture per value, index Number - 2 (2..15).
    std::array<std::string, 14> Cards{};
    // Icon per value, same indexing.
    std::array<std::string, 14> Icons{};
    // Bomb, Guardian and Phoenix icons, then the face shared by boost cards.
    std::array<std::string, 4> Boosts{};

    static Skin Defaults();
};

class GameArbiter : public Component, public ScoreBoard {
public:
    using GameState = ::torvane::GameState;

    static constexpr int kBoardPiles = 8;
    static constexpr int kStandardHandSize = 7;

    // --- card state ---
    std::vector<FlipCard*> Cards;
    int DealIndex = 0;
    std::vector<Pile*> Piles;
    Pile* Hand = nullptr;
    Pile* Discard = nullptr;
    Dice* Die = nullptr;
    Skin DeckSkin = Skin::Defaults();
    DeckTables Tables = DeckTables::Defaults();
    std::array<BoostType, 6> ActiveBoosts{};
    int ActiveBoostCount = 0;
    int FlipsRemaining = 0;
    // The number this game was dealt from (see Deals.h).
    std::uint32_t DealNumber = 0;
    // The player's choices this game, for the statistics.
    int PushOnChoices = 0;
    int CashInChoices = 0;

    // --- best score per mode (numbered in the order the modes were added) ---
    int BestPoints = 0;       // Hardcore
    int BestPointsMode2 = 0;  // JumboDeck
    int BestPointsMode3 = 0;  // Boost
    int BestPointsMode4 = 0;  // Zen
    int BestPointsMode5 = 0;  // Dungeon

    // --- selection and presentation ---
    // The chosen hand card, or null. (The die is never a hand choice here.)
    FlipCard* HandSelected = nullptr;
    // The chosen board target: a pile's top card or the die.
    FlipCard* PileSelected = nullptr;
    bool DieSelected = false;
    float cameraShakeIntensity = 10;

    // Makes one more card element like the pool's (Dungeon floors add cards).
    std::function<std::unique_ptr<Node>()> CardTemplate;

    // Game events for the sim's trace: "deal", "compare", "cashIn",
    // "pileComplete", "die", "demon", "gameEnd", raised after the event's values
    // are in place.
    Signal<std::string_view> GameEvent;

    // --- Part of the deck ---
    void PopulateDeck(bool useSavedDungeonData);
    void ShuffleCards();
    int CreatePiles(int totalPiles);
    int CreateStartingHand(int handSize, int dealIndex);
    void DrawCard();
    void DiscardCard(FlipCard& fcard);
    void OrganizePiles();
    int DeckSize() const { return static_cast<int>(Cards.size()); }
    int CardsLeftInDeck() const { return static_cast<int>(Cards.size()) - DealIndex; }
    Pile* GetPile(int index) const;
    int TotalPilesFlippedUp() const;
    bool CardsDoneMoving() const { return _cardsMoving == 0; }
    int CardsMoving() const { return _cardsMoving; }
    void LockCardInput(bool value);
    void SetFlipCardListenerFunctions(FlipCard* fCard);
    void RefreshDeckCountGUI();
    std::array<PileBonusType, 8> CreateRandomPileBonuseArray();
    std::unique_ptr<StatBonus> CreatePointsLoot(int value) { return LootFactory::CreatePointsLoot(value); }

    // --- the turn ---
    void BeginPlayerTurn();
    bool CompareReady();
    void ClearBoardSelected();
    void ClearAllBoardPilesSelected();
    void DiscardAndClear();
    void BeginComparePhase();
    void EnterDecisionPhase();
    bool CompareSelectedCardNumbers();
    bool CompareHandAndPileSelectedNumbers() const;
    void HandleSpecialBonusPointsCheck();

    // Tap handlers (buttons, keyboard, the sim).
    void DoNextComparisonHandler();
    void EndTurnAndCashInHandler();
    void SelectFirstHandCard();
    // Chooses the die as the board target (the die's tap).
    void ChooseDie(bool value);

    // --- score and labels ---
    void AddPointsInHolding(int value);
    void AddBonusStaticPointsInHolding(int value);
    void CashInPoints();
    std::string GetPointsEarnedString(bool with2XMultiplier) const;
    void RefreshPointsInHoldingGUI(bool withFuturePts);
    void TogglePushAndCashInPanel(bool value);
    void ChangeBannerText(const std::string& txt, bool withDelayTurnOff);
    void SetCardInfoHelperText(bool clearOverride);
    void SetBannerToCardDescription(const FlipCard& fc);
    std::string CardDescription(const FlipCard& fc) const;
    const std::string& BannerText() const { return _bannerText; }
    void RefreshGUI();

    // --- scouting ---
    // Scouts `revealCount` random face-down tops; `random` picks them (the
    // world's source unless given: the set-up passes the deal's).
    bool DoAllRevealType(int revealCount, Random* random = nullptr);
    void DoRevealSpecificPileIndex(int index);
    Sequence DoBubbleToIndex(int index);
    void OnAutoFlipClicked();
    // The values a face-down pile card may still have, as the player knows
    // them: the cards the board was dealt from, less every one of them seen
    // face up (on the board, in the hand, on the discard pile). On a later
    // Dungeon floor only the board is drawn from the shuffled floor deck, the
    // carried cards coming after it in a known order. Never reads a face-down
    // card's value except to count the deal's composition.
    std::vector<int> UnseenByPlayer() const;
    // Board piles that still hold a card, in board order.
    std::vector<Pile*> NonEmptyPiles() const;

    // --- the die ---
    void RollDiceAnnounce();

    // --- game end ---
    void SaveResults();
    void TrackAnalyticsGameEnd(int pts, int chain, int cardsCaptured, int coinsEarnedThisGame);
    void RestartGame(bool checkForNoBoostSelections);
    // --- a screen reused between games (torvane-sim) ---
    // When set, a restart ends by calling this instead of loading a fresh
    // screen, and the cards a smaller deck leaves out are put aside rather
    // than deleted. The caller then puts the screen back (ResetForNextGame)
    // and, where a fresh screen's first frame would start, BeginNextGame.
    std::function<void()> RestartInPlace;
    // Everything a game changed back as the screen was built: the pool's cards
    // under the deck in their first order (those the last deal put aside stay
    // dark until a deal takes them), the piles empty, the die unrolled, every
    // count and flag at its start.
    void ResetForNextGame();
    // The set-up, as the screen's first frame starts it.
    void BeginNextGame() { StartSequence(SetupRoutine()); }
    void ExitToPrizeScreen();
    int& BestScoreForMode(GameControl::GameMode mode);
    int BestScoreForMode(GameControl::GameMode mode) const;

    // --- card notifications ---
    void OnFlipStarted(FlipCard& card);
    void OnFlipComplete(FlipCard& card);
    void OnCalloutMoveComplete(FlipCard& card);
    void OnRevealTypeStarted(FlipCard& card);
    void OnRevealTypeComplete(FlipCard& card);
    void OnMoveComplete(FlipCard& card);

    // The state of the game screen (GameManager's, or this engine's own when
    // the screen has no controller, as in a bare test board).
    GameState State() const;
    void SetState(GameState s);
    GameControl::GameMode Mode() const;

    // A sequence of the engine is under way that will end the turn itself.
    bool TurnResolving() const { return _turnResolving; }
    bool SetupDone() const { return _setupDone; }
    Node* PushAndCashInPanel() const { return _pushPanel; }
    CalloutHost* GameCalloutHost() const { return _calloutHost; }
    FlipCard* PushCard() const { return _pushCard; }
    Node* CoinIcon() const { return _coinsIcon; }
    Node* InfoTextNode() const { return _infoText; }

    const Localization* Loc() const;
    // The term's text; the key itself when there are no texts at all.
    std::string Term(std::string_view key) const;
    template <typename... Args>
    std::string Format(std::string_view key, const Args&... args) const {
        if (const Localization* loc = Loc()) return loc->Format(key, args...);
        return std::string(key);
    }

    // Format(key, n) for the counters the HUD and banners show ("pts" and
    // the like), remembered for the last few figures while the language stays:
    // the HUD is refreshed several times a turn and its figures seldom change.
    std::string FormatCount(std::string_view key, int n) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    // The board's colour and the push panel's preview, as OnEnable leaves them.
    void ShowFreshBoard();
    Sequence SetupRoutine();
    Sequence CompareRoutine();
    Sequence DieBranch();
    Sequence LossPath(Pile* pile, FlipCard* pileCard, bool lastCard, bool fromDie);
    Sequence CashInRoutine();
    Sequence BannerShutOff();
    Sequence RestartRoutine();
    Sequence ExitRoutine();
    Sequence AutoFlipRoutine();
    Sequence WaitForCards();

    void ScoutCard(FlipCard& card);
    // Demon rule steps 3 and 4 for a demon just scouted on `pile`.
    void ClearScoutedDemon(Pile& pile, FlipCard& demon);
    void AwardDemon(Pile& pile, FlipCard& demon);
    void SelectBoardCard(FlipCard& card);
    // Victory or game over: the state at once, the payouts, save and results
    // once any coins still flying have landed.
    void EndGame(bool victory);
    Sequence EndGameRoutine(bool victory);
    int CoinsStillFlying() const;
    void TipAfterTurn();
    void Raise(std::string_view event) { GameEvent.Emit(event); }
    void CarryDungeonRun();
    Pile* PileOf(const FlipCard* card) const;
    // Whether texts made earlier still hold: false without texts at all; a
    // change of language forgets the remembered ones.
    bool TextsUnchanged() const;
    std::string DescribeCard(int number, BoostType boost, const TableTheme& theme) const;

    // Seeded by the deal number at set-up: the shuffle, the pile bonuses and
    // the opening scouting draw from it, nothing else.
    Random _dealRandom;
    int _cardsMoving = 0;
    int _cardsFlipping = 0;
    int _cardsRevealing = 0;
    bool _turnResolving = false;
    bool _setupDone = false;
    bool _autoFlipRunning = false;
    GameState _localState = GameState::Initializing;
    std::string _bannerText;
    SequenceHandle _bannerShutOff;
    Node* _board = nullptr;
    Node* _cardDeckParent = nullptr;
    Node* _eventCanvas = nullptr;
    Node* _pushPanel = nullptr;
    NodeRef _pushPts;
    NodeRef _pushBackdrop;
    FlipCard* _pushCard = nullptr;
    CalloutHost* _calloutHost = nullptr;
    CameraShake* _shake = nullptr;
    Node* _infoText = nullptr;
    Node* _pointsText = nullptr;
    Node* _bestPointsText = nullptr;
    Node* _chainText = nullptr;
    Node* _chainIcon = nullptr;
    Node* _coinsText = nullptr;
    Node* _coinsIcon = nullptr;
    Node* _floorTextSmall = nullptr;
    Node* _floorIconSmall = nullptr;
    bool _leaving = false;
    Node* _deckCount = nullptr;
    Node* _deckCountPip = nullptr;
    Node* _diceText = nullptr;
    Node* _floorText = nullptr;
    Node* _floorIcon = nullptr;
    // The pool as built, for ResetForNextGame, and the cards later Dungeon
    // floors made, put aside by it.
    std::vector<ComponentRef<FlipCard>> _pool;
    std::vector<ComponentRef<FlipCard>> _spares;
    mutable std::vector<int> _unseenScratchAll;
    mutable std::vector<int> _unseenScratchSeen;
    struct CountText {
        std::string key;
        int n = 0;
        std::string text;
    };
    mutable std::vector<CountText> _counts;
    struct DescriptionText {
        int number = 0;
        BoostType boost = BoostType::None;
        Color accent, special;
        std::string text;
    };
    mutable std::vector<DescriptionText> _descriptions;
    // The best score's line, made again only when the best, the accent or
    // the language changes: every refresh of the HUD shows it.
    struct BestLine {
        int best = 0;
        Color accent;
        std::string text;
    };
    mutable std::optional<BestLine> _bestLine;
    mutable const Localization* _countsTexts = nullptr;
    mutable std::string _countsLanguage;
};

}  // namespace torvane
