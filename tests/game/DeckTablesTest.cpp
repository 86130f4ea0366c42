#include "game/DeckTables.h"

#include <map>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace torvane {
namespace {

using M = GameControl::GameMode;

std::map<int, int> CountByValue(const std::vector<int>& deck) {
    std::map<int, int> counts;
    for (int v : deck) ++counts[v];
    return counts;
}

TEST(DeckTables, DefaultTablesHoldTheDocumentedCounts) {
    const DeckTables t = DeckTables::Defaults();
    EXPECT_EQ(t.StandardDeck.size(), 54u);
    EXPECT_EQ(t.HardcoreDeck, t.StandardDeck);
    EXPECT_EQ(t.JumboDeck.size(), 90u);
    EXPECT_EQ(t.DungeonDeck1.size(), 76u);
    EXPECT_EQ(t.DungeonDeck2.size(), 36u);
    EXPECT_EQ(t.DungeonBonusDeck1.size(), 13u);
    EXPECT_EQ(t.DungeonCampingDeck1.size(), 26u);

    auto standard = CountByValue(t.StandardDeck);
    auto jumbo = CountByValue(t.JumboDeck);
    auto dungeon1 = CountByValue(t.DungeonDeck1);
    auto dungeon2 = CountByValue(t.DungeonDeck2);
    for (int v = 2; v <= 14; ++v) {
        EXPECT_EQ(standard[v], 4) << v;
        EXPECT_EQ(jumbo[v], v <= 10 ? 7 : 6) << v;
        EXPECT_EQ(dungeon1[v], v == 2 ? 6 : v <= 7 ? 5 : 6) << v;
        EXPECT_EQ(dungeon2[v], (v == 2 || v == 3 || v == 13 || v == 14) ? 2 : 3) << v;
    }
    EXPECT_EQ(standard[15], 2);
    EXPECT_EQ(jumbo[15], 3);
    EXPECT_EQ(dungeon1[15], 3);
    EXPECT_EQ(dungeon2[15], 1);
    // Ascending order matters for nothing but is what the table says.
    EXPECT_EQ(t.StandardDeck.front(), 2);
    EXPECT_EQ(t.StandardDeck.back(), 15);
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
    EXPECT_EQ(some.Boosts[4], B::None);
    EXPECT_EQ(ActiveBoostsFor(M::Boost, false, false, false).Count, 0);
    // Only Boost mode has boost cards, whatever the options say.
    EXPECT_EQ(ActiveBoostsFor(M::Hardcore, true, true, true).Count, 0);
}

TEST(DeckTables, TableChoicePerModeAndFloor) {
    const DeckTables t = DeckTables::Defaults();
    const std::vector<int> carried = {5, 6, 7};
    EXPECT_EQ(&ChooseDeckTable(t, M::Boost, false, 1, nullptr), &t.StandardDeck);
    EXPECT_EQ(&ChooseDeckTable(t, M::Hardcore, false, 1, nullptr), &t.HardcoreDeck);
    EXPECT_EQ(&ChooseDeckTable(t, M::JumboDeck, false, 1, nullptr), &t.JumboDeck);
    EXPECT_EQ(&ChooseDeckTable(t, M::Zen, false, 1, nullptr), &t.JumboDeck);
    EXPECT_EQ(&ChooseDeckTable(t, M::Dungeon, false, 1, nullptr), &t.DungeonDeck1);
    EXPECT_EQ(&ChooseDeckTable(t, M::Dungeon, false, 2, nullptr), &t.DungeonDeck2);
    EXPECT_EQ(&ChooseDeckTable(t, M::Dungeon, true, 3, &carried), &carried);
    EXPECT_EQ(&ChooseDeckTable(t, M::Dungeon, true, 3, nullptr), &t.DungeonDeck2);
}

TEST(DeckTables, PilesHoldOneToEightOrEightEach) {
    int standard = 0, jumbo = 0;
    for (int i = 0; i < 8; ++i) {
        standard += CardsForPile(M::Hardcore, i);
        jumbo += CardsForPile(M::Zen, i);
        EXPECT_EQ(CardsForPile(M::JumboDeck, i), 8);
    }
    EXPECT_EQ(standard, 36);
    EXPECT_EQ(jumbo, 64);
}

TEST(DeckTables, DungeonCarryOverKeepsHandDeckBonusAndCampingOrder) {
    const DeckTables t = DeckTables::Defaults();
    const std::vector<int> hand = {4, 9, 12};
    const std::vector<int> deck = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    LogCapture log;
    auto floor2 = BuildDungeonCarryOver(hand, deck, 9, 2, t);
    ASSERT_EQ(floor2.size(), 22u);
    EXPECT_EQ(std::vector<int>(floor2.begin(), floor2.begin() + 3), hand);
    EXPECT_EQ(std::vector<int>(floor2.begin() + 13, floor2.end()),
              std::vector<int>(t.DungeonBonusDeck1.begin(), t.DungeonBonusDeck1.begin() + 9));
    EXPECT_FALSE(log.Contains("Adding Camping Cards"));

    auto floor4 = BuildDungeonCarryOver({}, {}, 1, 4, t);
    EXPECT_TRUE(log.Contains("Adding Camping Cards"));
    EXPECT_EQ(floor4, (std::vector<int>{11, 14, 8, 15, 7, 13, 6, 12, 9, 11, 2, 10}));

    // A chain beyond the bonus table takes the whole table, never more.
    EXPECT_EQ(BuildDungeonCarryOver({}, {}, 40, 2, t).size(), t.DungeonBonusDeck1.size());
}

TEST(DeckTables, CampingCardsByFloorEntered) {
    const std::pair<int, int> rows[] = {{2, 0}, {3, 0}, {4, 11}, {5, 0}, {7, 8}, {10, 5}, {13, 2}, {16, 1}, {19, 1}};
    for (auto [level, count] : rows) EXPECT_EQ(CampingCardsEntering(level), count) << level;
}

}  // namespace
}  // namespace torvane
