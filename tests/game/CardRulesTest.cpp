/*
 * Pins the card rules as tables of inputs and expected results: how a hand card compares with a
 * pile card, which values are demons, and what labels, values and icons cards and boosts carry.
 * Card values run from 2 to 15, with the ace at 14 and the demon above it. Each row stands alone,
 * so rows can be added in any order.
 */
#include "game/CardRules.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

using M = GameControl::GameMode;

struct CompareCase {
    int hand, pile;
    M mode;
    CompareResult expected;
};

TEST(CardRules, CompareNumbersFollowsTheModeAndTheScoutRule) {
    // An equal card loses in Hardcore and Boost but wins in Zen. A 2 beats a 14 with a result of
    // its own, although it loses to the lower 13, so the Scout rule overrides the plain
    // comparison.
    const CompareCase cases[] = {
        {7, 7, M::Hardcore, CompareResult::Loss},     {7, 7, M::Zen, CompareResult::Win},
        {9, 9, M::Boost, CompareResult::Loss},        {8, 7, M::Hardcore, CompareResult::Win},
        {2, 14, M::Hardcore, CompareResult::ScoutBeatsAce}, {2, 14, M::Zen, CompareResult::ScoutBeatsAce},
        {2, 13, M::Hardcore, CompareResult::Loss},    {2, 2, M::Zen, CompareResult::Win},
        {15, 14, M::Hardcore, CompareResult::Win},    {15, 15, M::Hardcore, CompareResult::Loss},
        {15, 15, M::Zen, CompareResult::Win},         {14, 15, M::Dungeon, CompareResult::Loss},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareNumbers(c.hand, c.pile, c.mode), c.expected)
            << c.hand << " vs " << c.pile << " in mode " << static_cast<int>(c.mode);
}

TEST(CardRules, OnlyValuesAboveAnAceAreDemons) {
    const std::pair<int, bool> rows[] = {{2, false}, {10, false}, {13, false}, {14, false}, {15, true}};
    for (auto [number, demon] : rows) EXPECT_EQ(IsDemon(number), demon) << number;
}

TEST(CardRules, LabelsAndNamesByValue) {
    struct Row {
        int number;
        const char* corner;
        bool isTerm;
        const char* name;
    };
    // The 2 has a name and still shows a number, so IsTerm follows the corner label and not the
    // name.
    const Row rows[] = {{2, "2", false, "Scout"}, {3, "3", false, ""},    {10, "10", false, ""},
                        {11, "J", true, "Jack"},  {12, "Q", true, "Queen"}, {13, "K", true, "King"},
                        {14, "A", true, "Ace"},   {15, "D", true, "Demon"}};
    for (const auto& r : rows) {
        const CornerLabel corner = CornerLabelFor(r.number);
        EXPECT_EQ(corner.Text, r.corner);
        EXPECT_EQ(corner.IsTerm, r.isTerm);
        EXPECT_EQ(CardNameTerm(r.number), r.name);
    }
}

TEST(CardRules, BoostKindsCarryTheirValueIconAndTerms) {
    struct Row {
        BoostType boost;
        int number, icon;
        const char *name, *corner;
    };
    // None gets 0 and -1, which lie outside the card values and the icon indexes 0 to 2.
    const Row rows[] = {{BoostType::Bomb, 8, 0, "Bomb", "B"},
                        {BoostType::Guardian, 10, 1, "Guardian", "G"},
                        {BoostType::BirdOfParadise, 14, 2, "Phoenix", "P"},
                        {BoostType::None, 0, -1, "", ""}};
    for (const auto& r : rows) {
        EXPECT_EQ(BoostCardNumber(r.boost), r.number);
        EXPECT_EQ(BoostIconIndex(r.boost), r.icon);
        EXPECT_EQ(BoostNameTerm(r.boost), r.name);
        EXPECT_EQ(BoostCornerTerm(r.boost), r.corner);
    }
}

}  // namespace
}  // namespace torvane
