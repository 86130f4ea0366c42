// The game screen in every shape a window takes, resized while it plays; the
// back key's order; the whole game by keyboard; the tooltips.
#include <gtest/gtest.h>

#include "app/GameSceneBuilder.h"
#include "engine/scene/Button.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "scene/PauseMenu.h"
#include "scene/TooltipWindow.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

// Plays the real game screen at many window sizes and through raw input events, checking that
// cards stay reachable and that focus, menus and tooltips follow the input. The fixture's helpers
// send key and pointer events into the world, and the layout check returns a text naming the first
// fault found, or an empty string when there is none. Tests compare that text with the empty
// string, so a failure prints the offending card.
class ScreenLayoutTest : public GameScreenTest {
protected:
    EventSystem& Events() { return *EventSystem::Of(world_); }
    // The parameter type is qualified because the method's own name hides it inside the class.
    // Callers can still write Key::Back, since a name before :: is looked up as a type or
    // namespace only. Press and release are both sent, so no key stays held between calls.
    void Key(torvane::Key k) {
        InputEvent e;
        e.type = InputEvent::Type::KeyDown;
        e.key = k;
        world_.Dispatch(e);
        InputEvent up = e;
        up.type = InputEvent::Type::KeyUp;
        world_.Dispatch(up);
    }
    void Hover(Vec2 at) {
        InputEvent e;
        e.type = InputEvent::Type::PointerMove;
        e.position = at;
        world_.Dispatch(e);
    }
    // The mean of the four corners: a 100 by 60 rectangle at the origin gives (50, 30).
    static Vec2 Centre(const Node& n) {
        const auto c = n.Rect().WorldCorners();
        return (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    }
    // Every card a player may choose lies inside the window, and a tap at its
    // centre reaches it.
    std::string PlayableFault() {
        // Only hand cards and pile tops are tested for reach, as buried cards cannot be chosen.
        // The overlap test further down does take in every board card.
        const Vec2 screen = world_.ScreenSize();
        std::vector<FlipCard*> cards(Hand().Cards.begin(), Hand().Cards.end());
        for (Pile* p : Arbiter().Piles)
            if (FlipCard* top = p->GetTopCard()) cards.push_back(top);
        for (FlipCard* card : cards) {
            // Half a unit of slack keeps rounding in the layout from counting as a fault.
            for (const Vec2& c : card->GetNode().Rect().WorldCorners())
                if (c.x < -0.5f || c.y < -0.5f || c.x > screen.x + 0.5f || c.y > screen.y + 0.5f)
                    return card->GetNode().Name() + " leaves the window";
            // Dereferences the component directly, so each card gathered above must carry a
            // Button.
            if (!Events().Reachable(*card->GetNode().GetComponent<Button>()))
                return card->GetNode().Name() + " cannot be tapped";
        }
        // The board stays clear of the hand.
        auto box = [](const FlipCard& c) {
            // Corners 0 and 2 are taken as the lowest and highest points, which holds for upright
            // cards only.
            const auto k = c.GetNode().Rect().WorldCorners();
            return Rect{k[0].x, k[0].y, k[2].x - k[0].x, k[2].y - k[0].y};
        };
        for (const FlipCard* h : Hand().Cards)
            for (const Pile* p : Arbiter().Piles)
                for (const FlipCard* b : p->Cards) {
                    const Rect x = box(*h), y = box(*b);
                    // Strict comparisons: cards that merely share an edge do not overlap.
                    if (x.x < y.x + y.w && y.x < x.x + x.w && x.y < y.y + y.h && y.y < x.y + x.h)
                        return b->GetNode().Name() + " on the board overlaps " + h->GetNode().Name() + " in the hand";
                }
        return {};
    }
    Vec2 GridCell() {
        return Find("BoardGrid")->GetComponent<GridLayoutGroup>()->CellSize();
    }
};

TEST_F(ScreenLayoutTest, EachScreenShapeTakesItsLayout) {
    struct Case {
        Vec2 screen;
        Vec2 cell;
    };
    for (const Case& c : {Case{{1920, 1080}, {140, 160}}, Case{{768, 1024}, {327, 400}}, Case{{1080, 1920}, {330, 400}}}) {
        // Set before the game starts, so each shape is met by a fresh game; changes during play
        // are tested separately.
        world_.SetScreenSize(c.screen);
        StartGame();
        EXPECT_EQ(GridCell(), c.cell) << c.screen.x << "x" << c.screen.y;
        EXPECT_EQ(PlayableFault(), "") << c.screen.x << "x" << c.screen.y;
    }
}

TEST_F(ScreenLayoutTest, AResizeMidCompareKeepsEveryCardOnScreenAndPlayable) {
    StartGame();
    // A 14 against a 3 is a sure win, so the comparison has a known course while the window
    // changes.
    SetCard(*Hand().Cards.front(), 14);
    Pile& pile = BoardPile(1);
    SetCard(*pile.GetTopCard(), 3);
    TapCard(*Hand().Cards.front());
    TapCard(*pile.GetTopCard());
    ASSERT_EQ(State(), GameState::Comparing);
    // Mixes wide, tall, nearly square and square windows, from 360 units on the short side up to
    // 3840 on the long one. Only the first change lands in the middle of the comparison, because
    // Settle then lets it run out; the rest resize what follows.
    for (Vec2 size : {Vec2{576, 1024}, Vec2{1280, 720}, Vec2{640, 360}, Vec2{360, 640}, Vec2{3840, 2160},
                      Vec2{900, 1000}, Vec2{1000, 1000}}) {
        world_.SetScreenSize(size);
        Frames(2);
        Settle();
        EXPECT_EQ(PlayableFault(), "") << size.x << "x" << size.y;
    }
    EXPECT_EQ(ConservationFault(), "");
}

TEST_F(ScreenLayoutTest, TheBackKeyClosesTheHelpFirstThenTogglesThePauseMenu) {
    StartGame();
    PauseMenu& menu = *Find("PauseMenu")->GetComponent<PauseMenu>();
    Manager().ShowHowToPlayScreen();
    ASSERT_TRUE(Manager().HowToPlayShowing());
    Key(Key::Back);
    EXPECT_FALSE(Manager().HowToPlayShowing());
    EXPECT_FALSE(menu.Open());
    // With the help gone, the same key now reaches the menu.
    Key(Key::Back);
    EXPECT_TRUE(menu.Open());
    Key(Key::Back);
    // Opening is checked at once, but closing is given twenty frames before the menu is expected
    // to be shut.
    Frames(20);
    EXPECT_FALSE(menu.Open());
}

TEST_F(ScreenLayoutTest, ThePauseMenuOffersHelpAndKeepsTheButtonLastChosen) {
    StartGame();
    PauseMenu& menu = *Find("PauseMenu")->GetComponent<PauseMenu>();
    Key(Key::Back);
    Frames(2);
    ASSERT_TRUE(menu.Open());
    EXPECT_FALSE(Find("LeaderboardButton")->ActiveSelf()) << "no platform, no leaderboards";
    ASSERT_NE(Events().Selected(), nullptr);
    EXPECT_EQ(Events().Selected()->GetNode().Name(), "Resume");
    Key(Key::Down);
    ASSERT_EQ(Events().Selected()->GetNode().Name(), "HelpButton");
    Key(Key::Enter);
    Frames(20);
    EXPECT_TRUE(Manager().HowToPlayShowing());
    EXPECT_FALSE(menu.Open());
    // The first press closes the help and the second opens the menu again.
    Key(Key::Back);
    Key(Key::Back);
    Frames(2);
    ASSERT_TRUE(menu.Open());
    // The focus returns to the help button and not to Resume, where it stood on the first opening.
    EXPECT_EQ(Events().Selected()->GetNode().Name(), "HelpButton");
}

TEST_F(ScreenLayoutTest, AWholeTurnIsPlayedWithKeysAndTheFocusShows) {
    StartGame(GameControl::GameMode::Hardcore);
    // Every hand card beats every pile top, so the turn is won whichever cards the focus happens
    // to reach.
    for (FlipCard* c : Hand().Cards) SetCard(*c, 14);
    for (Pile* p : Arbiter().Piles)
        if (FlipCard* top = p->GetTopCard()) SetCard(*top, 3);
    // Null both when nothing is selected and when the selected button is not a card, so the loops
    // below can step past ordinary buttons.
    auto focusedCard = [this]() -> FlipCard* {
        Button* b = Events().Selected();
        return b ? b->GetNode().GetComponent<FlipCard>() : nullptr;
    };
    // Tab reaches a hand card; the deck's and the discards' never take the focus.
    for (int i = 0; i < 40 && !(focusedCard() && focusedCard()->ParentPile() == &Hand()); ++i) {
        Key(Key::Tab);
        if (FlipCard* c = focusedCard()) {
            ASSERT_NE(c->ParentPile(), nullptr);
            // In the hand any card may take the focus; elsewhere only the top of its pile may.
            ASSERT_TRUE(c->ParentPile()->IsHand() || c->ParentPile()->GetTopCard() == c);
        }
    }
    ASSERT_NE(focusedCard(), nullptr);
    EXPECT_TRUE(Events().FocusVisible());
    DrawList list;
    world_.Draw(list);
    int ring = 0;
    // The ring's draw items are recognised by having the event system as their source.
    for (const DrawItem& item : list.Items()) ring += item.source == &Events() ? 1 : 0;
    EXPECT_EQ(ring, 12) << "three bands of four edges";

    Key(Key::Enter);
    ASSERT_NE(Arbiter().HandSelected, nullptr);
    // Each search loop has a fixed number of presses, so a focus that never arrives fails the
    // check after it and does not hang the test.
    for (int i = 0; i < 6 && !(focusedCard() && focusedCard()->ParentPile()->IsBoard()); ++i) Key(Key::Up);
    ASSERT_NE(focusedCard(), nullptr);
    ASSERT_TRUE(focusedCard()->ParentPile()->IsBoard());
    Key(Key::Enter);
    Settle();
    ASSERT_EQ(State(), GameState::PushOrStop);
    for (int i = 0; i < 40 && !(Events().Selected() && Events().Selected()->GetNode().Name() == "CashInButton"); ++i)
        Key(Key::Tab);
    ASSERT_EQ(Events().Selected()->GetNode().Name(), "CashInButton");
    Key(Key::Space);
    Settle();
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
    // One win at chain 1 banks 1 x 2 x 1 = 2.
    EXPECT_EQ(Arbiter().Points, 2);

    // A tap hides the ring again.
    TapCard(*Hand().Cards.front());
    EXPECT_FALSE(Events().FocusVisible());
}

TEST_F(ScreenLayoutTest, TooltipsExplainWhatThePointerRestsOnAndStayInView) {
    StartGame();
    for (const char* name : {"ChainIcon", "DeckCountPip", "DiceSlot"}) {
        Node& n = *Find(name);
        Hover(Centre(n));
        Frames(2);
        const std::string* shown = TooltipWindow::Shown();
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_FALSE(shown->empty()) << name;
        const auto c = Find("TooltipWindow")->Rect().WorldCorners();
        const Vec2 screen = world_.ScreenSize();
        EXPECT_GE(c[0].x, -0.5f) << name;
        EXPECT_GE(c[0].y, -0.5f) << name;
        EXPECT_LE(c[2].x, screen.x + 0.5f) << name;
        EXPECT_LE(c[2].y, screen.y + 0.5f) << name;
    }
    // The die's slot is the last name in the loop, so its text is still the one showing.
    EXPECT_EQ(*TooltipWindow::Shown(), localization_.Get("Tooltip/Die"));
    // Near the corner the pointer rests on nothing with a tooltip, and a null result means none is
    // shown.
    Hover({1, 1});
    EXPECT_EQ(TooltipWindow::Shown(), nullptr);
}

}  // namespace
}  // namespace torvane::testing
