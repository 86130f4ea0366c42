/*
 * Runs one game on the card table. SetupRoutine seeds the deal, builds and shuffles the deck,
 * fills the board piles and the hand, and hands over to BeginPlayerTurn. A choice of a hand card
 * plus a board card or the die goes through CompareReady into CompareRoutine, whose outcome is a
 * loss, a push-or-stop decision, an ended turn or a completed pile; those paths come back to
 * BeginPlayerTurn, which starts the next turn or ends the game. Long steps are sequences that wait
 * on the card-movement count, while _turnResolving and _leaving turn away presses that come too
 * early or twice. Cards keeps the deal order, and DealIndex marks where the undealt part begins.
 */
#include "game/GameArbiter.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/services/Analytics.h"
#include "fx/ScreenFader.h"
#include "fx/SlidingPanel.h"
#include "game/BoostRules.h"
#include "game/CameraShake.h"
#include "game/Dice.h"
#include "game/DieRules.h"
#include "game/FlipCard.h"
#include "game/GameHooks.h"
#include "game/DungeonRun.h"
#include "game/GameSounds.h"
#include "game/ModeRules.h"
#include "game/Pile.h"
#include "game/ScreenShape.h"
#include "game/TableTheme.h"
#include "game/UiBits.h"
#include "progress/CurrencyManager.h"
#include "progress/SaveLoadManager.h"
#include "progress/PlayRecords.h"
#include "progress/StatManager.h"
#include "scene/CalloutHost.h"
#include "scene/GameManager.h"

