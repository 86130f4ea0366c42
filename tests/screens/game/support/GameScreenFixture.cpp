/*
 * Puts a real game scene into a headless world and lets a test play it with pointer events, or
 * rearrange its cards directly to reach a wanted position. The constructor wires services and
 * managers, and StartGame loads the scene; the helpers that touch the board look it up through the
 * GameManager singleton, so they need StartGame to have run. Waiting means stepping frames until a
 * condition holds, and Settle is the usual condition after a move. The rigging helpers change
 * values on the existing cards or discard through the arbiter, so ConservationFault can be asked
 * afterwards.
 */
#include "GameScreenFixture.h"

#include <random>
#include <set>

#include "app/GameSceneBuilder.h"
#include "engine/scene/Node.h"
#include "progress/CurrencyManager.h"
#include "progress/SaveLoadManager.h"
#include "progress/StatManager.h"

namespace torvane::testing {

GameScreenTest::GameScreenTest() : localization_(TORVANE_SOURCE_DIR "/assets") {
    Log::SetConsoleEnabled(false);
    std::random_device rd;
    // Two random numbers in the name keep test processes running side by side out of each other's
    // saves.
    dataDir_ = std::filesystem::temp_directory_path() / ("torvane-game-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dataDir_);
    // Set before the managers are added below, so that none of them can look for saves while no
    // directory is set.
    SaveLoadManager::SetDataDirectory(dataDir_);
    scenes_ = std::make_unique<SceneManager>(world_);
    Services& s = world_.GetServices();
    s.localization = &localization_;
    s.settings = &settings_;
    s.analytics = &analytics_;
    s.scenes = scenes_.get();
    runner_ = std::make_unique<HeadlessRunner>(world_, Vec2{1920, 1080});
    runner_->SetDrawing(false);
    // The managers hang on the persistent root, not in the scene, so control_ stays valid when a
    // scene is loaded or replaced.
    control_ = &world_.PersistentRoot().CreateChild("GameControl").AddComponent<GameControl>();
    world_.PersistentRoot().CreateChild("CurrencyManager").AddComponent<CurrencyManager>();
    world_.PersistentRoot().CreateChild("StatManager").AddComponent<StatManager>();
}

GameScreenTest::~GameScreenTest() {
    // The scene is taken down first, while the managers and services its components may use are
    // still there.
    world_.ReplaceSceneRoot(nullptr);
    world_.EndFrame();
    // What screens left on the persistent root (the how-to-play overlay) goes
    // while the texts it listens to still exist.
    for (const auto& child : world_.PersistentRoot().Children()) child->Destroy();
    world_.EndFrame();
    scenes_.reset();
    // The services are bare pointers to members of this fixture. world_ is declared first and so
    // destroyed last, after the objects they point to; clearing them here leaves it nothing stale
    // to follow.
    world_.GetServices() = {};
    // The overload with an error code does not throw, and an exception leaving a destructor would
    // end the whole test program.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
    SaveLoadManager::SetDataDirectory({});
}

// Mode, tips and seed are set before the load, so that the scene is built and dealt with them
// already in place. Setup is waited for on its own before Settle looks at the turn's state.
void GameScreenTest::StartGame(GameControl::GameMode mode, std::uint64_t seed) {
    control_->Mode = mode;
    control_->TipsCompleted.fill(true);
    world_.GetRandom().Seed(seed);
    scenes_->Register(SceneManager::Game, BuildGameScene, "game");
    scenes_->LoadScene(SceneManager::Game);
    scenes_->ApplyPending();
    StepUntil([this] { return Arbiter().SetupDone(); });
    Settle();
}

// At the fixed delta of 0.05 the default 4000 frames are 200 seconds of game time. A failed ASSERT
// leaves only this function: the failure is recorded, but the calling helper goes on with its next
// line.
void GameScreenTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
    const bool held = runner_->StepUntil(done, maxFrames, delta_);
    ASSERT_TRUE(held) << "the screen did not get there in " << maxFrames << " frames";
}

void GameScreenTest::Settle() {
    StepUntil([this] {
        // The state alone is not enough: it may already name a resting state while the turn still
        // resolves or cards are on their way, so all three conditions must hold in the same frame.
        const GameState s = State();
        const bool resting = s == GameState::WaitingForPlayer || s == GameState::PushOrStop ||
                             s == GameState::GameOver || s == GameState::Victory;
        return resting && !Arbiter().TurnResolving() && Arbiter().CardsDoneMoving();
    });
}

GameArbiter& GameScreenTest::Arbiter() const {
    GameManager* gm = GameManager::Instance();
    EXPECT_NE(gm, nullptr);
    EXPECT_NE(gm->GameBoard, nullptr);
    return *gm->GameBoard;
}

GameManager& GameScreenTest::Manager() const { return *GameManager::Instance(); }

Pile& GameScreenTest::BoardPile(int number) const {
    Node* n = world_.FindAnywhere("Pile" + std::to_string(number));
    EXPECT_NE(n, nullptr);
    return *n->GetComponent<Pile>();
}

// Corners 0 and 2 lie diagonally opposite, so their mean is the centre even of a turned or scaled
// element: (100, 40) and (220, 200) give (160, 120). Press and release go out at the same point
// with no frame between them.
void GameScreenTest::Tap(Node& node) {
    const auto corners = node.Rect().WorldCorners();
    const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    down.position = centre;
    world_.Dispatch(down);
    InputEvent up = down;
    up.type = InputEvent::Type::PointerUp;
    world_.Dispatch(up);
}

void GameScreenTest::Tap(const std::string& name) {
    Node* n = Find(name);
    ASSERT_NE(n, nullptr) << name;
    Tap(*n);
}

void GameScreenTest::SetCard(FlipCard& card, int number, BoostType boost) {
    card.Number = number;
    card.Boost = boost;
    card.SetAppearance();
}

// A wrong count returns before any card is touched. The cards stay the same objects in the same
// order, and SetCard's default also clears any boost they had.
void GameScreenTest::Rig(Pile& pile, const std::vector<int>& values, PileBonusType bonus) {
    ASSERT_EQ(pile.GetCount(), static_cast<int>(values.size())) << pile.GetNode().Name();
    for (std::size_t i = 0; i < values.size(); ++i) SetCard(*pile.Cards[i], values[i]);
    pile.PileBonus = bonus;
}

// No frame is stepped inside the loop, so it relies on DiscardCard taking the card off the pile's
// list at once. A pile already at or below `count` loses nothing. The piles are organized only
// after the discarded cards have stopped moving.
void GameScreenTest::TrimTo(Pile& pile, int count) {
    while (pile.GetCount() > count) Arbiter().DiscardCard(*pile.GetTopCard());
    StepUntil([this] { return Arbiter().CardsDoneMoving(); });
    Arbiter().OrganizePiles();
}

void GameScreenTest::TrimDeckTo(int count) {
    GameArbiter& a = Arbiter();
    while (a.CardsLeftInDeck() > count) {
        // The undealt cards are those from DealIndex on. The index moves past this card before it
        // is discarded, so it no longer counts as part of the deck when it joins the discard pile.
        FlipCard& card = *a.Cards[static_cast<std::size_t>(a.DealIndex)];
        ++a.DealIndex;
        a.DiscardCard(card);
    }
    StepUntil([this] { return Arbiter().CardsDoneMoving(); });
}

// The hand must hold at least one card. The card's boost is cleared along with the new number.
FlipCard& GameScreenTest::HandCard(int number) {
    FlipCard& card = *Hand().Cards.front();
    SetCard(card, number);
    return card;
}

void GameScreenTest::Play(FlipCard& hand, Pile& pile) {
    TapCard(hand);
    TapCard(*pile.GetTopCard());
    Settle();
}

// Notes every card where it is found and returns the first fault met. A multiset is used so that a
// card listed in two places counts as two instead of merging into one.
std::string GameScreenTest::ConservationFault() const {
    const GameArbiter& a = Arbiter();
    std::multiset<const FlipCard*> seen;
    auto take = [&](const Pile& pile, const char* where) -> std::string {
        for (const FlipCard* c : pile.Cards) {
            seen.insert(c);
            if (c->GetNode().Parent() != &pile.GetNode()) return std::string("a card listed in ") + where + " lies elsewhere";
        }
        return {};
    };
    for (const Pile* p : a.Piles)
        if (auto f = take(*p, "a board pile"); !f.empty()) return f;
    if (auto f = take(*a.Hand, "the hand"); !f.empty()) return f;
    if (auto f = take(*a.Discard, "the discard pile"); !f.empty()) return f;
    // A DealIndex below zero is read as nothing dealt yet, so the whole deck is checked.
    for (int i = std::max(a.DealIndex, 0); i < a.DeckSize(); ++i) {
        const FlipCard* c = a.Cards[static_cast<std::size_t>(i)];
        seen.insert(c);
        if (c->GetNode().Parent() == nullptr || c->GetNode().Parent()->Name() != "CardDeckParent")
            return "an undealt card has left the deck";
    }
    // A count of 0 is a lost card, 2 a card listed twice. Once each deck card is known to be seen
    // once, a larger total can only come from a stranger: 4 seen for a deck of 3.
    for (const FlipCard* c : a.Cards)
        if (seen.count(c) != 1) return "card " + c->GetNode().Name() + " is in " + std::to_string(seen.count(c)) + " places";
    if (seen.size() != a.Cards.size()) return "a pile holds a card that is not in the deck";
    return {};
}

}  // namespace torvane::testing
