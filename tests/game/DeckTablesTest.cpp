/*
 * Pins the stock decks card by card, and the rules that choose and build decks from them by mode,
 * floor and chain. Order matters as much as content, because a carried deck takes its bonus and
 * camping cards from the front of the stock tables. The expected decks are written out here
 * separately, so a change to a stock table has to be made in both places.
 */
#include "game/DeckTables.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace torvane {
namespace {

using M = GameControl::GameMode;

// The stock tables, written out as the game's design gives them.
std::vector<int> Repeat(int times, int from, int to) {
    std::vector<int> out;
    // Each value comes as a run: Repeat(2, 2, 4) gives 2, 2, 3, 3, 4, 4. If from is above to, the
    // result is empty.
    for (int v = from; v <= to; ++v) out.insert(out.end(), static_cast<std::size_t>(times), v);
    return out;
}
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(DeckTables, DefaultTablesAreTheDesignedOnesInTableOrder) {
    const DeckTables t = DeckTables::Defaults();
    const std::vector<int> standard = Join({Repeat(4, 2, 14), {15, 15}});
    EXPECT_EQ(t.StandardDeck, standard);
    EXPECT_EQ(t.HardcoreDeck, standard);
    EXPECT_EQ(t.JumboDeck, Join({standard, Repeat(2, 2, 14), {15}, Repeat(1, 2, 10)}));
    EXPECT_EQ(t.DungeonDeck1, Join({standard, Repeat(1, 2, 15), {2, 8, 9, 10, 11, 12, 13, 14}}));
    EXPECT_EQ(t.DungeonDeck2, (std::vector<int>{2,  2,  3,  3,  4,  4,  4,  5,  5,  5,  6,  6,
                                                6,  7,  7,  7,  8,  8,  8,  9,  9,  9,  10, 10,
                                                10, 11, 11, 11, 12, 12, 12, 13, 13, 14, 14, 15}));
    EXPECT_EQ(t.DungeonBonusDeck1, (std::vector<int>{11, 12, 13, 14, 15, 10, 2, 14, 15, 13, 14, 7, 15}));
    EXPECT_EQ(t.DungeonCampingDeck1, (std::vector<int>{14, 8,  15, 7, 13, 6,  12, 9,  11, 2,  10, 3, 15,
                                                       4,  5,  14, 15, 2, 8,  12, 15, 14, 11, 12, 3, 5}));

    auto count = [](const std::vector<int>& deck, int v) { return std::count(deck.begin(), deck.end(), v); };
    // Counts the cards without the helpers above. In the jumbo deck a value up to 10 comes 4 + 2 +
    // 1 = 7 times and 11 to 14 come 4 + 2 = 6 times. In the first dungeon deck 3 to 7 come 4 + 1 =
    // 5 times, and its eight extra cards bring 2 and 8 to 14 up to 6.
    for (int v = 2; v <= 14; ++v) {
        EXPECT_EQ(count(t.JumboDeck, v), v <= 10 ? 7 : 6) << v;
        EXPECT_EQ(count(t.DungeonDeck1, v), v == 2 ? 6 : v <= 7 ? 5 : 6) << v;
    }
    EXPECT_EQ(count(t.JumboDeck, 15), 3);
    EXPECT_EQ(count(t.DungeonDeck1, 15), 3);
}

TEST(DeckTables, BoostListHasTwoPerOptionInOptionOrder) {
    using B = BoostType;
    const auto all = ActiveBoostsFor(M::Boost, true, true, true);
    EXPECT_EQ(all.Count, 6);
    EXPECT_EQ(all.Boosts, (std::array<B, 6>{B::Bomb, B::Bomb, B::Guardian, B::Guardian, B::BirdOfParadise,
                                            B::BirdOfParadise}));
    const auto some = ActiveBoostsFor(M::Boost, false, true, true);
    EXPECT_EQ(some.Count, 4);
    EXPECT_EQ(some.Boosts[0], B::Guardian);
    // Boosts has a fixed size of six, and slots from Count on hold None.
    EXPECT_EQ(some.Boosts[4], B::None);
    EXPECT_EQ(ActiveBoostsFor(M::Boost, false, false, false).Count, 0);
    // Only Boost mode has boost cards, whatever the options say.
    EXPECT_EQ(ActiveBoostsFor(M::Hardcore, true, true, true).Count, 0);
}

TEST(DeckTables, TableChoicePerModeAndFloor) {
    const DeckTables t = DeckTables::Defaults();
    const std::vector<int> carried = {5, 6, 7};
    // Addresses are compared, not contents: the default Standard and Hardcore tables are equal
    // card for card, so only the address tells which one was chosen.
    EXPECT_EQ(&ChooseDeckTable(t, M::Boost, false, 1, nullptr), &t.StandardDeck);
    EXPECT_EQ(&ChooseDeckTable(t, M::Hardcore, false, 1, nullptr), &t.HardcoreDeck);
    EXPECT_EQ(&ChooseDeckTable(t, M::JumboDeck, false, 1, nullptr), &t.JumboDeck);
    EXPECT_EQ(&ChooseDeckTable(t, M::Zen, false, 1, nullptr), &t.JumboDeck);
    EXPECT_EQ(&ChooseDeckTable(t, M::Dungeon, false, 1, nullptr), &t.DungeonDeck1);
    EXPECT_EQ(&ChooseDeckTable(t, M::Dungeon, false, 2, nullptr), &t.DungeonDeck2);
    EXPECT_EQ(&ChooseDeckTable(t, M::Dungeon, true, 3, &carried), &carried);
    // Without a carried deck, the third floor falls back to the second table.
    EXPECT_EQ(&ChooseDeckTable(t, M::Dungeon, true, 3, nullptr), &t.DungeonDeck2);
}

TEST(DeckTables, PilesHoldOneToEightOrEightEach) {
    int standard = 0, jumbo = 0;
    for (int i = 0; i < 8; ++i) {
        standard += CardsForPile(M::Hardcore, i);
        jumbo += CardsForPile(M::Zen, i);
        EXPECT_EQ(CardsForPile(M::JumboDeck, i), 8);
    }
    // The stepped piles add up as 1 + 2 + ... + 8 = 36, the even ones as 8 x 8 = 64.
    EXPECT_EQ(standard, 36);
    EXPECT_EQ(jumbo, 64);
}

TEST(DeckTables, DungeonCarryOverKeepsHandDeckBonusAndCampingOrder) {
    const DeckTables t = DeckTables::Defaults();
    const std::vector<int> hand = {4, 9, 12};
    const std::vector<int> deck = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    LogCapture log;
    auto floor2 = BuildDungeonCarryOver(hand, deck, 9, 2, t);
    // 3 hand cards, 10 deck cards and 9 bonus cards for a chain of 9, so the bonus cards start at
    // index 13.
    ASSERT_EQ(floor2.size(), 22u);
    EXPECT_EQ(std::vector<int>(floor2.begin(), floor2.begin() + 3), hand);
    EXPECT_EQ(std::vector<int>(floor2.begin() + 13, floor2.end()),
              (std::vector<int>{11, 12, 13, 14, 15, 10, 2, 14, 15}));
    // Checked before floor 4 is built, because that build writes the message into the same
    // capture.
    EXPECT_FALSE(log.Contains("Adding Camping Cards"));

    auto floor4 = BuildDungeonCarryOver({}, {}, 1, 4, t);
    EXPECT_TRUE(log.Contains("Adding Camping Cards"));
    // One bonus card, the 11, for a chain of 1, then the first 11 camping cards.
    EXPECT_EQ(floor4, (std::vector<int>{11, 14, 8, 15, 7, 13, 6, 12, 9, 11, 2, 10}));

    // A chain beyond the bonus table takes the whole table, never more.
    EXPECT_EQ(BuildDungeonCarryOver({}, {}, 40, 2, t).size(), 13u);
    const std::pair<int, int> bonusCards[] = {{0, 0}, {1, 1}, {9, 9}, {13, 13}, {14, 13}, {40, 13}, {-2, 0}};
    for (auto [chain, cards] : bonusCards) EXPECT_EQ(DungeonBonusCardsFor(chain, t), cards) << chain;
}

TEST(DeckTables, CampingCardsByFloorEntered) {
    // In these rows camping cards come on every third floor from 4. Their number fits 15 less the
    // floor, so 11 on floor 4 and 2 on floor 13, and it stays at one card on floors 16 and 19.
    const std::pair<int, int> rows[] = {{2, 0}, {3, 0}, {4, 11}, {5, 0}, {7, 8}, {10, 5}, {13, 2}, {16, 1}, {19, 1}};
    for (auto [level, count] : rows) EXPECT_EQ(CampingCardsEntering(level), count) << level;
}

}  // namespace
}  // namespace torvane
