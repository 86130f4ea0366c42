// Numbered deals on the real screen: a number deals the same cards, bonuses
// and opening scouting whatever the world's seed; the results panel shows it
// and replays it.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/GameSimulation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "game/Deals.h"
#include "scene/DealPanel.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

using M = GameControl::GameMode;

// Every pile's cards bottom to top with its bonus and whether its top is face
// up, then the hand: what a deal decides.
std::string DealtTable(const GameArbiter& a) {
    std::ostringstream out;
    for (const Pile* p : a.Piles) {
        out << static_cast<int>(p->PileBonus) << ':';
        for (const FlipCard* c : p->Cards) out << c->Number << (c->IsFlipped() ? "^" : "") << ',';
        out << '|';
    }
    out << "hand:";
    for (const FlipCard* c : a.Hand->Cards) out << c->Number << ',';
    out << "discard:" << a.Discard->GetCount();
    return out.str();
}

TEST_F(GameScreenTest, ADealNumberDealsTheSameTableWhateverTheWorldsSeed) {
    for (const M mode : {M::Hardcore, M::JumboDeck}) {
        control_->AskForDeal(mode, 123456, false);
        StartGame(mode, 7);
        EXPECT_EQ(Arbiter().DealNumber, 123456u);
        EXPECT_EQ(control_->CurrentDeal, 123456u);
        const std::string first = DealtTable(Arbiter());

        control_->AskForDeal(mode, 123456, false);
        StartGame(mode, 99);
        EXPECT_EQ(DealtTable(Arbiter()), first) << GameControl::ModeName(mode);

        control_->AskForDeal(mode, 123457, false);
        StartGame(mode, 7);
        EXPECT_NE(DealtTable(Arbiter()), first);

        // Unasked, the number comes from the world's seed: the same seed, the same number.
        StartGame(mode, 7);
        const DealNumber fresh = Arbiter().DealNumber;
        StartGame(mode, 7);
        EXPECT_EQ(Arbiter().DealNumber, fresh);
        StartGame(mode, 8);
        EXPECT_NE(Arbiter().DealNumber, fresh);
    }
}

TEST_F(GameScreenTest, TheResultsPanelShowsTheDealAndReplaysIt) {
    control_->AskForDeal(M::Hardcore, 777, false);
    StartGame(M::Hardcore, 3);
    const std::string table = DealtTable(Arbiter());
    EXPECT_EQ(Find("DealLabelText")->GetComponent<Label>()->Text(), "Deal #777");
    control_->QuickEnd = true;
    Arbiter().BeginPlayerTurn();
    Settle();
    control_->QuickEnd = false;
    ASSERT_EQ(State(), GameState::GameOver);
    EXPECT_EQ(Find("DealNumberText")->GetComponent<Label>()->Text(), "Deal #777");
    Node* replay = Find("ReplayDealButton");
    ASSERT_NE(replay, nullptr);
    EXPECT_TRUE(replay->ActiveInHierarchy());
    Tap(*replay);
    StepUntil([] { return GameManager::Instance() && GameManager::Instance()->GameBoard &&
                              GameManager::Instance()->GameBoard->SetupDone(); });
    Settle();
    EXPECT_EQ(Arbiter().DealNumber, 777u);
    EXPECT_EQ(DealtTable(Arbiter()), table);
}

