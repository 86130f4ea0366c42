// The deck, the deal, drawing and the card descriptions on the real screen.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "game/TableTheme.h"
#include "menu/ThemeManager.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

using M = GameControl::GameMode;

// Cards dealt to the board: still there, or (demons scouted at the deal) discarded.
int DealtToBoard(const GameArbiter& a) {
    // The count holds only straight after the deal, before play sends other cards to the discard.
    int n = a.Discard->GetCount();
    for (const Pile* p : a.Piles) n += p->GetCount();
    return n;
}

TEST_F(GameScreenTest, EachModeDealsItsDeck) {
    // What is not on the board is split between hand and deck: Hardcore leaves 54 - 36 = 18, Boost
    // with its boosts 60 - 36 = 24. Boost mode without boosts deals the plain 54.
    const struct {
        M mode;
        bool boosts;
        int deck, board;
    } rows[] = {
        {M::Hardcore, false, 54, 36}, {M::Boost, true, 60, 36}, {M::Boost, false, 54, 36},
        {M::JumboDeck, false, 90, 64}, {M::Zen, false, 90, 64},  {M::Dungeon, false, 76, 36},
    };
    for (const auto& r : rows) {
        // Set before StartGame, because the deck is built from these flags, and set for each row
        // so that none carry over from the row before.
        control_->boostOption1Active = control_->boostOption2Active = control_->boostOption3Active = r.boosts;
        StartGame(r.mode);
        GameArbiter& a = Arbiter();
        EXPECT_EQ(a.DeckSize(), r.deck) << GameControl::ModeName(r.mode);
        int boostCards = 0;
        for (const FlipCard* c : a.Cards) boostCards += c->Boost != BoostType::None ? 1 : 0;
        // Three boosts put six cards in the deck, which is the difference between 60 and 54.
        EXPECT_EQ(boostCards, r.boosts ? 6 : 0);
        EXPECT_EQ(DealtToBoard(a), r.board);
        EXPECT_EQ(a.CardsLeftInDeck() + Hand().GetCount(), r.deck - r.board);
        EXPECT_EQ(ConservationFault(), "");
    }
    // The long-lived holder the screen carries does not replace the first one.
    EXPECT_EQ(GameControl::Instance(), control_);
}

TEST_F(GameScreenTest, TheStartingHandDealsAtLeastOneAndStopsAtTheDeckEnd) {
    StartGame();
    GameArbiter& a = Arbiter();
    TrimDeckTo(2);
    const int hand = Hand().GetCount();
    // Seven are asked for but two are left. The deal stops there and returns the next index, which
    // now equals the deck size.
    EXPECT_EQ(a.CreateStartingHand(7, a.DealIndex), a.DeckSize());
    Settle();
    EXPECT_EQ(Hand().GetCount(), hand + 2);
    LogCapture log;
    a.DrawCard();
    EXPECT_TRUE(log.Contains("Deck is Empty, Can't Draw Anymore!"));
    EXPECT_EQ(Hand().GetCount(), hand + 2);
    // Three past the end would count as -3 cards left; the label must show 0 instead.
    a.DealIndex = a.DeckSize() + 3;
    a.RefreshDeckCountGUI();
    EXPECT_EQ(Find("DeckCountText")->GetComponent<Label>()->Text(), "0");

    StartGame();
    const int before = Hand().GetCount();
    // A hand of 0 still deals one card, so the game cannot start with nothing added to the hand.
    Arbiter().CreateStartingHand(0, Arbiter().DealIndex);
    EXPECT_EQ(Hand().GetCount(), before + 1);
}

TEST_F(GameScreenTest, WithMessyPilesOffCardsNeverTurnAsTheyMove) {
    settings_.SetInt("Messy Piles", 0);
    StartGame();
    for (const FlipCard* c : Arbiter().Cards) {
        // Only cards that belong to a pile are held to a rotation of exactly 0.
        if (c->ParentPile()) {
            EXPECT_EQ(c->GetNode().Rect().LocalRotation(), 0.0f);
        }
    }
    settings_.SetInt("Messy Piles", 1);
    StartGame();
    int turned = 0;
    for (const FlipCard* c : Arbiter().Cards) turned += c->GetNode().Rect().LocalRotation() != 0.0f ? 1 : 0;
    // Asks for one turned card at least, not for every card, as a card may also lie straight.
    EXPECT_GT(turned, 0);
}

TEST_F(GameScreenTest, TheBannerDescribesTheChosenCard) {
    StartGame(M::Boost);
    GameArbiter& a = Arbiter();
    // The expected colours come from the theme in use, so the texts below hold whichever theme is
    // active.
    const TableTheme theme = TableTheme::Current();
    const std::string accent = HexRGBA(theme.UIAccentColor), special = HexRGBA(theme.CardSpecialColor);
    const struct {
        int number;
        BoostType boost;
        std::string banner;
    } rows[] = {
        {7, BoostType::None, "Beats any pile card lower than 7."},
        {2, BoostType::None, "<color=#" + accent + ">Scout: </color>The lowest card of all, yet it beats an Ace."},
        {13, BoostType::None, "<color=#" + accent + ">King: </color>Beats any pile card lower than 13."},
        {10, BoostType::Guardian,
         "<color=#" + special + ">Guardian</color> (10): +2 to your chain whenever it is part of a banked run."},
    };
    for (const auto& r : rows) {
        FlipCard& card = *Hand().Cards.front();
        // The first hand card is rewritten for each row. It must be deselected again at the row's
        // end, or the next tap would deselect it instead of choosing it.
        SetCard(card, r.number, r.boost);
        TapCard(card);
        EXPECT_EQ(a.BannerText(), r.banner);
        TapCard(card);  // deselect
        EXPECT_EQ(a.BannerText(), "");
    }
    // The same cards again in another look, then in another language.
    FlipCard& card = *Hand().Cards.front();
    ThemeManager* themes = ThemeManager::Instance();
    ASSERT_NE(themes, nullptr);
    ASSERT_EQ(themes->ApplyTheme(5), 5);
    const std::string accent5 = HexRGBA(TableTheme::Current().UIAccentColor);
    // If both themes shared an accent, the next check could not tell a fresh banner from one with
    // the old colour.
    ASSERT_NE(accent5, accent);
    SetCard(card, 13);
    TapCard(card);
    EXPECT_EQ(a.BannerText(), "<color=#" + accent5 + ">King: </color>Beats any pile card lower than 13.");
    TapCard(card);
    ASSERT_TRUE(localization_.SetLanguage("de"));
    SetCard(card, 7);
    TapCard(card);
    EXPECT_EQ(a.BannerText(), "Schlägt jede Stapelkarte unter 7.");
    TapCard(card);
    ASSERT_TRUE(localization_.SetLanguage("en"));
    // A face-down board card says nothing.
    FlipCard& top = *BoardPile(8).GetTopCard();
    // A tap on a hidden card must not give its number away through the banner.
    top.SetIsFlipped(false);
    top.SetAppearance();
    TapCard(top);
    EXPECT_EQ(a.BannerText(), "");
}

}  // namespace
}  // namespace torvane::testing
