/*
 * Checks the eight bonuses dealt to the piles in each mode, how they are shuffled, and what each
 * one shows and pays. The tables are compared first in their fixed order, then as multisets after
 * shuffling, and the shuffle itself is replayed by hand with an equal seed.
 */
#include "game/PileBonus.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace torvane {
namespace {

using B = PileBonusType;
using M = GameControl::GameMode;

// A multiset drops the order but keeps repeats, so a lost or doubled StaticPointsSmall, which
// occurs three times, is still noticed.
std::multiset<B> AsSet(const PileBonusTable& t) { return {t.begin(), t.end()}; }

TEST(PileBonus, EveryDealHoldsTheModesEightBonuses) {
    const PileBonusTable standard{B::ScoreX2,           B::ExtraCard,         B::CoinsSmall,      B::StaticPointsSmall,
                                  B::StaticPointsSmall, B::StaticPointsSmall, B::StaticPointsBig, B::CoinsSmall};
    // Differs from the standard table in two places: the third and the last entry, both CoinsSmall
    // there, become ScoreX2 and StaticPointsBig.
    const PileBonusTable dungeon{B::ScoreX2,           B::ExtraCard,         B::ScoreX2,         B::StaticPointsSmall,
                                 B::StaticPointsSmall, B::StaticPointsSmall, B::StaticPointsBig, B::StaticPointsBig};
    for (M mode : {M::Boost, M::Hardcore, M::JumboDeck, M::Zen}) EXPECT_EQ(PileBonusTableFor(mode), standard);
    EXPECT_EQ(PileBonusTableFor(M::Dungeon), dungeon);

    Random random(7);
    for (M mode : {M::Hardcore, M::Dungeon}) {
        const PileBonusTable& table = mode == M::Dungeon ? dungeon : standard;
        bool orderChanged = false;
        for (int i = 0; i < 20; ++i) {
            const auto shuffled = ShuffledPileBonuses(mode, random);
            EXPECT_EQ(AsSet(shuffled), AsSet(table));
            // A single shuffle may happen to give back the table's own order, so one changed order
            // among the 20 is enough.
            orderChanged |= shuffled != table;
        }
        EXPECT_TRUE(orderChanged);
    }
}

TEST(PileBonus, ShuffleIsForwardFisherYatesOnTheSharedRandom) {
    Random a(99), b(99);
    PileBonusTable expected = PileBonusTableFor(M::Hardcore);
    // Step i swaps with a place from i to 7, as the upper bound is excluded. Both generators start
    // at 99, so another range or a different sequence of draws in the real shuffle would give
    // another order.
    for (int i = 0; i < 8; ++i) std::swap(expected[i], expected[b.Range(i, 8)]);
    EXPECT_EQ(ShuffledPileBonuses(M::Hardcore, a), expected);
}

// No bonus pays both coins and flat points, and ScoreX2, ExtraCard and AddRandomCardsToDeck pay
// neither here. The two coin bonuses share icon and plate and differ just in the amount, 5 or 10.
TEST(PileBonus, WhatEachBonusShowsAndPays) {
    const struct {
        B bonus;
        const char* icon;
        PlateColor plate;
        int coins, points;
    } rows[] = {
        {B::None, "icons/extra_point_512", PlateColor::Accent, 0, 0},
        {B::ScoreX2, "icons/2X_icon_512", PlateColor::Buff, 0, 0},
        {B::CoinsSmall, "icons/coin_icon_512", PlateColor::Coin, 5, 0},
        {B::CoinsBig, "icons/coin_icon_512", PlateColor::Coin, 10, 0},
        {B::ExtraCard, "icons/extra_card_512", PlateColor::Buff, 0, 0},
        {B::StaticPointsSmall, "icons/bonus_small_icon_512", PlateColor::Buff, 0, 25},
        {B::StaticPointsBig, "icons/bonus_big_icon_512", PlateColor::Buff, 0, 50},
        {B::AddRandomCardsToDeck, "icons/heart", PlateColor::Red, 0, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(PileBonusIcon(r.bonus), r.icon);
        EXPECT_EQ(PlateColorFor(r.bonus), r.plate);
        EXPECT_EQ(PileBonusCoins(r.bonus), r.coins);
        EXPECT_EQ(PileBonusStaticPoints(r.bonus), r.points);
    }
}

}  // namespace
}  // namespace torvane