namespace torvane {

namespace {

constexpr Color kLostTint{0.94f, 0.88f, 0.88f, 1};
constexpr Color kBeatenTint{0.9f, 0.94f, 0.94f, 1};
constexpr Color kBeatenOutline{0.8f, 0.94f, 0.94f, 1};
constexpr Color kDeckCounterGrey{0.55f, 0.55f, 0.58f, 1};
constexpr Color kHeartRed{0.86f, 0.16f, 0.2f, 1};
// Paid when a Scout beats an Ace. These are static points, kept in a separate holding from the one
// point that an ordinary beaten card adds.
constexpr int kScoutBonusPoints = 20;
constexpr float kBannerSeconds = 5.0f;

// Climbs to the root so that Awake can search the whole screen, not just what lies under the
// board's own node.
Node* SceneTop(Node& n) {
    Node* top = &n;
    while (top->Parent()) top = top->Parent();
    return top;
}

}  // namespace

// Card values run from 2 to 15 and are stored at value minus 2, so a 2 sits at index 0, a jack
// (11) at 9 and the demon (15) at 13. PopulateDeck and the tutorial use the same offset, so the
// three must change together.
Skin Skin::Defaults() {
    Skin s;
    for (int v = 2; v <= 15; ++v) {
        const auto i = static_cast<std::size_t>(v - 2);
        s.Cards[i] = v <= 10 ? "cards/card_face" : v <= 14 ? "cards/card_face_court" : "cards/card_face_demon";
        const char* icon = v == 2    ? "cards/icons/scout"
                           : v <= 10 ? "cards/icons/number"
                           : v == 11 ? "cards/icons/jack"
                           : v == 12 ? "cards/icons/queen"
                           : v == 13 ? "cards/icons/king"
                           : v == 14 ? "cards/icons/ace"
                                     : "cards/icons/demon";
        s.Icons[i] = icon;
    }
    // The first three entries are the boost icons that BoostIconIndex picks from; the fourth,
    // index 3, is the face shared by every boost card. PopulateDeck relies on this order.
    s.Boosts = {"boosts/bomb", "boosts/guardian", "boosts/phoenix", "cards/boost_face"};
    return s;
}

// --- creation ---------------------------------------------------------------

void GameArbiter::Awake() {
    // Order matters here: the walk fills the node list, Cards and the piles first, then the labels
    // are looked up, and only then are the counter, the piles and the listeners set up from them.
    // Elements that are not found stay null, and later code tests for many of them.
    Log::Info("Awakening Game Arbiter");
    ActiveBoosts.fill(BoostType::None);
    _board = &GetNode();
    Node* top = SceneTop(GetNode());
    // One walk over the screen finds every element by name (the first of
    // each), the piles and the die: the tree holds hundreds of card parts.
    struct Wanted {
        std::string_view name;
        Node* found = nullptr;
    };
    std::array<Wanted, 11> wanted{{{"EventView"}, {"HUDCanvas"}, {"CalloutHost"}, {"PushAndStopButtons"},
                                   {"FlipCardPreviewPushAndStop"}, {"InfoText"}, {"DiceText"}, {"CardDeckParent"},
                                   {"DeckCountPip"}, {"DeckCountText"}, {"GUI Camera"}}};
    std::vector<Pile*> piles;
    auto walk = [&](auto& self, Node& n) -> void {
        for (Wanted& w : wanted)
            if (!w.found && n.Name() == w.name) w.found = &n;
        // The parent itself has been matched by name just above, so returning early loses nothing.
        // Children without a FlipCard are still walked, which lets a named label that sits among
        // the cards be found.
        if (n.Name() == "CardDeckParent") {
            // The pool: its cards are collected below; nothing else lives in there.
            for (auto& child : n.Children())
                if (auto* card = child->GetComponent<FlipCard>()) Cards.push_back(card);
                else self(self, *child);
            return;
        }
        for (auto& c : n.Components()) {
            // Piles are gathered in tree order, and that order becomes the board index used by
            // CreatePiles and GetPile. Of several dice only the first one found is kept.
            if (auto* pile = dynamic_cast<Pile*>(c.get())) piles.push_back(pile);
            else if (auto* dice = dynamic_cast<Dice*>(c.get()); dice && !Die) Die = dice;
        }
        for (auto& child : n.Children()) self(self, *child);
    };
    walk(walk, *top);
    auto found = [&](std::string_view name) {
        for (const Wanted& w : wanted)
            if (w.name == name) return w.found;
        return static_cast<Node*>(nullptr);
    };
    _eventCanvas = found("EventView");
    // Without a HUD node the labels are looked for directly under the root instead.
    Node* ui = found("HUDCanvas") ? found("HUDCanvas") : top;
    if (Node* host = found("CalloutHost")) _calloutHost = host->GetComponent<CalloutHost>();
    _pushPanel = found("PushAndStopButtons");
    if (Node* preview = found("FlipCardPreviewPushAndStop")) _pushCard = preview->GetComponent<FlipCard>();
    _infoText = found("InfoText");
    // The HUD's own labels sit right under it; the results panel has a
    // "ScoreText" of its own further down.
    _pointsText = ui->Find("ScoreText");
    _bestPointsText = ui->Find("BestScoreText");
    _chainText = ui->Find("ChainText");
    _chainIcon = ui->Find("ChainIcon");
    _coinsText = ui->Find("CoinsText");
    _coinsIcon = ui->Find("CoinsIcon");
    _floorText = ui->Find("FloorText");
    _floorIcon = ui->Find("FloorIcon");
    _floorTextSmall = ui->Find("FloorTextSmall");
    _floorIconSmall = ui->Find("FloorIconSmall");
    _diceText = found("DiceText");
    _cardDeckParent = found("CardDeckParent");
    _deckCountPip = found("DeckCountPip");
    _deckCount = found("DeckCountText");
    if (Node* cam = found("GUI Camera")) _shake = cam->GetComponent<CameraShake>();

    // The counter is worked out from Cards and DealIndex, so it can be shown only after the walk
    // has gathered the cards and found the label.
    RefreshDeckCountGUI();
    ui::SetVisible(_pushPanel, false);

    // The board's piles lie under the board; the hand and the discard pile
    // elsewhere on the screen.
    for (Pile* pile : piles) {
        // Each pile gets its way back to the arbiter and then one role: board pile, hand, or
        // discard. The first pile that is neither board nor hand becomes the discard pile, and
        // further ones of that kind are left without a role.
        pile->Arbiter = this;
        if (pile->IsBoard()) Piles.push_back(pile);
        else if (pile->IsHand()) Hand = pile;
        else if (!Discard) Discard = pile;
    }
    for (FlipCard* card : Cards) SetFlipCardListenerFunctions(card);
    // Remembers the screen's own cards in their original order. Cards is shuffled, trimmed and
    // extended during play, so ResetForNextGame needs this separate list to rebuild the deck and
    // to tell added cards from the original ones.
    _pool.assign(Cards.begin(), Cards.end());
    if (Die) {
        Die->Arbiter = this;
        Die->FlipStarted.Connect([](Dice&) {});
        Die->FlipComplete.Connect([](Dice&) {});
    }
}

void GameArbiter::OnEnable() {
    for (FlipCard* card : Cards) card->Reset();
    ShowFreshBoard();
}

// Shared by OnEnable and ResetForNextGame, so that a reused screen starts with the same look as a
// newly opened one.
void GameArbiter::ShowFreshBoard() {
    ui::SetColor(GetNode().Find("FlipBoard"), Color::White());
    if (_pushCard) {
        // The preview always shows a face.
        _pushCard->SetIsFlipped(true);
        _pushCard->SetAppearance();
    }
}

void GameArbiter::Start() { StartSequence(SetupRoutine()); }

// Must run once for each card that joins Cards, whether found in Awake or made in PopulateDeck.
// The movement, flip and reveal counts depend on these signals: a card that was not connected
// would raise _cardsMoving when dealt and nothing would lower it again. Reused spare cards are
// already connected and must not be connected a second time.
void GameArbiter::SetFlipCardListenerFunctions(FlipCard* fCard) {
    if (!fCard) return;
    fCard->Arbiter = this;
    fCard->FlipStarted.Connect([this](FlipCard& c) { OnFlipStarted(c); });
    fCard->FlipComplete.Connect([this](FlipCard& c) { OnFlipComplete(c); });
    fCard->CalloutMoveComplete.Connect([this](FlipCard& c) { OnCalloutMoveComplete(c); });
    fCard->RevealTypeStarted.Connect([this](FlipCard& c) { OnRevealTypeStarted(c); });
    fCard->RevealTypeComplete.Connect([this](FlipCard& c) { OnRevealTypeComplete(c); });
    fCard->MoveComplete.Connect([this](FlipCard& c) { OnMoveComplete(c); });
}

// --- state and texts ---------------------------------------------------------

GameState GameArbiter::State() const {
    // The GameManager's state wins whenever there is one; the local copy answers only without it.
    if (const GameManager* gm = GameManager::Instance()) return gm->State();
    return _localState;
}

void GameArbiter::SetState(GameState s) {
    // Both copies are written, so the local one is up to date should State() have to fall back on
    // it.
    if (GameManager* gm = GameManager::Instance()) gm->SetState(s);
    _localState = s;
}

GameControl::GameMode GameArbiter::Mode() const {
    const GameControl* gc = GameControl::Instance();
    return gc ? gc->Mode : GameControl::GameMode::Hardcore;
}

const Localization* GameArbiter::Loc() const {
    World* w = GetWorld();
    return w ? w->GetServices().localization : nullptr;
}

// Without a localization service the key itself is shown, so texts stay readable though
// untranslated.
std::string GameArbiter::Term(std::string_view key) const {
    if (const Localization* loc = Loc()) return loc->Get(key);
    return std::string(key);
}

// Guards the three text caches. The result says whether there is a localization service to
// remember texts for, not whether anything changed: when the service or its language differs from
// last time, the caches are emptied and the answer is still true. Callers must therefore ask
// before they look into a cache.
bool GameArbiter::TextsUnchanged() const {
    const Localization* loc = Loc();
    if (!loc) return false;
    if (loc != _countsTexts || loc->CurrentLanguage() != _countsLanguage) {
        _counts.clear();
        _descriptions.clear();
        _bestLine.reset();
        _countsTexts = loc;
        _countsLanguage = loc->CurrentLanguage();
    }
    return true;
}

// Remembers the last eight texts built, keyed by term and number, and drops the oldest when a
// ninth comes. With no localization service it formats afresh each time and stores nothing.
std::string GameArbiter::FormatCount(std::string_view key, int n) const {
    constexpr std::size_t kRemembered = 8;
    if (!TextsUnchanged()) return Format(key, n);
    for (const CountText& c : _counts)
        if (c.n == n && c.key == key) return c.text;
    if (_counts.size() >= kRemembered) _counts.erase(_counts.begin());
    _counts.push_back({std::string(key), n, Format(key, n)});
    return _counts.back().text;
}

Pile* GameArbiter::PileOf(const FlipCard* card) const { return card ? card->ParentPile() : nullptr; }

// Gives null for an index outside the board, so a caller may ask for a pile that a smaller screen
// does not have.
Pile* GameArbiter::GetPile(int index) const {
    if (index < 0 || index >= static_cast<int>(Piles.size())) return nullptr;
    return Piles[static_cast<std::size_t>(index)];
}

// Keeps board order but closes the gaps. With eight piles of which 0 and 2 are empty, place 1 in
// the result is board pile 3. The die's index counts in this list, not in Piles.
std::vector<Pile*> GameArbiter::NonEmptyPiles() const {
    std::vector<Pile*> out;
    for (Pile* p : Piles)
        if (p->GetCount() > 0) out.push_back(p);
    return out;
}

// Passes two lists of numbers to UnseenValues: the cards in question, and those of them that lie
// face up in some pile, the hand and the discard pile included. On Dungeon floors after the first,
// only the board's own cards at the front of Cards are considered, not the carried ones appended
// behind them.
std::vector<int> GameArbiter::UnseenByPlayer() const {
    const GameControl* gc = GameControl::Instance();
    const GameControl::GameMode mode = Mode();
    const bool laterFloor = mode == GameControl::GameMode::Dungeon && gc && gc->DungeonLevel > 1;
    const std::size_t origin =
        laterFloor ? std::min(Cards.size(), static_cast<std::size_t>(BoardCardCount(mode))) : Cards.size();
    // Asked several times a turn (the bots, the odds assist): the lists are
    // kept between calls rather than allocated each time.
    std::vector<int>& all = _unseenScratchAll;
    std::vector<int>& seen = _unseenScratchSeen;
    all.clear();
    seen.clear();
    for (std::size_t i = 0; i < origin; ++i) {
        const FlipCard* c = Cards[i];
        all.push_back(c->Number);
        if (c->IsFlipped() && c->ParentPile()) seen.push_back(c->Number);
    }
    return UnseenValues(std::span<const int>(all), std::span<const int>(seen));
}

// Counts board piles whose top card is face up; empty piles do not count.
int GameArbiter::TotalPilesFlippedUp() const {
    int n = 0;
    for (const Pile* p : Piles)
        if (const FlipCard* top = p->GetTopCard(); top && top->IsFlipped()) ++n;
    return n;
}

// --- the deck ----------------------------------------------------------------

std::array<PileBonusType, 8> GameArbiter::CreateRandomPileBonuseArray() {
    // Draws from the deal's own random source, after the shuffle has used it. Swapping the two
    // would change the deal that a given deal number produces.
    return ShuffledPileBonuses(Mode(), _dealRandom);
}

// Works in two ways. With false it fits the existing pool to the mode's table, writes the card
// data and shuffles. With true it appends the saved Dungeon cards behind those already on the
// table and leaves the earlier ones untouched.
void GameArbiter::PopulateDeck(bool useSavedDungeonData) {
    const GameControl* gc = GameControl::Instance();
    const GameControl::GameMode mode = Mode();
    const ActiveBoostList boosts = ActiveBoostsFor(mode, gc ? gc->boostOption1Active : false,
                                                   gc ? gc->boostOption2Active : false,
                                                   gc ? gc->boostOption3Active : false);
    ActiveBoosts = boosts.Boosts;
    ActiveBoostCount = boosts.Count;

    const std::vector<int>* carried =
        gc && !gc->DungeonDeckAndHandRemaining.empty() ? &gc->DungeonDeckAndHandRemaining : nullptr;
    const std::vector<int>& table =
        ChooseDeckTable(Tables, mode, useSavedDungeonData, gc ? gc->DungeonLevel : 1, carried);
    const int tableLength = static_cast<int>(table.size());
    // Saved Dungeon cards get an empty boost list, so boost cards are not added a second time when
    // the floor's remaining deck is appended.
    const std::vector<DeckEntry> deck = DeckWithBoosts(table, useSavedDungeonData ? ActiveBoostList{} : boosts);

    // Index of the first card this call fills in. It stays 0 for a fresh deck and moves to the old
    // size when cards are appended, so cards already dealt to the board are not reset below.
    std::size_t firstNew = 0;
    if (!useSavedDungeonData) {
        // A pool exactly the table's size is the deck as it is (no boost cards).
        if (static_cast<int>(Cards.size()) != tableLength) {
            // For example, a table of 52 with two boosts wants 54 cards. A pool of 60 puts aside
            // indexes 54 to 59, and a pool of 50 gets four new cards from the template.
            const auto wanted = static_cast<std::size_t>(tableLength + ActiveBoostCount);
            for (std::size_t i = wanted; i < Cards.size(); ++i) {
                // A screen that restarts in place needs its surplus cards again, so they are only
                // switched off; otherwise the scene is loaded anew and they can be destroyed.
                // Either way the nodes are dealt with before the list is cut, while their pointers
                // are still in it.
                if (RestartInPlace) Cards[i]->GetNode().SetActive(false);
                else Cards[i]->GetNode().Destroy();
            }
            if (Cards.size() > wanted) Cards.resize(wanted);
            // A pool smaller than the table is topped up rather than left with holes.
            while (Cards.size() < wanted && CardTemplate && _cardDeckParent) {
                Node& node = _cardDeckParent->AddChild(CardTemplate());
                FlipCard* card = node.GetComponent<FlipCard>();
                if (!card) break;
                SetFlipCardListenerFunctions(card);
                Cards.push_back(card);
            }
        }
    } else {
        firstNew = Cards.size();
        // New cards take the size the layout gave the others.
        const std::optional<Vec2> size =
            Cards.empty() ? std::nullopt : std::optional<Vec2>(Cards.front()->GetNode().Rect().SizeDelta());
        for (int i = 0; i < tableLength && CardTemplate && _cardDeckParent; ++i) {
            // A reused screen's earlier floors left cards aside: they come back first.
            FlipCard* spare = nullptr;
            // A spare whose card no longer exists comes back null and is passed over; the loop
            // goes on until it finds a live one or the list is empty, and only then is a new card
            // made.
            while (!spare && !_spares.empty()) {
                spare = _spares.back().Get();
                _spares.pop_back();
            }
            if (spare) {
                Node& node = spare->GetNode();
                // New cards must come after the existing ones among the siblings, matching their
                // place at the end of Cards.
                node.SetAsLastSibling();
                node.SetActive(true);
                if (size) node.Rect().SetSizeDelta(*size);
                Cards.push_back(spare);
                continue;
            }
            Node& node = _cardDeckParent->AddChild(CardTemplate());
            if (size) node.Rect().SetSizeDelta(*size);
            if (FlipCard* card = node.GetComponent<FlipCard>()) {
                SetFlipCardListenerFunctions(card);
                Cards.push_back(card);
            }
        }
    }

    // A pool of exactly the table's size holds no boost cards.
    const std::size_t entries = std::min(Cards.size() - firstNew, deck.size());
    for (std::size_t p = 0; p < entries; ++p) {
        const std::size_t index = firstNew + p;
        FlipCard& card = *Cards[index];
        const DeckEntry& entry = deck[p];
        // A reused screen keeps the cards the last deal put aside dark.
        if (!card.GetNode().ActiveSelf()) card.GetNode().SetActive(true);
        // Reset comes before the new values, so that nothing from the card's last use lies over
        // them.
        card.Reset();
        LootFactory::Renew(card.Loot, StatBonusType::Points, 1);
        card.Number = entry.Number;
        card.Boost = entry.Boost;
        card.BackSprite = DeckSkin.CardBack;
        card.SetAppearance();
        if (entry.Boost == BoostType::None) {
            // Plain cards must have a number from 2 to 15, since the number minus 2 is the index
            // into the skin; a king (13) takes entry 11.
            card.FlippedSprite = DeckSkin.Cards[static_cast<std::size_t>(entry.Number - 2)];
            card.IconSprite = DeckSkin.Icons[static_cast<std::size_t>(entry.Number - 2)];
        } else {
            card.FlippedSprite = DeckSkin.Boosts[3];
            // A boost without an icon index of its own, reported as a negative number, takes the
            // first icon instead of reading before the array.
            card.IconSprite = DeckSkin.Boosts[static_cast<std::size_t>(std::max(0, BoostIconIndex(entry.Boost)))];
        }
        // Pool order, which a reused screen's cards are in already.
        if (Node* parent = card.GetNode().Parent(); !parent || parent->Child(index) != &card.GetNode())
            card.GetNode().SetSiblingIndex(static_cast<int>(index));
    }
    // Appended Dungeon cards keep the order of their list. Shuffling here would also mix the board
    // cards already dealt with the undealt ones, and DealIndex could no longer separate the two.
    if (!useSavedDungeonData) ShuffleCards();
    // Cards have just been placed among the same parent's children, so the pip is moved back to
    // the end.
    if (_deckCountPip) _deckCountPip->SetAsLastSibling();
}

void GameArbiter::ShuffleCards() {
    // The list is shuffled first and the nodes are then arranged to match. The list decides what
    // is dealt; the node order only follows it.
    _dealRandom.Shuffle(Cards);
    std::vector<Node*> order;
    order.reserve(Cards.size());
    for (FlipCard* card : Cards)
        if (card->GetNode().Parent() == _cardDeckParent) order.push_back(&card->GetNode());
    // All in the deck, the common case, they go in one step; a card held
    // elsewhere keeps its deck neighbours placed by its index, as ever.
    if (_cardDeckParent && order.size() == Cards.size()) {
        _cardDeckParent->ArrangeChildren(order);
        return;
    }
    for (std::size_t i = 0; i < Cards.size(); ++i)
        if (Cards[i]->GetNode().Parent() == _cardDeckParent) Cards[i]->GetNode().SetSiblingIndex(static_cast<int>(i));
}

// Deals from the front of Cards and returns how many were used, which is also the index of the
// next undealt card. If the piles took 36 cards, they were indexes 0 to 35 and 36 comes back as
// the new DealIndex.
int GameArbiter::CreatePiles(int totalPiles) {
    const auto bonuses = CreateRandomPileBonuseArray();
    // The smallest of the request, the board's limit and the piles really on the screen is used,
    // so neither the bonuses nor Piles is read past its end.
    const int piles = std::min({totalPiles, kBoardPiles, static_cast<int>(Piles.size())});
    int dealt = 0;
    for (int i = 0; i < piles; ++i) {
        Pile& pile = *Piles[static_cast<std::size_t>(i)];
        pile.PileBonus = bonuses[static_cast<std::size_t>(i)];
        const int count = CardsForPile(Mode(), i);
        for (int k = 0; k < count && dealt < static_cast<int>(Cards.size()); ++k) {
            FlipCard& card = *Cards[static_cast<std::size_t>(dealt++)];
            card.GetNode().SetParent(&pile.GetNode(), true);
            pile.AddCard(card);
            // Each move started is counted here and taken off again in OnMoveComplete. A move
            // started without this line would not be waited for.
            ++_cardsMoving;
            // The card has already been added, so the count minus one is its own place in the
            // pile.
            card.MoveFlipCardTo(pile, pile.GetCount() - 1);
        }
    }
    Log::Infof("Total Cards Dealt: {}", dealt);
    return dealt;
}

// Draws handSize cards starting at dealIndex and returns the next index to deal. From index 36
// with a hand of 5 it draws 36 to 40 and returns 41. The loop tests at its end, so at least one
// draw is tried even with no cards left.
int GameArbiter::CreateStartingHand(int handSize, int dealIndex) {
    Log::Info("Game Arbiter - Creating Starting Hand");
    int position = dealIndex;
    int dealt = 0;
    do {
        DealIndex = position;
        DrawCard();
        ++position;
        ++dealt;
    } while (dealt < handSize && position < static_cast<int>(Cards.size()));
    if (Hand) Hand->ClearSelected();
    // An empty deck still costs one attempt; the index never passes the end.
    return std::min(position, static_cast<int>(Cards.size()));
}

// Moves the next undealt card to the hand, turns it face up and advances DealIndex. With no card
// left or no hand it only logs and refreshes the counter, so callers may ask for more cards than
// remain.
void GameArbiter::DrawCard() {
    if (DealIndex >= static_cast<int>(Cards.size()) || !Hand) {
        Log::Info("Deck is Empty, Can't Draw Anymore!");
        RefreshDeckCountGUI();
        return;
    }
    FlipCard& card = *Cards[static_cast<std::size_t>(DealIndex)];
    card.GetNode().SetParent(&Hand->GetNode(), true);
    Hand->AddCard(card);
    // FlipOverride is raised for this one scripted click and dropped straight after it, so that
    // later clicks on the card follow the normal rules.
    card.FlipOverride = true;
    card.OnClicked();
    card.FlipOverride = false;
    ++_cardsMoving;
    card.MoveFlipCardTo(*Hand, Hand->GetCount() - 1);
    ++DealIndex;
    // The scripted click must not leave the drawn card marked as the player's choice.
    Hand->ClearSelected();
    RefreshDeckCountGUI();
}

// The card leaves its old pile before it joins the discard pile, so it is not held by two piles at
// once. It may be called with the hand's or the board's chosen card, but it does not clear
// HandSelected or PileSelected; callers do that themselves. Without a discard pile the card stays
// where it is.
void GameArbiter::DiscardCard(FlipCard& fcard) {
    if (!Discard) return;
    if (Pile* from = fcard.ParentPile()) from->RemoveCard(fcard);
    fcard.SetSelected(false);
    fcard.GetNode().SetParent(&Discard->GetNode(), true);
    Discard->AddCard(fcard);
    ++_cardsMoving;
    fcard.MoveFlipCardTo(*Discard, Discard->GetCount() - 1);
}

void GameArbiter::OrganizePiles() {
    if (Hand) Hand->OrganizeStack();
    for (Pile* p : Piles) p->OrganizeStack();
}

void GameArbiter::LockCardInput(bool value) {
    if (Die) Die->SetInteractable(!value);
    for (FlipCard* card : Cards) card->SetInteractable(!value);
}

void GameArbiter::RefreshDeckCountGUI() {
    // The undealt part of the deck: 54 cards with DealIndex 41 show 13. The clamp keeps the figure
    // from falling below zero if DealIndex is past the end of a shortened deck.
    const int left = std::clamp(static_cast<int>(Cards.size()) - DealIndex, 0, 10000);
    ui::SetText(_deckCount, std::to_string(left));
    if (RulesFor(Mode()).HeartDeckCounter) {
        ui::SetSprite(_deckCountPip, "icons/heart");
        ui::SetColor(_deckCountPip, kHeartRed);
    } else {
        ui::SetColor(_deckCountPip, kDeckCounterGrey);
    }
}

// --- the setup ---------------------------------------------------------------

Sequence GameArbiter::WaitForCards() {
    co_await WaitUntil([this] { return CardsDoneMoving(); });
}

// The order of random draws is part of a deal: shuffle, then pile bonuses, then the four opening
// scouts, all from the generator seeded with DealNumber. Adding or moving a draw changes the deal
// behind every number.
Sequence GameArbiter::SetupRoutine() {
    if (State() != GameState::Initializing) SetState(GameState::Initializing);
    Log::Info("Game Arbiter - Starting Game Setup Routine");
    GameControl* gc = GameControl::Instance();
    GameManager* gm = GameManager::Instance();
    const TableTheme theme = TableTheme::Current();
    if (!theme.CardBack.empty()) DeckSkin.CardBack = theme.CardBack;
    if (theme.ThemeID == 16 && Die) {
        // Faces are stored from index 0 while the sprite names count from 1, so side 6 is entry 5.
        for (int n = 1; n <= 6; ++n)
            Die->DiceSides[static_cast<std::size_t>(n - 1)] = "boardgamePack_v2/PNG/Dice/dieRed" + std::to_string(n);
        Die->ShowFace(6);
    }

    Chain = 1;
    // Points start at the running total only if the mode's rules ask for it and there is a
    // GameControl to read it from; otherwise they start at 0.
    ResetForGame(RulesFor(Mode()).StartsAtRunningTotal && gc ? gc->PointsRunningTotal : 0);
    if (gm) {
        gm->VictoryBonus = 0;
        gm->CoinsEarnedThisGame = 0;
    }
    Random fresh;
    Random& worldRandom = GetWorld() ? GetWorld()->GetRandom() : fresh;
    // A GameControl may supply the number, as for a daily deal; without one it comes from the
    // world's random source. Everything dealt afterwards follows from this number.
    DealNumber = gc ? gc->TakeDealNumber(worldRandom) : worldRandom.NextU32();
    _dealRandom.Seed(DealNumber);
    Log::Infof("Deal {}", DealNumber);
    PopulateDeck(false);
    // Locked after the deck is built, so that cards just created are locked as well. Input opens
    // again at the end of the routine.
    LockCardInput(true);
    DealIndex = CreatePiles(kBoardPiles);
    RefreshGUI();
    co_await WaitForCards();
    co_await Wait(0.3f);

    const bool laterFloor = Mode() == GameControl::GameMode::Dungeon && gc && gc->DungeonLevel > 1;
    if (laterFloor) {
        // On later floors the board has been dealt from its own table by now. The carried cards
        // are appended behind it, and the hand is then drawn from DealIndex onwards.
        PopulateDeck(true);
        RefreshGUI();
    }
    DealIndex = CreateStartingHand(laterFloor ? gc->DungeonDeckRemainingHandSize : kStandardHandSize, DealIndex);
    Raise("deal");
    co_await WaitForCards();
    co_await Wait(0.3f);

    OrganizePiles();
    // Without a GameManager no turn begins, and the state stays at Initializing.
    if (gm) BeginPlayerTurn();

    if (gc && gc->Tutorial) {
        // Changes value, face and icon together, since the sprites are not derived from Number
        // when the card is drawn. Changing only the number would leave the old picture.
        auto retarget = [this](FlipCard& card, int number) {
            card.Number = number;
            card.FlippedSprite = DeckSkin.Cards[static_cast<std::size_t>(number - 2)];
            card.IconSprite = DeckSkin.Icons[static_cast<std::size_t>(number - 2)];
            card.SetAppearance();
        };
        // Fixes the tutorial's first comparison: the second pile's top card becomes a 2 and each 2
        // in the hand becomes a 3, so every hand card has a higher number than that top card.
        if (Pile* second = GetPile(1))
            if (FlipCard* top = second->GetTopCard()) retarget(*top, 2);
        if (Hand)
            for (FlipCard* card : Hand->Cards)
                if (card->Number == 2) retarget(*card, 3);
    }

    // Uses the deal's generator, so the same deal number also opens the same piles. The result is
    // kept to protect the demon's banner further down.
    const bool demonScouted = DoAllRevealType(4, &_dealRandom);

    RefreshDeckCountGUI();
    RefreshGUI();
    if (gm) {
        gm->TutorialStartCheck();
        if (!gm->PileBonusTipStartCheck()) {
            gm->ZenModeIntroTipStartCheck();
            gm->DungeonRunIntroTipStartCheck();
        }
    }
    // BeginPlayerTurn ran before the scouting, when there may have been no open top card, and can
    // have lit the die. The highlight is put out now that cards have been turned.
    if (Die) Die->ToggleDiceHighlightEffect(false);
    LockCardInput(false);
    // If a demon was scouted, true keeps its banner up instead of replacing it with an empty text.
    SetCardInfoHelperText(demonScouted);
    _setupDone = true;
}

// --- the turn ----------------------------------------------------------------

void GameArbiter::BeginPlayerTurn() {
    _turnResolving = false;
    GameControl* gc = GameControl::Instance();
    GameManager* gm = GameManager::Instance();
    const HandRefill refill = PlanHandRefill(Mode(), Hand ? Hand->GetCount() : 0, CardsLeftInDeck(), Points,
                                             gm ? gm->HandRefreshPenaltyPts : -25);
    if (refill.Applies && Hand) {
        // Each draw past the deck's end logs its own empty-deck line.
        for (int i = 0; i < kRefillDraws; ++i) DrawCard();
        Points = refill.PointsAfter;
    }
    int boardCardsLeft = 0;
    for (const Pile* p : Piles) boardCardsLeft += p->GetCount();
    const TurnStart start = DecideTurnStart(boardCardsLeft, Hand ? Hand->GetCount() : 0, gc && gc->QuickEnd);
    if (start != TurnStart::Play) {
        // The achievements are checked once the game's figures are in.
        EndGame(start == TurnStart::Victory);
        return;
    }
    SetState(GameState::WaitingForPlayer);
    // The die is lit as a hint when no board pile shows an open card and the hand holds at least
    // two cards, since a roll costs one of them.
    if (Die) Die->ToggleDiceHighlightEffect(TotalPilesFlippedUp() == 0 && Hand->GetCount() >= 2);
    if (gc && gc->Tutorial) ChangeBannerText(Term("Choose A Card Description"), false);
    if (gm) gm->RefreshGUI();
    GameHooks::Call(GameHooks::CheckAchievementConditions);
}

// Starts the comparison once a hand card and either a board card or the die are chosen, and
// returns true if it did. With only half a choice it shows the matching help text instead. Outside
// WaitingForPlayer it does nothing, so clicks during a comparison start no second one.
bool GameArbiter::CompareReady() {
    if (State() != GameState::WaitingForPlayer) return false;
    if (HandSelected && (PileSelected || DieSelected)) {
        BeginComparePhase();
        return true;
    }
    SetCardInfoHelperText(false);
    return false;
}

void GameArbiter::ChooseDie(bool value) {
    // A request to choose the die on a table without one leaves DieSelected false.
    DieSelected = value && Die;
    if (Die) Die->SetSelected(DieSelected);
}

// Clears the board side of the choice, card and die alike, and leaves the hand card chosen.
// Pushing on relies on that, because the same hand card plays again.
void GameArbiter::ClearAllBoardPilesSelected() {
    for (Pile* p : Piles) p->ClearSelected();
    ChooseDie(false);
    PileSelected = nullptr;
}

void GameArbiter::ClearBoardSelected() {
    if (State() != GameState::WaitingForPlayer) return;
    // Remembered before clearing, so that the banner is rewritten only if there was something to
    // deselect.
    const bool hadChoice = PileSelected || DieSelected;
    ClearAllBoardPilesSelected();
    if (hadChoice) SetCardInfoHelperText(false);
}

// Empties both selections. Anything still needed from the chosen cards, such as their boosts or
// the pile they came from, must be read before this call.
void GameArbiter::DiscardAndClear() {
    if (HandSelected) DiscardCard(*HandSelected);
    if (PileSelected) DiscardCard(*PileSelected);
    if (Hand) Hand->ClearSelected();
    HandSelected = nullptr;
    ClearAllBoardPilesSelected();
}

// Earlier board choices are cleared first, so a board card and the die are not chosen together.
void GameArbiter::SelectBoardCard(FlipCard& card) {
    ClearAllBoardPilesSelected();
    card.SetSelected(true);
    PileSelected = &card;
}

// The state and the flag are set before the sequence starts, so input arriving in the meantime is
// already refused.
void GameArbiter::BeginComparePhase() {
    SetState(GameState::Comparing);
    _turnResolving = true;
    StartSequence(CompareRoutine());
}

// Resolves one comparison. The pile, the card and both boosts are read up front, because the
// compare step can scout other piles and clear or discard the selected cards before the outcome is
// handled.
Sequence GameArbiter::CompareRoutine() {
    if (DieSelected) {
        co_await DieBranch();
        co_return;
    }
    FlipCard* pileCard = PileSelected;
    Pile* pile = PileOf(pileCard);
    if (!pileCard || !pile) {
        // Nothing to play against: the turn goes on as before.
        SetState(GameState::WaitingForPlayer);
        _turnResolving = false;
        co_return;
    }
    ChangeBannerText("", false);
    pileCard->OnClicked();
    co_await Wait(0.5f);

    FlipCard* handCard = HandSelected;
    const BoostType handBoost = handCard ? handCard->Boost : BoostType::None;
    const BoostType pileBoost = pileCard->Boost;
    const bool won = CompareSelectedCardNumbers();
    // The compared card is still in its pile here, so a count of 1 means it is the last one and
    // that a win completes the pile.
    const bool lastCard = pile->GetCount() <= 1;
    Raise("compare");

    if (!won) {
        co_await LossPath(pile, pileCard, lastCard, false);
        TipAfterTurn();
        co_return;
    }
    // A Bomb's scouting can spend the hand card in play (a demon completing
    // an extra-card pile takes it to the discard pile and banks the holding):
    // then the turn cannot go on to a decision and ends as a completed pile does.
    const AfterWinPlan plan = PlanAfterWin(handCard && HandSelected == handCard, lastCard, handBoost, pileBoost);
    // The beaten card goes to the discard pile even when the selection that
    // pointed at it was cleared on the way.
    auto discardTurnCards = [&] {
        const bool stillChosen = PileSelected == pileCard;
        DiscardAndClear();
        if (!stillChosen && Discard && !Discard->Contains(*pileCard)) DiscardCard(*pileCard);
    };
    auto bank = [&] {
        if (plan.HandCardInPlay) {
            CashInPoints();
            return;
        }
        // The run length is read before banking, because the hook is to receive the run that has
        // just ended.
        const int run = RunLength;
        BankWithoutHandCard(*this);
        // Done here because this path goes around GameArbiter::CashInPoints, which reports the run
        // to the hook itself.
        if (GameHooks::SetRunLength) GameHooks::SetRunLength(run);
    };
    switch (plan.Next) {
        case AfterWin::Decide:
            sfx::PlayRunScaleSound(RunLength);
            EnterDecisionPhase();
            break;
        case AfterWin::EndTurn:
            // Raised before the holding is banked, in the same order as in CashInRoutine.
            Chain += plan.GuardianRaise;
            TogglePushAndCashInPanel(false);
            discardTurnCards();
            bank();
            Raise("cashIn");
            co_await WaitForCards();
            OrganizePiles();
            for (int i = 0; i < plan.CardsToDraw; ++i) DrawCard();
            co_await WaitForCards();
            OrganizePiles();
            BeginPlayerTurn();
            break;
        case AfterWin::CompletePile:
            Log::Info("Pile is complete!");
            BeginPileCompletion(*this, handBoost, pileBoost);
            // False means the completion put up no message of its own, so the plain banner and
            // sound come from here. The banner's amount is read before bank() empties the holding.
            if (!pile->DoPileComplete()) {
                ChangeBannerText(Term("Pile Complete") + " " + GetPointsEarnedString(false), true);
                sfx::Play(RunLength > 3 ? SoundType::Win2 : SoundType::Win);
            }
            RefreshPointsInHoldingGUI(false);
            TogglePushAndCashInPanel(false);
            discardTurnCards();
            bank();
            Raise("pileComplete");
            co_await WaitForCards();
            OrganizePiles();
            co_await Wait(0.5f);
            // Cards are drawn only after the discards have landed and the piles have been tidied;
            // their own moves are waited for in turn before the next player turn opens.
            for (int i = 0; i < plan.CardsToDraw; ++i) DrawCard();
            co_await WaitForCards();
            OrganizePiles();
            BeginPlayerTurn();
            break;
    }
    TipAfterTurn();
}

// Shared by a lost comparison and a finished die roll. The die passes no pile and no card, so the
// tint, the exit icon and the missed-pile mark are left out for it, while dropping the holding,
// the optional draw and the next turn are the same.
Sequence GameArbiter::LossPath(Pile* pile, FlipCard* pileCard, bool lastCard, bool fromDie) {
    if (pileCard) pileCard->SetPlayTint(kLostTint, kLostTint);
    if (pile) pile->ChangeIcon("icons/exit_icon");
    co_await Wait(0.65f);
    // The beaten pile is about to lose its last card without being completed, so its bonus is
    // shown and marked as missed before the card leaves.
    if (pile && lastCard && !fromDie) {
        pile->RevealBonusType(false);
        pile->MarkMissed();
    }
    TogglePushAndCashInPanel(false);
    DiscardAndClear();
    // The holding is dropped first, so the cash-in that follows closes the run and reports to the
    // hook without paying out the lost points.
    DropHolding();
    CashInPoints();
    co_await WaitForCards();
    OrganizePiles();
    if (RulesFor(Mode()).DrawAfterLoss) {
        co_await Wait(0.5f);
        DrawCard();
        co_await WaitForCards();
        OrganizePiles();
    } else {
        co_await Wait(0.05f);
    }
    BeginPlayerTurn();
}

// Shows the small-hand tip once: only after the tutorial is done, with four or fewer cards in
// hand, and if it is not yet marked. Tips are numbered from 1 for display and from 0 for saving,
// so message 5 is entry 4.
void GameArbiter::TipAfterTurn() {
    GameControl* gc = GameControl::Instance();
    GameManager* gm = GameManager::Instance();
    if (!gc || !gm || !Hand) return;
    if (gc->TutorialCompleted && gm->TutorialStage >= gm->TutorialStageCount() &&
        Hand->GetCount() <= 4 && !gc->TipsCompleted[4]) {
        gm->ShowTipMessage(5);
        gm->SaveTipCompleted(4);
    }
}

// Answers whether the hand card would win, without touching score, sounds or boosts. A missing
// card counts as 0. CompareSelectedCardNumbers is the version that has effects.
bool GameArbiter::CompareHandAndPileSelectedNumbers() const {
    const int h = HandSelected ? HandSelected->Number : 0;
    const int p = PileSelected ? PileSelected->Number : 0;
    return HandBeatsPile(h, p, Mode());
}

// Compares the chosen cards and applies the outcome: score in the holding, run length, sound,
// banner and boosts. It returns true for a win and must be called once per comparison, since each
// call adds to the run. A missing card on either side counts as a loss.
bool GameArbiter::CompareSelectedCardNumbers() {
    const int h = HandSelected ? HandSelected->Number : 0;
    const int p = PileSelected ? PileSelected->Number : 0;
    const CompareResult result = HandSelected && PileSelected ? CompareNumbers(h, p, Mode()) : CompareResult::Loss;
    if (result == CompareResult::ScoutBeatsAce) {
        // A Scout's win over an Ace lengthens the run and adds 20 static points but no point to
        // PointsInHolding, and it returns before the boost steps.
        RunLength += 1;
        if (GameManager* gm = GameManager::Instance()) gm->ScoutedAce = true;
        BonusStaticPointsInHolding += kScoutBonusPoints;
        RefreshPointsInHoldingGUI(true);
        sfx::Play(SoundType::Win);
        return true;
    }
    if (result == CompareResult::Loss) {
        if (_shake) _shake->Shake(1, cameraShakeIntensity);
        World* w = GetWorld();
        // The pitch varies through the cosmetic random source, so sounds use up no numbers of the
        // game's own random source.
        sfx::Play(SoundType::Lose, w ? w->GetCosmeticRandom().Range(0.95f, 1.05f) : 1.0f);
        ChangeBannerText(Term("You Lose"), true);
        return false;
    }
    PointsInHolding += 1;
    RunLength += 1;
    RefreshPointsInHoldingGUI(true);
    // The steps are worked out once, before the loop body runs. The Bomb step can clear the
    // selections these boosts were read from, so they must not be read again inside the loop.
    for (BoostStep step : BoostStepsFor(result, HandSelected->Boost, PileSelected->Boost)) {
        switch (step) {
            case BoostStep::PhoenixScoreX2:
                if (Pile* pile = PileOf(PileSelected)) {
                    pile->PileBonus = PileBonusType::ScoreX2;
                    pile->RevealBonusType(false);
                }
                break;
            case BoostStep::BombScoutsPiles: {
                // Scouting every pile clicks cards and can change the selection. The chosen card
                // is remembered and selected again only if it still tops its pile; if a demon's
                // clearing moved it, it stays unselected and CompareRoutine notices.
                FlipCard* chosen = PileSelected;
                for (int i = 0; i < static_cast<int>(Piles.size()); ++i) DoRevealSpecificPileIndex(i);
                if (chosen && PileOf(chosen) && PileOf(chosen)->GetTopCard() == chosen) SelectBoardCard(*chosen);
                break;
            }
        }
    }
    return true;
}

void GameArbiter::HandleSpecialBonusPointsCheck() {
    Chain += GuardianChainRaise(HandSelected ? HandSelected->Boost : BoostType::None,
                                PileSelected ? PileSelected->Boost : BoostType::None);
}

// Opens the push-or-stop choice after a win. Clearing _turnResolving is what lets the two button
// handlers act; both refuse while it is set.
void GameArbiter::EnterDecisionPhase() {
    GameManager* gm = GameManager::Instance();
    ChangeBannerText(Term(gm && gm->StartedAsTutorialGame ? "You Win! Long" : "You Win!"), false);
    SetState(GameState::PushOrStop);
    _turnResolving = false;
    if (PileSelected) {
        PileSelected->SetPlayTint(kBeatenTint, kBeatenOutline);
        PileSelected->Pulse(1.06f, 0.2f);
    }
    TogglePushAndCashInPanel(true);
    if (_pushCard && HandSelected) {
        // The preview card is a separate object, so value, boost, sprites and tilt are copied to
        // it from the hand card that would play on.
        _pushCard->Boost = HandSelected->Boost;
        _pushCard->Number = HandSelected->Number;
        _pushCard->FlippedSprite = HandSelected->FlippedSprite;
        _pushCard->IconSprite = HandSelected->IconSprite;
        ui::SetSprite(_pushCard->FaceNode(), _pushCard->FlippedSprite);
        _pushCard->SetAppearance();
        _pushCard->GetNode().Rect().SetLocalRotation(HandSelected->GetNode().Rect().LocalRotation());
        _pushCard->UpdateSelectedAppearance(true);
        _pushCard->Pulse();
    }
}

void GameArbiter::DoNextComparisonHandler() {
    if (State() != GameState::PushOrStop || _turnResolving) return;
    // The pile must be read before the beaten card is discarded, because afterwards the card
    // belongs to the discard pile and would lead to the wrong next card.
    Pile* pile = PileOf(PileSelected);
    if (!pile || !PileSelected) return;
    ++PushOnChoices;
    DiscardCard(*PileSelected);
    ClearAllBoardPilesSelected();
    if (FlipCard* next = pile->GetTopCard()) {
        SelectBoardCard(*next);
        GameControl* gc = GameControl::Instance();
        GameManager* gm = GameManager::Instance();
        if (gc && gc->Tutorial && gm && gm->TutorialStage == 3) gm->TutorialBannerButtonHandler(true);
    }
    BeginComparePhase();
}

void GameArbiter::EndTurnAndCashInHandler() {
    if (State() != GameState::PushOrStop || _turnResolving) return;
    // The state stays PushOrStop until the next turn begins, so this flag alone stops a second
    // press from cashing in twice or a push from slipping in between.
    _turnResolving = true;
    ++CashInChoices;
    StartSequence(CashInRoutine());
}

Sequence GameArbiter::CashInRoutine() {
    _turnResolving = true;
    TogglePushAndCashInPanel(false);
    sfx::Play(RunLength > 3 ? SoundType::Win2 : SoundType::Win);
    // Reads the boosts of both chosen cards, so it has to come before DiscardAndClear empties the
    // selections.
    HandleSpecialBonusPointsCheck();
    DiscardAndClear();
    // The hand card itself counts for one. After beating three cards the holding goes from 3 to 4
    // here; the payout text then asks for no future points, since this one is already in.
    PointsInHolding += 1;
    ChangeBannerText(GetPointsEarnedString(false), true);
    CashInPoints();
    Raise("cashIn");
    co_await WaitForCards();
    OrganizePiles();
    DrawCard();
    co_await WaitForCards();
    OrganizePiles();
    BeginPlayerTurn();
}

void GameArbiter::SelectFirstHandCard() {
    if (State() != GameState::WaitingForPlayer || !Hand || Hand->Cards.empty()) return;
    Hand->Cards.front()->OnClicked();
}

// --- the score and its labels -------------------------------------------------

void GameArbiter::AddPointsInHolding(int value) {
    PointsInHolding += value;
    RefreshPointsInHoldingGUI(true);
}

void GameArbiter::AddBonusStaticPointsInHolding(int value) {
    BonusStaticPointsInHolding += value;
    RefreshPointsInHoldingGUI(true);
}

// Banks through the base class and passes the run length it returns to the hook, if one is set.
void GameArbiter::CashInPoints() {
    const int run = ScoreBoard::CashInPoints();
    if (GameHooks::SetRunLength) GameHooks::SetRunLength(run);
}

std::string GameArbiter::GetPointsEarnedString(bool with2XMultiplier) const {
    return "+" + FormatCount("pts", GetPointsPayoutIfCashedInNow(false, with2XMultiplier));
}

// Shows the score as two figures: in brackets what cashing in now would pay, then the points
// already banked. withFuturePts asks for the amount that includes points a cash-in would still
// add.
void GameArbiter::RefreshPointsInHoldingGUI(bool withFuturePts) {
    const TableTheme& theme = TableTheme::Current();
    ui::SetText(_pointsText, ColorTag(theme.UIAccentColor,
                                      "(" + std::to_string(GetPointsPayoutIfCashedInNow(withFuturePts, false)) + ")") +
                                 " " + FormatCount("pts", Points));
    ui::Pulse(_pointsText);
}

void GameArbiter::TogglePushAndCashInPanel(bool value) {
    // Shown and hidden every turn: its parts are found once.
    if (_pushPanel && !_pushPts) _pushPts = _pushPanel->FindDescendant("PtsText");
    Node* backdropHolder = _pushPanel ? _pushPanel->Parent() : nullptr;
    // The cached backdrop is looked up again when the panel has moved to another parent, so the
    // one shown belongs to the panel's present place.
    if (backdropHolder && (!_pushBackdrop || _pushBackdrop->Parent() != backdropHolder))
        _pushBackdrop = backdropHolder->Find("PushBackdrop");
    if (value && _pushPanel) {
        if (Node* pts = _pushPts.Get()) {
            ui::SetText(pts, FormatCount("pts", GetPointsPayoutIfCashedInNow(true, false)));
            ui::Pulse(pts);
        }
    }
    ui::SetVisible(_pushPanel, value);
    if (backdropHolder) ui::SetVisible(_pushBackdrop.Get(), value);
}

void GameArbiter::ChangeBannerText(const std::string& txt, bool withDelayTurnOff) {
    _bannerText = txt;
    ui::SetText(_infoText, txt);
    if (!txt.empty()) ui::Pulse(_infoText);
    // An earlier banner's timer is stopped first; left running, it would wipe the new text before
    // its own time was up.
    _bannerShutOff.Stop();
    _bannerShutOff = {};
    if (withDelayTurnOff) _bannerShutOff = StartSequence(BannerShutOff());
}

Sequence GameArbiter::BannerShutOff() {
    co_await Wait(kBannerSeconds);
    _bannerText.clear();
    ui::SetText(_infoText, "");
}

// Chooses the help text by priority: hand card, die, board card, then the tutorial's prompt. With
// none of these, clearOverride decides: false empties the banner, true leaves the present text
// standing.
void GameArbiter::SetCardInfoHelperText(bool clearOverride) {
    const GameControl* gc = GameControl::Instance();
    if (HandSelected) {
        SetBannerToCardDescription(*HandSelected);
    } else if (DieSelected) {
        ChangeBannerText(Term("Dice Description"), false);
    } else if (PileSelected) {
        SetBannerToCardDescription(*PileSelected);
    } else if (gc && gc->Tutorial) {
        ChangeBannerText(Term("Choose A Card Description"), false);
    } else if (!clearOverride) {
        ChangeBannerText("", false);
    }
}

std::string GameArbiter::CardDescription(const FlipCard& fc) const {
    // A face-down card gives an empty text, so choosing it does not give its value away.
    if (!fc.IsFlipped()) return {};
    const TableTheme& theme = TableTheme::Current();
    // The banner describes the chosen card on every choice: each value's
    // text is made once per language and look.
    const bool remember = TextsUnchanged();
    if (remember)
        for (const DescriptionText& d : _descriptions)
            if (d.number == fc.Number && d.boost == fc.Boost && d.accent == theme.UIAccentColor &&
                d.special == theme.CardSpecialColor)
                return d.text;
    std::string text = DescribeCard(fc.Number, fc.Boost, theme);
    if (remember) {
        // The key holds both theme colours because they are written into the text itself. When 32
        // entries are stored, the oldest makes room.
        constexpr std::size_t kRemembered = 32;
        if (_descriptions.size() >= kRemembered) _descriptions.erase(_descriptions.begin());
        _descriptions.push_back({fc.Number, fc.Boost, theme.UIAccentColor, theme.CardSpecialColor, text});
    }
    return text;
}

std::string GameArbiter::DescribeCard(int number, BoostType boost, const TableTheme& theme) const {
    // Boost cards read as name, number in brackets, then the description; the Guardian's
    // description gets a plus sign in front.
    if (boost != BoostType::None) {
        std::string description = Term(BoostDescriptionTerm(boost));
        if (boost == BoostType::Guardian) description = "+" + description;
        return ColorTag(theme.CardSpecialColor, Term(BoostNameTerm(boost))) + " (" + std::to_string(number) +
               "): " + description;
    }
    std::string name;
    if (auto key = CardNameTerm(number); !key.empty()) name = Term(key) + ": ";
    // The Scout's text names the Ace, the card it can beat; other plain cards use one shared text
    // with their number filled in.
    const std::string description = number == kScoutNumber
                                        ? Format("Scout Card Description", Term(CardNameTerm(kAceNumber)))
                                        : Format("Standard Card Description", number);
    return (name.empty() ? std::string{} : ColorTag(theme.UIAccentColor, name)) + description;
}

void GameArbiter::SetBannerToCardDescription(const FlipCard& fc) { ChangeBannerText(CardDescription(fc), false); }

int& GameArbiter::BestScoreForMode(GameControl::GameMode mode) {
    const std::array<int*, 5> fields{&BestPoints, &BestPointsMode2, &BestPointsMode3, &BestPointsMode4,
                                     &BestPointsMode5};
    // Rules count the score fields from 1 to 5. A number outside that range is pulled to the
    // nearest field, so 0 uses the first one.
    const int number = std::clamp(RulesFor(mode).BestScoreNumber, 1, static_cast<int>(fields.size()));
    return *fields[static_cast<std::size_t>(number - 1)];
}

int GameArbiter::BestScoreForMode(GameControl::GameMode mode) const {
    // Reuses the other overload to keep the field choice in one place. The const is cast away only
    // to read the value.
    return const_cast<GameArbiter*>(this)->BestScoreForMode(mode);
}

void GameArbiter::RefreshGUI() {
    const TableTheme& theme = TableTheme::Current();
    ui::SetText(_pointsText, FormatCount("pts", Points));
    ui::Pulse(_pointsText);
    const int best = BestScoreForMode(Mode());
    const GameControl* gc = GameControl::Instance();
    const bool dungeon = Mode() == GameControl::GameMode::Dungeon;
    if (dungeon && gc) {
        World* w = GetWorld();
        const Vec2 screen = w ? w->ScreenSize() : Vec2{1920, 1080};
        const FloorLabel label = FloorLabelFor(gc->DungeonLevel, screen.x, screen.y);
        // Only the label pair chosen for this screen size is switched on here; the other pair is
        // not touched.
        Node* text = label.UseSmallLabels ? _floorTextSmall : _floorText;
        Node* icon = label.UseSmallLabels ? _floorIconSmall : _floorIcon;
        ui::SetVisible(text, true);
        ui::SetVisible(icon, true);
        ui::SetText(text, label.Text);
        if (label.Campfire) ui::SetSprite(icon, std::string(kCampfireIcon));
    }
    // TextsUnchanged has to be asked first, because a change of language empties _bestLine and the
    // following test then sees that. The line is rebuilt only when the language, the best score or
    // the accent colour differs.
    if (!TextsUnchanged() || !_bestLine || _bestLine->best != best || _bestLine->accent != theme.UIAccentColor)
        _bestLine = BestLine{best, theme.UIAccentColor,
                             ColorTag(theme.UIAccentColor, Term("Best")) + " " + FormatCount("pts", best)};
    ui::SetText(_bestPointsText, _bestLine->text);
    if (GameManager* gm = GameManager::Instance()) gm->RefreshGameScreenCoinsUI();
    RefreshDeckCountGUI();
    ui::SetVisible(_chainIcon, true);
    ui::SetText(_chainText, FormatCount(Chain > 1 ? "pts per card" : "pt per card", Chain));
    ui::Pulse(_chainText);
}

// --- scouting ----------------------------------------------------------------

void GameArbiter::ScoutCard(FlipCard& card) {
    card.FlipOverride = true;
    card.OnClicked();
    card.FlipOverride = false;
}

// Pays for the demon and shows the callout at its pile. Callers run it before ClearScoutedDemon,
// which moves the card away and may complete the pile. Without a GameManager the award is 50.
void GameArbiter::AwardDemon(Pile& pile, FlipCard&) {
    GameManager* gm = GameManager::Instance();
    if (gm) gm->ScoutedDemon = true;
    AddPoints(gm ? gm->DemonClearPts : 50);
    CalloutHost* hud = gm && gm->HudCalloutHost ? gm->HudCalloutHost : _calloutHost;
    if (hud) hud->ShowBigBonusFeedback(pile.GetNode(), Color::White(), "icons/diablo-skull-golden");
}

void GameArbiter::ClearScoutedDemon(Pile& pile, FlipCard& demon) {
    // With other cards beneath it, only the demon goes. As the pile's last card it completes the
    // pile, which raises the chain and banks the current holding, even in the middle of a turn.
    if (pile.GetCount() > 1) {
        DiscardCard(demon);
    } else {
        Chain += 1;
        pile.DoPileComplete();
        RefreshPointsInHoldingGUI(false);
        CashInPoints();
        // An extra-card bonus has already sent the demon to the discard pile.
        if (!Discard || !Discard->Contains(demon)) DiscardCard(demon);
    }
    Raise("demon");
}

// Turns face-down top cards, picked at random, until revealCount ordinary cards are open or no
// candidates remain. Demons are cleared without using up the count: asking for 4 and meeting one
// demon turns five cards. Each pile is tried once at most, so a card uncovered beneath a demon
// stays closed.
bool GameArbiter::DoAllRevealType(int revealCount, Random* chooser) {
    if (revealCount <= 0) return false;
    std::vector<Pile*> candidates;
    for (Pile* p : Piles)
        if (FlipCard* top = p->GetTopCard(); top && !top->IsFlipped()) candidates.push_back(p);
    Random fallback;
    // The caller's generator is preferred, as in the setup, where the result must follow from the
    // deal number; otherwise the world's is used.
    Random& random = chooser ? *chooser : GetWorld() ? GetWorld()->GetRandom() : fallback;
    bool demonFound = false;
    while (revealCount > 0 && !candidates.empty()) {
        const int i = random.Range(0, static_cast<int>(candidates.size()));
        Pile& pile = *candidates[static_cast<std::size_t>(i)];
        FlipCard& card = *pile.GetTopCard();
        ScoutCard(card);
        if (IsDemon(card.Number)) {
            AwardDemon(pile, card);
            RefreshGUI();
            ClearScoutedDemon(pile, card);
            demonFound = true;
        } else {
            --revealCount;
        }
        candidates.erase(candidates.begin() + i);
    }
    ClearAllBoardPilesSelected();
    if (demonFound) {
        const GameManager* gm = GameManager::Instance();
        // Written after the loop, once the selection has been cleared, and shown once however many
        // demons were found.
        ChangeBannerText(Format("Demon Scouted", HexRGBA(TableTheme::Current().CoinColor), gm ? gm->DemonClearPts : 50),
                         false);
    }
    return demonFound;
}

// The index counts non-empty piles. Each demon met is cleared and its pile struck from the list,
// and the same index is tried again among the rest: index 5 of six piles must come down to 4, the
// last place left. It ends at the first ordinary card or when no piles remain.
void GameArbiter::DoRevealSpecificPileIndex(int index) {
    std::vector<Pile*> candidates = NonEmptyPiles();
    bool spent = false;
    while (!spent) {
        if (candidates.empty()) return;
        const int at = ClampToCandidates(index, static_cast<int>(candidates.size()));
        Pile& pile = *candidates[static_cast<std::size_t>(at)];
        pile.RevealBonusType(false);
        FlipCard& card = *pile.GetTopCard();
        ScoutCard(card);
        if (IsDemon(card.Number)) {
            AwardDemon(pile, card);
            const GameManager* gm = GameManager::Instance();
            ChangeBannerText(
                Format("Demon Scouted", HexRGBA(TableTheme::Current().CoinColor), gm ? gm->DemonClearPts : 50), false);
            ClearScoutedDemon(pile, card);
        } else {
            spent = true;
        }
        candidates.erase(candidates.begin() + at);
    }
}

// Pulses the piles ahead of the target one after another, not the target itself. Index 3 pulses
// places 0, 1 and 2, waiting 0.04 seconds after each; index 0 or an empty board pulses nothing.
Sequence GameArbiter::DoBubbleToIndex(int index) {
    const std::vector<Pile*> candidates = NonEmptyPiles();
    const int last = ClampToCandidates(index, static_cast<int>(candidates.size()));
    if (last <= 0) co_return;
    for (int i = 0; i < last; ++i) {
        if (FlipCard* top = candidates[static_cast<std::size_t>(i)]->GetTopCard()) top->Pulse();
        co_await Wait(0.04f);
    }
}

void GameArbiter::OnAutoFlipClicked() {
    if (_autoFlipRunning) return;
    _autoFlipRunning = true;
    // If the sequence could not be held, the flag is taken back, or the button would stay blocked.
    if (!StartSequence(AutoFlipRoutine()).Held()) _autoFlipRunning = false;
}

Sequence GameArbiter::AutoFlipRoutine() {
    for (FlipCard* card : Cards) card->SetInteractable(false);
    std::vector<FlipCard*> faceDown;
    for (FlipCard* card : Cards)
        if (!card->IsFlipped()) faceDown.push_back(card);
    // The loop does not lower FlipsRemaining itself: each click starts a flip, and OnFlipStarted
    // takes it off the count.
    while (FlipsRemaining > 0 && !faceDown.empty()) {
        co_await Wait(0.1f);
        const int i = GetWorld()->GetRandom().Range(0, static_cast<int>(faceDown.size()));
        FlipCard* card = faceDown[static_cast<std::size_t>(i)];
        faceDown.erase(faceDown.begin() + i);
        card->OnClicked();
    }
    _autoFlipRunning = false;
}

// --- the die -----------------------------------------------------------------

void GameArbiter::RollDiceAnnounce() {
    if (Die) ChangeBannerText(Format("Roll Result", Die->Number), false);
}

// Spends the chosen hand card on two rolls, each scouting the pile its number points at. It then
// ends the turn through LossPath, so a held score is dropped and no push-or-stop choice follows.
Sequence GameArbiter::DieBranch() {
    GameManager* gm = GameManager::Instance();
    if (gm) gm->DiceRolled += 1;
    ui::SetText(_diceText, Term("Rolling"));
    ui::Pulse(_diceText);
    for (int roll = 0; roll < 2; ++roll) {
        if (roll == 1) {
            // The first roll's face must have landed before the die is thrown
            // again, or the second throw would be lost at high frame rates.
            co_await WaitUntil([this] { return !Die || !Die->IsFlipped(); });
            // Scouting after the first roll clicks cards and may have changed the board choice, so
            // the board is cleared and the die chosen again for the second throw.
            ClearAllBoardPilesSelected();
            ChooseDie(true);
        }
        if (Die) Die->OnClicked();
        co_await Wait(0.2f);
        RollDiceAnnounce();
        // A roll of 4 becomes index 3, the fourth non-empty pile. Both the pulse and the reveal
        // use this one value, so they agree on the target.
        const int index = Die ? Die->Number - 1 : 0;
        co_await Wait(0.28f);
        co_await DoBubbleToIndex(index);
        co_await Wait(0.2f);
        ChangeBannerText("", false);
        DoRevealSpecificPileIndex(index);
        if (roll == 0) co_await WaitForCards();
        co_await Wait(0.5f);
    }
    if (HandSelected) {
        DiscardCard(*HandSelected);
        HandSelected = nullptr;
    }
    if (Hand) Hand->ClearSelected();
    ClearAllBoardPilesSelected();
    ui::SetText(_diceText, Term("Scout Label"));
    ui::Pulse(_diceText);
    if (Die) Die->LastRoll = -1;
    Raise("die");
    co_await LossPath(nullptr, nullptr, false, true);
    TipAfterTurn();
}

// --- game end ----------------------------------------------------------------

void GameArbiter::EndGame(bool victory) {
    if (Die) Die->ToggleDiceHighlightEffect(false);
    GameHooks::Call(GameHooks::AddGamePlayed);
    // The state is set before the routine runs, because the analytics event sends its name as the
    // way the game ended.
    SetState(victory ? GameState::Victory : GameState::GameOver);
    if (!victory) ChangeBannerText("", false);
    // Until the results are up, the way on from them is not open either.
    _turnResolving = true;
    StartSequence(EndGameRoutine(victory));
}

int GameArbiter::CoinsStillFlying() const {
    const GameManager* gm = GameManager::Instance();
    const CalloutHost* hud = gm ? gm->HudCalloutHost : nullptr;
    // The HUD's host may be the very same object as the arbiter's; it is added only if it differs,
    // so its coins are not counted twice.
    return (_calloutHost ? _calloutHost->CoinsInFlight() : 0) + (hud && hud != _calloutHost ? hud->CoinsInFlight() : 0);
}

// Settles the finished game in a fixed order: bonuses, wallet and totals, then analytics, save and
// records, and last the results screen. Anything that changes points or captured cards belongs
// before the analytics call, or the reports and the best score would miss it.
Sequence GameArbiter::EndGameRoutine(bool victory) {
    // The last pile's coins may still be on their way to the counter: the
    // results, the save and the analytics count them once they have landed,
    // so no figure depends on how fast frames come.
    if (CoinsStillFlying() > 0) co_await WaitUntil([this] { return CoinsStillFlying() == 0; });

    GameManager* gm = GameManager::Instance();
    GameControl* gc = GameControl::Instance();
    if (victory) {
        const int handCount = Hand ? Hand->GetCount() : 0;
        const VictoryBonusResult bonus = ComputeVictoryBonus(Chain, handCount, CardsLeftInDeck());
        Log::Infof("Deck Bonus: {}", bonus.DeckBonus);
        Log::Infof("With Hand Bonus: {}", bonus.HandBonus);
        // The hand bonus is added to the captured cards before the wallet is paid, so it is worth
        // coins too. SaturatingAdd holds the total at its limit instead of wrapping round.
        TotalCardsCaptured = SaturatingAdd(TotalCardsCaptured, bonus.HandBonus);
        Log::Infof("Final Victory Bonus: {}", bonus.FinalBonus);
        AddPoints(bonus.FinalBonus);
        const int cleared = gm ? gm->AllPilesClearedPts : 100;
        ChangeBannerText(Format("All Piles Cleared!", cleared), false);
        AddPoints(cleared);
        // Only the computed bonus is kept for the results, not the clearing award: with a bonus of
        // 40 and the fallback of 100, Points rise by 140 while VictoryBonus is 40.
        if (gm) gm->VictoryBonus = bonus.FinalBonus;
    }

    // The wallet always gets the cards captured; the results may report the
    // Dungeon's per-floor coins instead.
    if (CurrencyManager* cm = CurrencyManager::Instance()) cm->AddCoins(TotalCardsCaptured);
    if (gm) {
        gm->CoinsEarnedThisGame =
            SaturatingAdd(gm->CoinsEarnedThisGame,
                          CoinsReportedAsEarned(Mode(), victory, TotalCardsCaptured, gm->DungeonFloorCoins,
                                                gm->DungeonFloorCoinsGameOver));
        gm->TotalGamesCompleted = SaturatingAdd(gm->TotalGamesCompleted, 1);
        if (victory) {
            gm->TotalClears = SaturatingAdd(gm->TotalClears, 1);
            Log::Infof("Total Clears now: {}", gm->TotalClears);
        }
    }
    if (!victory && Mode() == GameControl::GameMode::Dungeon) {
        Log::Info("Awarding Dungeon Floors Completed Bonus");
        // A lost Dungeon run still pays for the floors completed. It comes before SaveResults, so
        // it counts towards the best score.
        AddPoints(FloorsCompletedBonus(gc ? gc->DungeonLevel : 1, gm ? gm->DungeonFloorCompletePts : 200));
    }
    if (StatManager* stats = StatManager::Instance()) {
        stats->TotalGamesCompleted = SaturatingAdd(stats->TotalGamesCompleted, 1);
        if (victory) stats->TotalClears = SaturatingAdd(stats->TotalClears, 1);
    }
    TrackAnalyticsGameEnd(Points, Chain, TotalCardsCaptured, gm ? gm->CoinsEarnedThisGame : TotalCardsCaptured);
    SaveResults();
    if (PlayRecords* records = PlayRecords::Instance(); records && !(gc && gc->Tutorial))
        records->CountGame({Mode(), victory, Points, Chain, TotalCardsCaptured, PushOnChoices, CashInChoices, DealNumber,
                            gc && gc->CurrentDealIsDaily});
    RefreshGUI();
    if (gm && !victory) gm->VictoryBonus = 0;
    Raise("gameEnd");
    // Released just before the results open, so their buttons work at once; until then RestartGame
    // and ExitToPrizeScreen refuse.
    _turnResolving = false;
    if (gm) gm->ShowEndGameScreen();
    GameHooks::Call(GameHooks::CheckAchievementConditions);
}

// A score equal to the best is no new record, so the leaderboard hook is left alone then. The save
// is written in either case, since totals and coins have changed as well.
void GameArbiter::SaveResults() {
    int& best = BestScoreForMode(Mode());
    if (Points > best) {
        best = Points;
        if (GameHooks::CheckAndUpdateLeaderboardScore) GameHooks::CheckAndUpdateLeaderboardScore(Mode(), Points);
    }
    const GameControl* gc = GameControl::Instance();
    SaveLoadManager::Save(gc ? gc->SaveSlotIndex : 0);
}

void GameArbiter::TrackAnalyticsGameEnd(int pts, int chain, int cardsCaptured, int coinsEarnedThisGame) {
    World* w = GetWorld();
    Analytics* analytics = w ? w->GetServices().analytics : nullptr;
    if (!analytics) return;
    const GameManager* gm = GameManager::Instance();
    analytics->Send("gameComplete", {
                                        {"mode", std::string(GameControl::GameModeName(Mode()))},
                                        {"score", pts},
                                        {"capturedCards", cardsCaptured},
                                        {"coinsEarned", coinsEarnedThisGame},
                                        {"pileBonusPoints", chain},
                                        {"endType", std::string(GameStateName(State()))},
                                        {"totalGamesPlayed", gm ? gm->TotalGamesCompleted : 0},
                                    });
}

// Takes the values of the hand cards and of the undealt cards from DealIndex on; dealt and
// discarded cards stay behind. The run is read from the GameControl, advanced and written back, so
// it must happen once per floor and before the screen is reset.
void GameArbiter::CarryDungeonRun() {
    GameControl* gc = GameControl::Instance();
    if (!gc) return;
    std::vector<int> hand, deck;
    if (Hand)
        for (const FlipCard* c : Hand->Cards) hand.push_back(c->Number);
    for (int i = std::max(DealIndex, 0); i < static_cast<int>(Cards.size()); ++i)
        deck.push_back(Cards[static_cast<std::size_t>(i)]->Number);
    DungeonRun run = DungeonRun::FromControl(*gc);
    run.CarryToNextFloor(Points, hand, deck, Chain, Tables);
    run.StoreIn(*gc);
}

// Acts only on a finished game whose results are up. The boost warning is tested before _leaving
// is set, so a refused start can be tried again.
void GameArbiter::RestartGame(bool checkForNoBoostSelections) {
    const GameState s = State();
    if ((s != GameState::GameOver && s != GameState::Victory) || _leaving || _turnResolving) return;
    GameControl* gc = GameControl::Instance();
    GameManager* gm = GameManager::Instance();
    const GameControl::GameMode mode = Mode();
    if (gc && RefuseBoostStart(mode, checkForNoBoostSelections, gc->GetBoostTypesSelectedCount())) {
        Log::Info(kNoBoostsWarning);
        if (gm) GameControl::ToggleWarningMessagePanel(gm->BoostWarningMessagePanel, true);
        return;
    }
    // Once on the way out, a second press must not carry the Dungeon run twice.
    _leaving = true;
    if (gm) gm->HideEndGameScreen();
    ui::SetVisible(_eventCanvas, true);
    switch (RestartActionFor(mode, s == GameState::Victory)) {
        case RestartAction::SaveThenNewGame: SaveResults(); break;
        case RestartAction::NextFloor: CarryDungeonRun(); break;
        case RestartAction::NewRun:
            if (gc) gc->ResetPersistentAndDungeonValues();
            break;
        case RestartAction::NewGame: break;
    }
    StartSequence(RestartRoutine());
}

Sequence GameArbiter::RestartRoutine() {
    if (GameManager* gm = GameManager::Instance(); gm && gm->ScreenFader)
        gm->ScreenFader->FadeTo(gm->VeilColor, 0.25f);
    // Slightly longer than the 0.25 second fade, so the screen is covered before it changes.
    co_await Wait(0.28f);
    if (RestartInPlace) {
        RestartInPlace();
        co_return;
    }
    if (World* w = GetWorld(); w && w->GetServices().scenes) {
        SceneManager& scenes = *w->GetServices().scenes;
        // With no active scene known, the game scene is loaded by its fixed index instead.
        scenes.LoadScene(scenes.ActiveSceneIndex() >= 0 ? scenes.ActiveSceneIndex() : SceneManager::Game);
    }
}

// Returns a kept screen to its state before the first deal, ready for SetupRoutine to be started
// again; it does not start it. Running sequences are stopped first, so none carries on with cards
// that are being moved back.
void GameArbiter::ResetForNextGame() {
    StopAllSequences();
    // Cards a Dungeon floor added are not the pool's: they wait aside, as a
    // fresh screen would not have them, for the next floor that adds cards.
    for (FlipCard* card : Cards) {
        // Cards created by PopulateDeck are not in _pool, so they go to _spares; this has to
        // happen while Cards still lists them.
        const bool pooled = std::any_of(_pool.begin(), _pool.end(), [card](const auto& p) { return p.Get() == card; });
        if (pooled) continue;
        Node& node = card->GetNode();
        if (node.Parent() != _cardDeckParent) node.SetParent(_cardDeckParent);
        card->ResetForNextGame();
        node.SetActive(false);
        _spares.emplace_back(card);
    }
    // Only the cards this game dealt changed; the ones a smaller deck put
    // aside are as the last reset left them.
    std::vector<const FlipCard*> played(Cards.begin(), Cards.end());
    std::sort(played.begin(), played.end());
    Cards.clear();
    std::vector<Node*> poolOrder;
    poolOrder.reserve(_pool.size());
    for (const ComponentRef<FlipCard>& ref : _pool) {
        FlipCard* card = ref.Get();
        // A pool card that no longer exists is passed over, so the rebuilt deck can be smaller;
        // PopulateDeck tops it up if needed.
        if (!card) continue;
        Node& node = card->GetNode();
        if (node.Parent() != _cardDeckParent) node.SetParent(_cardDeckParent);
        poolOrder.push_back(&node);
        // The ones put aside stay dark until a deal wants them again: for a
        // deck of the same size that is never.
        if (std::binary_search(played.begin(), played.end(), card)) {
            node.SetActive(true);
            card->ResetForNextGame();
        }
        Cards.push_back(card);
    }
    // The deck's first places in pool order, in one step once all are back.
    if (_cardDeckParent) _cardDeckParent->ArrangeChildren(poolOrder);
    if (_deckCountPip) _deckCountPip->SetAsLastSibling();
    for (Pile* pile : Piles) pile->ResetForNextGame();
    if (Hand) Hand->ResetForNextGame();
    if (Discard) Discard->ResetForNextGame();
    if (Die) Die->ResetForNextGame();
    if (_pushCard) _pushCard->ResetForNextGame();

    // Only the score part of the object is replaced; the nodes, piles and listeners found in Awake
    // stay as they are.
    static_cast<ScoreBoard&>(*this) = ScoreBoard{};
    DealIndex = 0;
    // Assigned from kept copies, so the strings and tables keep their buffers.
    static const Skin defaultSkin = Skin::Defaults();
    static const DeckTables defaultTables = DeckTables::Defaults();
    DeckSkin = defaultSkin;
    Tables = defaultTables;
    ActiveBoosts.fill(BoostType::None);
    ActiveBoostCount = 0;
    FlipsRemaining = 0;
    DealNumber = 0;
    PushOnChoices = CashInChoices = 0;
    // A fresh screen in the sim has no save to take best scores from.
    BestPoints = BestPointsMode2 = BestPointsMode3 = BestPointsMode4 = BestPointsMode5 = 0;
    HandSelected = PileSelected = nullptr;
    DieSelected = false;
    cameraShakeIntensity = 10;
    _cardsMoving = _cardsFlipping = _cardsRevealing = 0;
    _turnResolving = _setupDone = _autoFlipRunning = _leaving = false;
    // Written directly and not through SetState, so the GameManager's state is left alone here;
    // SetupRoutine sets it when the next game begins.
    _localState = GameState::Initializing;
    _bannerText.clear();
    _bannerShutOff = {};

    // What Awake and OnEnable do to the screen (the cards are reset above).
    RefreshDeckCountGUI();
    ui::SetVisible(_pushPanel, false);
    ShowFreshBoard();
}

void GameArbiter::ExitToPrizeScreen() {
    const GameState s = State();
    // The same conditions as RestartGame. Both use _leaving, so whichever is pressed first shuts
    // out the other.
    if ((s != GameState::GameOver && s != GameState::Victory) || _leaving || _turnResolving) return;
    _leaving = true;
    ui::SetVisible(_eventCanvas, true);
    StartSequence(ExitRoutine());
}

Sequence GameArbiter::ExitRoutine() {
    if (GameManager* gm = GameManager::Instance(); gm && gm->ScreenFader)
        gm->ScreenFader->FadeTo(Color::White(), 0.25f);
    co_await Wait(0.28f);
    // Set before the scene changes, while this routine is still running to do it.
    if (GameControl* gc = GameControl::Instance()) gc->MenuPrize = true;
    if (GameManager* gm = GameManager::Instance()) {
        gm->LoadSceneBefore();
    } else if (World* w = GetWorld(); w && w->GetServices().scenes) {
        SceneManager& scenes = *w->GetServices().scenes;
        scenes.LoadScene(scenes.ActiveSceneIndex() - 1);
    }
    // Staying (nowhere to go): the results remain and may be used again.
    _leaving = false;
}

// --- card notifications ------------------------------------------------------

void GameArbiter::OnFlipStarted(FlipCard&) {
    ++_cardsFlipping;
    // One flip left means this is the last: the cards are locked at its start, so no other can be
    // clicked while it turns. The count then drops by one and is capped at 18, so 20 becomes 18
    // and 1 becomes 0.
    if (FlipsRemaining == 1)
        for (FlipCard* card : Cards) card->SetInteractable(false);
    FlipsRemaining = std::min(FlipsRemaining - 1, 18);
}

void GameArbiter::OnFlipComplete(FlipCard&) { _cardsFlipping = std::max(0, _cardsFlipping - 1); }
void GameArbiter::OnCalloutMoveComplete(FlipCard&) {}
void GameArbiter::OnRevealTypeStarted(FlipCard&) { ++_cardsRevealing; }
void GameArbiter::OnRevealTypeComplete(FlipCard&) { _cardsRevealing = std::max(0, _cardsRevealing - 1); }
// The other half of the count raised wherever a card is sent to a pile. It stops at 0, so a move
// that was not counted, or one ending after a reset, cannot push it below and upset later waits.
void GameArbiter::OnMoveComplete(FlipCard&) { _cardsMoving = std::max(0, _cardsMoving - 1); }

}  // namespace torvane
