// The odds assist on the real screen: the chances it shows are those of the
// cards actually still hidden, the die's those of its throws, and nothing at
// all while the setting is off.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "game/CardRules.h"
#include "game/Dice.h"
#include "game/DieRules.h"
#include "scene/OddsAssist.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

using M = GameControl::GameMode;

// Counted over the cards truly face down (the board's and the deck's): what
// the assist must arrive at without looking at them.
double HiddenChance(const GameArbiter& a, int hand, M mode) {
    // Face-up cards are left out of both counts, so the result is a share of the hidden cards
    // alone: with 4 hidden and 3 of them not lost to, it is 3 / 4 = 0.75.
    int hidden = 0, beaten = 0;
    for (const FlipCard* c : a.Cards) {
        if (c->IsFlipped()) continue;
        ++hidden;
        // Whatever CompareNumbers returns other than Loss counts for the hand, and the mode is
        // passed on because the same two numbers may compare differently under another mode.
        if (CompareNumbers(hand, c->Number, mode) != CompareResult::Loss) ++beaten;
    }
    // The cast keeps the division from truncating to 0, and the test on hidden avoids dividing
    // zero by zero once no card is face down.
    return hidden ? static_cast<double>(beaten) / hidden : 0.0;
}

// The badges a pile carries and how many of them stand: a pile never gets a
// second one, however often the assist repaints.
struct PileBadges {
    int Made = 0;
    int Up = 0;
};
PileBadges BadgesOn(const Pile& pile) {
    PileBadges b;
    // Only the pile node's direct children are looked at. Up uses the state in the hierarchy, so a
    // badge under an inactive parent counts as down too.
    for (const auto& child : pile.GetNode().Children())
        if (child->Name() == "OddsBadge") {
            ++b.Made;
            if (child->ActiveInHierarchy()) ++b.Up;
        }
    return b;
}

TEST_F(GameScreenTest, TheOddsAssistShowsTheChanceOfTheCardsStillHidden) {
    settings_.SetInt(OddsAssist::kSettingKey, 1);
    for (const M mode : {M::Hardcore, M::Zen}) {
        StartGame(mode, 21);
        ASSERT_NE(OddsAssist::Instance(), nullptr);
        // No hand card is chosen yet, so there is nothing to give a chance for.
        EXPECT_TRUE(OddsAssist::Instance()->Shown().empty());
        FlipCard& hand = *Hand().Cards.front();
        TapCard(hand);
        ASSERT_EQ(Arbiter().HandSelected, &hand);
        const auto& shown = OddsAssist::Instance()->Shown();
        // One entry per pile, in the order of Piles; the loop below indexes all eight, hence the
        // assert.
        ASSERT_EQ(shown.size(), 8u);
        const double expected = HiddenChance(Arbiter(), hand.Number, mode);
        int badges = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            const FlipCard* top = Arbiter().Piles[i]->GetTopCard();
            // An empty pile or a face-up top has no entry, but its slot stays, so the index still
            // matches the pile.
            if (!top || top->IsFlipped()) {
                EXPECT_FALSE(shown[i].has_value()) << i;
                continue;
            }
            ASSERT_TRUE(shown[i].has_value()) << i;
            // Every face-down top must show the same figure, because the chance is taken over all
            // hidden cards and not per pile.
            EXPECT_NEAR(*shown[i], expected, 1e-12);
            const Node* badge = Arbiter().Piles[i]->GetNode().Find("OddsBadge");
            ASSERT_NE(badge, nullptr);
            EXPECT_TRUE(badge->ActiveInHierarchy());
            EXPECT_EQ(badge->Find("Text")->GetComponent<Label>()->Text(), OddsAssist::PercentText(expected));
            ++badges;
        }
        // Without this the loop would also pass on a board with no face-down top, having checked
        // no badge at all.
        EXPECT_GE(badges, 1);
        // The turn taken, the badges go.
        for (Pile* p : Arbiter().Piles)
            if (p->GetTopCard() && !p->GetTopCard()->IsFlipped()) {
                // One play is enough to end the choice; going on would tap tops with no hand card
                // selected.
                TapCard(*p->GetTopCard());
                break;
            }
        EXPECT_TRUE(OddsAssist::Instance()->Shown().empty());
        for (const Pile* p : Arbiter().Piles) EXPECT_EQ(BadgesOn(*p).Up, 0);
    }
}

