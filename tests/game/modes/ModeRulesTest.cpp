/*
 * Pins the per-mode rules as tables of expected results: names, tie rule, board size, end of turn,
 * coins, restart and the buttons on the results screen. The mode table is also held against
 * CompareNumbers, so the two places that know the tie rule can't drift apart. The last two tests
 * cover the odds shown for a hand card: UnseenValues takes the seen cards out of the deck, and
 * ChanceToBeat works on a list of such unseen values.
 */
#include <gtest/gtest.h>

#include "game/CardRules.h"
#include "game/ModeRules.h"

namespace torvane {
namespace {

using M = GameControl::GameMode;
// Kept by hand: a mode left out of this list escapes the loop that compares the table with the
// card rules.
constexpr M kAllModes[] = {M::Boost, M::Hardcore, M::JumboDeck, M::Zen, M::Dungeon};

TEST(ModeRules, NamesAndTheComparisonAgreeWithTheCardRules) {
    const std::pair<M, const char*> names[] = {{M::Boost, "Boost Mode"},
                                               {M::Hardcore, "Vardel Mode"},
                                               {M::JumboDeck, "Jumbo Deck"},
                                               {M::Zen, "Zen Mode"},
                                               {M::Dungeon, "Dungeon Run"}};
    for (auto [mode, term] : names) EXPECT_EQ(ModeNameTerm(mode), term);
    EXPECT_EQ(RulesFor(M::JumboDeck).EnumName, "JumboDeck");
    // An unknown value reads as the default mode rather than past the table.
    EXPECT_EQ(ModeNameTerm(static_cast<M>(9)), "Vardel Mode");

    // The row's tie rule must be the one the comparison uses: hand 9 against
    // pile 9 wins only in Zen, and only Zen draws after a loss.
    for (M mode : kAllModes) {
        const ModeRules& rules = RulesFor(mode);
        EXPECT_EQ(rules.Mode, mode);
        EXPECT_EQ(rules.TieWins, CompareNumbers(9, 9, mode) == CompareResult::Win) << rules.EnumName;
        EXPECT_EQ(rules.DrawAfterLoss, mode == M::Zen) << rules.EnumName;
    }
}

TEST(ModeRules, TheBoardHoldsOneToEightOrEightPerPile) {
    // Eight piles of one to eight cards hold 1 + 2 + ... + 8 = 36. Eight piles of eight hold 64.
    const std::pair<M, int> rows[] = {{M::JumboDeck, 64}, {M::Zen, 64},     {M::Hardcore, 36},
                                      {M::Boost, 36},     {M::Dungeon, 36}};
    for (auto [mode, board] : rows) EXPECT_EQ(BoardCardCount(mode), board) << RulesFor(mode).EnumName;
}

TEST(ModeRules, TurnStartEndsTheGameByBoardAndHand) {
    struct Row {
        int board, hand;
        bool quickEnd;
        TurnStart start;
    };
    // The board is looked at first, so a cleared board wins even when the quick end is asked for.
    // With cards left on the board, an empty hand or the quick end loses, and a single hand card
    // is enough to play on.
    const Row rows[] = {
        {0, 0, false, TurnStart::Victory},  // a cleared board wins even with an empty hand
        {0, 3, true, TurnStart::Victory},  {5, 0, false, TurnStart::GameOver},
        {5, 3, true, TurnStart::GameOver}, {5, 1, false, TurnStart::Play},
    };
    for (const auto& r : rows) EXPECT_EQ(DecideTurnStart(r.board, r.hand, r.quickEnd), r.start);
}

TEST(ModeRules, CoinsReportedAndRestartPerMode) {
    struct Row {
        M mode;
        bool victory;
        int coins;
        RestartAction restart;
    };
    // Each row passes 17 earned coins. The Dungeon rows show that its report ignores that number
    // and depends on the outcome: 10 for a cleared floor, 5 for a lost run. The outcome also
    // decides whether the run goes on or starts over.
    const Row rows[] = {
        {M::Hardcore, true, 17, RestartAction::NewGame},
        {M::Zen, false, 17, RestartAction::NewGame},
        {M::Boost, false, 17, RestartAction::SaveThenNewGame},
        {M::Dungeon, true, 10, RestartAction::NextFloor},
        {M::Dungeon, false, 5, RestartAction::NewRun},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(RulesFor(r.mode).EnumName);
        EXPECT_EQ(CoinsReportedAsEarned(r.mode, r.victory, 17), r.coins);
        EXPECT_EQ(RestartActionFor(r.mode, r.victory), r.restart);
    }
}

TEST(ModeRules, ResultsWaysOnFollowCoinsModeAndTheForcedReturn) {
    struct Row {
        const char* what;
        M mode;
        bool force, currency;
        int coins;
        bool allPrizes;
        ResultsWaysOn ways;  // pause, prize, play, clear
    };
    // The prize way needs a wallet, at least 100 coins, a prize still to earn and a mode other
    // than the Dungeon. A forced return hides pause, and hides play only while the prize way is
    // open; otherwise the player would have no way on. The forced flag is cleared in the rows with
    // a wallet, and left alone without one.
    const Row rows[] = {
        {"99 coins", M::Hardcore, false, true, 99, false, {true, false, true, false}},
        {"99 coins clears the forced return", M::Hardcore, true, true, 99, false, {false, false, true, true}},
        {"100 coins", M::Hardcore, false, true, 100, false, {true, true, true, false}},
        {"every prize earned", M::Zen, true, true, 500, true, {false, false, true, true}},
        {"no prize button in the Dungeon", M::Dungeon, false, true, 300, false, {true, false, true, false}},
        {"forced return: prize only", M::Boost, true, true, 100, false, {false, true, false, true}},
        {"no wallet leaves the buttons", M::Hardcore, true, false, 0, false, {false, false, true, false}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(PlanResultsWaysOn(r.mode, r.force, r.currency, r.coins, r.allPrizes), r.ways);
    }
}

TEST(ModeRules, ChanceToBeatCountsTheUnseenCards) {
    // Against 9, 8, 10 and 14, a 9 beats just the 8, so 1 of 4 gives 0.25. In Zen the other 9
    // counts as well, and 2 of 4 gives 0.5.
    const std::vector<int> unseen = {9, 8, 10, 14};
    EXPECT_DOUBLE_EQ(ChanceToBeat(9, M::Hardcore, unseen), 0.25);
    EXPECT_DOUBLE_EQ(ChanceToBeat(9, M::Zen, unseen), 0.5);
    // The scout beats only the Ace, and in Zen a fellow 2 too.
    EXPECT_DOUBLE_EQ(ChanceToBeat(2, M::Dungeon, {14, 3, 2}), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(ChanceToBeat(2, M::Zen, {14, 3, 2}), 2.0 / 3.0);
    // With no unseen cards the answer must be zero, not the result of dividing by an empty count.
    EXPECT_DOUBLE_EQ(ChanceToBeat(15, M::Hardcore, {}), 0.0);

    // One seen copy removes one copy; a value never in the deck removes nothing.
    auto left = UnseenValues({2, 2, 3, 5, 5}, {5, 2, 7});
    // Sorted because the order of the result is not part of the contract; only which values
    // remain, and how many of each, is checked.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<int>{2, 3, 5}));
}

TEST(ModeRules, UnseenValuesAreTheSameMultisetWhateverTheValues) {
    // The unseen lists must be written in ascending order, since the result is sorted before the
    // comparison. In the first row the deck holds two 2s and three were seen: two are removed and
    // the third has no effect. The second row shows the same for 64 and -1, which its deck lacks.
    const struct {
        std::vector<int> deck, seen, unseen;
    } rows[] = {
        {{15, 2, 14, 14, 8, 2}, {14, 2, 2, 2}, {8, 14, 15}},
        {{0, 63, 63}, {63, 64, -1}, {0, 63}},
        // Values no card has still subtract one for one.
        {{70, -4, 5, 70, 5}, {70, 5, 99}, {-4, 5, 70}},
        {{}, {3}, {}},
        {{9, 9}, {}, {9, 9}},
    };
    for (const auto& r : rows) {
        auto left = UnseenValues(r.deck, r.seen);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, r.unseen) << ::testing::PrintToString(r.deck);
    }
}

}  // namespace
}  // namespace torvane