// A Boost replay with no boost bought stops at the warning. Its play button
// still deals the number; backing out refuses the replay, and the next game
// (played again without boosts) deals afresh.
TEST_F(GameScreenTest, ABoostReplayRefusedAtTheNoBoostsWarningLeavesNoDealWaiting) {
    auto endTheGame = [this] {
        control_->QuickEnd = true;
        Arbiter().BeginPlayerTurn();
        Settle();
        control_->QuickEnd = false;
        ASSERT_TRUE(State() == GameState::GameOver || State() == GameState::Victory);
        control_->boostOption1Active = control_->boostOption2Active = control_->boostOption3Active = false;
    };
    // Steps until the screen has been built again and dealt.
    auto redealt = [this] {
        const std::uint64_t before = world_.SceneCount();
        StepUntil([this, before] {
            return world_.SceneCount() > before && GameManager::Instance() && GameManager::Instance()->GameBoard &&
                   GameManager::Instance()->GameBoard->SetupDone();
        });
        Settle();
    };
    control_->AskForDeal(M::Boost, 777, false);
    StartGame(M::Boost, 3);
    endTheGame();
    Node* warning = Find("BoostWarningMessagePanelEndGameVersion");
    ASSERT_NE(warning, nullptr);

    Tap(*Find("ReplayDealButton"));
    Frames(2);  // the warning's buttons take their places
    ASSERT_TRUE(warning->ActiveSelf());
    Tap(*Find("WarningPlayButton"));
    redealt();
    EXPECT_EQ(Arbiter().DealNumber, 777u) << "played without boosts, the replay deals its number";

    endTheGame();
    warning = Find("BoostWarningMessagePanelEndGameVersion");
    Tap(*Find("ReplayDealButton"));
    Frames(2);  // the warning's buttons take their places
    ASSERT_TRUE(warning->ActiveSelf());
    Tap(*Find("WarningBackButton"));
    EXPECT_FALSE(warning->ActiveSelf());
    EXPECT_FALSE(control_->NextDeal.has_value());
    Tap(*Find("PlayButton"));
    Frames(2);
    Tap(*Find("WarningPlayButton"));
    redealt();
    EXPECT_NE(Arbiter().DealNumber, 777u);
}

// The simulator plays the same screen; its first deal line carries the number
// and the hand. (A test of its own: the sim keeps its own long-lived holders.)
TEST(DealSimulation, TheSameNumberDealsTheSameHandWhateverTheSeed) {
    auto firstDeal = [](DealNumber deal, std::uint64_t seed) {
        std::ostringstream trace;
        SimOptions options;
        options.Deal = deal;
        options.Seed = seed;
        options.Trace = &trace;
        GameSimulation sim(options);
        sim.Run();
        const std::string text = trace.str();
        return nlohmann::json::parse(text.substr(0, text.find('\n')));
    };
    const auto a = firstDeal(31337, 11);
    ASSERT_EQ(a["event"], "deal");
    EXPECT_EQ(a["deal"], 31337u);
    EXPECT_EQ(firstDeal(31337, 12)["hand"], a["hand"]);
    EXPECT_NE(firstDeal(31338, 11)["hand"], a["hand"]);
}

TEST(DealReplay, ADungeonDealReplaysOnlyFromAFirstFloorGameOver) {
    EXPECT_TRUE(DealPanel::CanReplay(M::Hardcore, true, 1));
    EXPECT_TRUE(DealPanel::CanReplay(M::Zen, false, 4));
    EXPECT_TRUE(DealPanel::CanReplay(M::Dungeon, false, 1));
    EXPECT_FALSE(DealPanel::CanReplay(M::Dungeon, true, 1));
    EXPECT_FALSE(DealPanel::CanReplay(M::Dungeon, false, 2));
}

TEST(DealSimulation, TheFirstGameIsTheAskedDealAndTheRestFollowTheSeed) {
    auto deals = [](std::optional<DealNumber> deal, std::uint64_t seed) {
        SimOptions options;
        options.Games = 3;
        options.Seed = seed;
        options.Deal = deal;
        GameSimulation sim(options);
        return nlohmann::json::parse(sim.Run().ToJson())["deals"].get<std::vector<DealNumber>>();
    };
    const std::vector<DealNumber> asked = deals(4242, 5);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], 4242u);
    EXPECT_NE(asked[1], 4242u);
    EXPECT_EQ(deals(4242, 5), asked);
    EXPECT_EQ(deals(4242, 6)[0], 4242u);
    EXPECT_NE(deals(std::nullopt, 5)[0], 4242u);
}

}  // namespace
}  // namespace torvane::testing
