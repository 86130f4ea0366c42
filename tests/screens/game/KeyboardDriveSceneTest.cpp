// The game screen driven as a player's tools drive it: keys only for a whole
// Hardcore turn, and the pointer resting on an element for its tooltip.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Driver.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

class KeyboardDriveTest : public GameScreenTest {
protected:
    void Line(const std::string& line) {
        std::string error;
        ASSERT_TRUE(driver_.Execute(line, error)) << line << ": " << error;
    }
    // The name of the element the dump calls focused, or "".
    std::string Focused() {
        const nlohmann::json dump = driver_.Dump();
        for (const auto& e : dump["elements"])
            if (e["focused"] == true) return e["name"];
        return {};
    }
    static bool Named(const std::vector<FlipCard*>& cards, const std::string& name) {
        for (const FlipCard* c : cards)
            if (c->GetNode().Name() == name) return true;
        return false;
    }
    std::vector<FlipCard*> BoardTops() const {
        std::vector<FlipCard*> out;
        for (Pile* p : Arbiter().Piles)
            if (FlipCard* top = p->GetTopCard()) out.push_back(top);
        return out;
    }

    HeadlessSurface surface_;
    std::ostringstream out_, err_;
    Driver driver_{world_, surface_, out_, err_};
};

TEST_F(KeyboardDriveTest, AWholeHardcoreTurnIsPlayedWithKeysOnly) {
    StartGame(GameControl::GameMode::Hardcore);
    for (FlipCard* c : Hand().Cards) SetCard(*c, 13);
    for (Pile* p : Arbiter().Piles)
        for (FlipCard* c : p->Cards) SetCard(*c, 5);
    const std::vector<FlipCard*> hand(Hand().Cards.begin(), Hand().Cards.end());

    for (int i = 0; i < 30 && !Named(hand, Focused()); ++i) Line("key Tab");
    ASSERT_TRUE(Named(hand, Focused())) << "Tab never reached the hand";
    Line("key Return");
    ASSERT_NE(Arbiter().HandSelected, nullptr);
    for (int i = 0; i < 6 && !Named(BoardTops(), Focused()); ++i) Line("key Up");
    ASSERT_TRUE(Named(BoardTops(), Focused())) << "Up never reached a pile";
    // A pile deep enough to push on against (a last card would complete it).
    auto focusedPileCount = [this] {
        for (Pile* p : Arbiter().Piles)
            if (p->GetTopCard() && p->GetTopCard()->GetNode().Name() == Focused()) return p->GetCount();
        return 0;
    };
    for (int i = 0; i < 12 && focusedPileCount() < 3; ++i) Line(i < 6 ? "key Right" : "key Left");
    ASSERT_GE(focusedPileCount(), 3);
    Line("key Return");
    Line("settle");
    ASSERT_EQ(driver_.Dump()["gameState"], "PushOrStop");

    // Push on once by keys, then cash in.
    for (int i = 0; i < 30 && Focused() != "PushButton"; ++i) Line("key Tab");
    ASSERT_EQ(Focused(), "PushButton");
    Line("key Space");
    Line("settle");
    ASSERT_EQ(driver_.Dump()["gameState"], "PushOrStop") << "13 beats the next 5 too";
    for (int i = 0; i < 30 && Focused() != "CashInButton"; ++i) Line("key Tab");
    ASSERT_EQ(Focused(), "CashInButton");
    Line("key Return");
    Line("settle");
    const auto dump = driver_.Dump();
    EXPECT_EQ(dump["gameState"], "WaitingForPlayer");
    // A run of two at a chain of 1 banks 2 x 3 = 6.
    EXPECT_EQ(dump["points"], 6);

    // Escape opens the pause menu and the keys reach its buttons; Escape closes it.
    Line("key Escape");
    Line("settle");
    EXPECT_EQ(Focused(), "Resume");
    Line("key Escape");
    Line("settle");
    EXPECT_EQ(driver_.Dump()["gameState"], "WaitingForPlayer");
}

TEST_F(KeyboardDriveTest, HoverShowsTheTooltipOfWhatThePointerRestsOn) {
    StartGame();
    EXPECT_TRUE(driver_.Dump()["tooltip"].is_null());
    const auto c = Find("DiceSlot")->Rect().WorldCorners();
    const Vec2 centre = (c[0] + c[2]) * 0.5f;
    const Vec2 screen = world_.ScreenSize();
    Line("hover " + std::to_string(static_cast<int>(centre.x)) + " " +
         std::to_string(static_cast<int>(screen.y - centre.y)));
    EXPECT_EQ(driver_.Dump()["tooltip"], localization_.Get("Tooltip/Die"));
    Line("hover 2 2");
    EXPECT_TRUE(driver_.Dump()["tooltip"].is_null());
}

}  // namespace
}  // namespace torvane::testing