TEST_F(GameScreenTest, TheBadgesComeBackOnTheSamePilesAndGoWhenTheSettingIsTurnedOff) {
    settings_.SetInt(OddsAssist::kSettingKey, 1);
    StartGame(M::Hardcore, 21);
    FlipCard& first = *Hand().Cards[0];
    FlipCard& second = *Hand().Cards[1];
    // Each call also checks that no pile has been given a second badge, so the counts below prove
    // reuse as well as visibility.
    const auto upCount = [this] {
        int up = 0;
        for (const Pile* p : Arbiter().Piles) {
            EXPECT_LE(BadgesOn(*p).Made, 1);
            up += BadgesOn(*p).Up;
        }
        return up;
    };
    TapCard(first);
    const int shownFirst = upCount();
    ASSERT_GE(shownFirst, 1);
    TapCard(second);
    ASSERT_EQ(Arbiter().HandSelected, &second);
    // Changing the hand card leaves the piles as they were, so the same number of badges must
    // stand, whatever percentages they now show.
    EXPECT_EQ(upCount(), shownFirst);
    // Off mid-choice: the next repaint takes every badge down.
    settings_.SetInt(OddsAssist::kSettingKey, 0);
    TapCard(first);
    ASSERT_EQ(Arbiter().HandSelected, &first);
    EXPECT_TRUE(OddsAssist::Instance()->Shown().empty());
    EXPECT_EQ(upCount(), 0);
    settings_.SetInt(OddsAssist::kSettingKey, 1);
    TapCard(second);
    EXPECT_EQ(upCount(), shownFirst);
}

TEST_F(GameScreenTest, WithTheDieChosenThePilesShowTheChanceItScoutsThem) {
    settings_.SetInt(OddsAssist::kSettingKey, 1);
    StartGame(M::Hardcore, 4);
    ASSERT_NE(Arbiter().Die, nullptr);
    Tap(Arbiter().Die->GetNode());
    ASSERT_TRUE(Arbiter().DieSelected);
    const std::vector<double> chances = DieScoutChances(static_cast<int>(Arbiter().NonEmptyPiles().size()));
    const auto& shown = OddsAssist::Instance()->Shown();
    ASSERT_EQ(shown.size(), 8u);
    // Counts non-empty piles only, since DieScoutChances is asked for that many entries. With
    // piles 0 and 2 filled and pile 1 empty, pile 2 reads chances[1].
    std::size_t candidate = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const Pile& p = *Arbiter().Piles[i];
        if (p.GetCount() == 0) continue;
        // A face-up top shows nothing yet still uses up its place among the candidates. In the
        // other branch a missing value becomes -1, which no probability equals, so it fails the
        // comparison.
        if (p.GetTopCard()->IsFlipped()) EXPECT_FALSE(shown[i].has_value());
        else EXPECT_DOUBLE_EQ(shown[i].value_or(-1), chances[candidate]) << i;
        ++candidate;
    }
}

TEST_F(GameScreenTest, TheOddsAssistIsOffUntilTheSettingIsOn) {
    StartGame(M::Hardcore, 21);
    TapCard(*Hand().Cards.front());
    EXPECT_TRUE(OddsAssist::Instance()->Shown().empty());
    for (const Pile* p : Arbiter().Piles) {
        const Node* badge = p->GetNode().Find("OddsBadge");
        // Both ways of being off are accepted: a badge never made, or one made and inactive.
        EXPECT_TRUE(!badge || !badge->ActiveInHierarchy());
    }
}

// Plain rounding would turn 0.004 into 0% and 0.996 into 100%, so those two get "<1%" and ">99%",
// while 0.0 and 1.0 keep the exact texts.
TEST(OddsAssistText, NearCertaintiesAreNotRoundedToCertainties) {
    EXPECT_EQ(OddsAssist::PercentText(0.0), "0%");
    EXPECT_EQ(OddsAssist::PercentText(0.004), "<1%");
    EXPECT_EQ(OddsAssist::PercentText(0.735), "74%");
    EXPECT_EQ(OddsAssist::PercentText(0.996), ">99%");
    EXPECT_EQ(OddsAssist::PercentText(1.0), "100%");
}

}  // namespace
}  // namespace torvane::testing
