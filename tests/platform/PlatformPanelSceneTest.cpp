// The panel that stands in for the store's overlay: its pages, its figures,
// the keyboard and the back key.
#include <gtest/gtest.h>

#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "platform/PlatformPanel.h"
#include "platform/support/PlatformWorld.h"

namespace torvane::testing {
namespace {

using A = Platform::Achievement;

// The least a platform needs to be the current instance. It overrides nothing else, so the tests
// set its entries and counters by hand.
class Figures : public Platform {
protected:
    void Created() override { ClaimInstance(); }
};

// Gives "(missing)" for a null node as well as for a node without a label, so a wrong lookup shows
// up as a readable mismatch and not as a crash.
std::string TextOf(Node* n) {
    const Label* l = n ? n->GetComponent<Label>() : nullptr;
    return l ? l->Text() : "(missing)";
}

struct PanelWorld {
    PlatformWorld w;
    Figures* platform = nullptr;
    EventSystem* events = nullptr;
    PanelWorld() {
        // Must exist before a panel opens, since opening one selects a tab in it and the keys move
        // that selection.
        events = &w.GetWorld().SceneRoot().AddComponent<EventSystem>();
        platform = &w.MakePlatform<Figures>([](auto&) {});
    }
    PlatformPanel* Open(PlatformPanel::Tab tab) {
        // The panel gets a function that collects the figures, not a copy of them. The lambda
        // copies the platform pointer, so it depends on the platform staying alive but not on this
        // struct.
        return PlatformPanel::Open(w.GetWorld(), [p = platform] { return PlatformPanel::Collect(*p, nullptr); }, tab);
    }
    // A full press and release, then one frame for the panel to react before the test looks at it.
    void Key(torvane::Key k) {
        w.GetWorld().Dispatch({InputEvent::Type::KeyDown, {}, k});
        w.GetWorld().Dispatch({InputEvent::Type::KeyUp, {}, k});
        w.Frames(1);
    }
    // Searched for afresh at each call, because changing page or closing the panel can replace or
    // remove the node. Null when no panel is open.
    Node* Body() { return w.GetWorld().PersistentRoot().FindDescendant("Body"); }
};

TEST(PlatformPanel, LockedAchievementsAreGreyedWithTheirDescriptionsAndUnlockedOnesCounted) {
    PanelWorld p;
    // Set before the panel opens, so the first page already counts it: one of eighteen.
    p.platform->Entry(A::ACH_ROLL_THE_DICE).m_bAchieved = true;
    p.Open(PlatformPanel::Tab::Achievements);
    p.w.Frames(1);
    Node* body = p.Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(TextOf(body->Find("Summary")), "1 of 18 unlocked");
    // Rows are named after the achievement's enum value: 15 is ACH_ROLL_THE_DICE, 0 is
    // ACH_CLEAR_8_STACKS.
    Node* dice = body->Find("Achievement15");
    Node* clear = body->Find("Achievement0");
    ASSERT_TRUE(dice && clear);
    EXPECT_EQ(TextOf(dice->Find("Name")), "Fortune's Roll");
    EXPECT_EQ(TextOf(clear->Find("Name")), "Eight Piles Fall");
    EXPECT_EQ(TextOf(clear->Find("Description")), "Win a game by clearing all eight piles.");
    const Color locked = clear->Find("Name")->GetComponent<Label>()->GetColor();
    const Color unlocked = dice->Find("Name")->GetComponent<Label>()->GetColor();
    // Only the difference is checked, so the colours themselves can be changed freely.
    EXPECT_NE(locked, unlocked);
    EXPECT_EQ(clear->Find("Icon")->GetComponent<Image>()->Sprite(), "icons/padlock");
    EXPECT_EQ(dice->Find("Icon")->GetComponent<Image>()->Sprite(), "icons/trophy");
}

// Found by the monkey: a closed panel must stop listening for resizes.
TEST(PlatformPanel, AClosedPanelIsNotRebuiltWhenTheWindowResizes) {
    PanelWorld p;
    // Other parts of the world may listen too, so the test compares with this starting count and
    // not with zero.
    const std::size_t listeners = p.w.GetWorld().ScreenResized.Count();
    PlatformPanel* panel = p.Open(PlatformPanel::Tab::Statistics);
    ASSERT_NE(panel, nullptr);
    p.w.Frames(1);
    // Shows that an open panel does listen. Without this the equal count after closing would prove
    // nothing.
    EXPECT_GT(p.w.GetWorld().ScreenResized.Count(), listeners);
    panel->Close();
    p.w.Frames(2);
    EXPECT_EQ(PlatformPanel::Current(p.w.GetWorld()), nullptr);
    EXPECT_EQ(p.w.GetWorld().ScreenResized.Count(), listeners);
    // A listener left behind would build the page again here, and Body() would find it.
    p.w.GetWorld().SetScreenSize({1024, 768});
    p.w.Frames(1);
    EXPECT_EQ(p.Body(), nullptr);
}

TEST(PlatformPanel, TheKeyboardMovesBetweenPagesAndTheBackKeyCloses) {
    PanelWorld p;
    p.platform->GamesPlayed = 12;
    p.platform->ScoutedAce = 1;
    PlatformPanel* panel = p.Open(PlatformPanel::Tab::Achievements);
    p.w.Frames(1);
    // Opening the panel must select a tab by itself, or the arrow keys would have nothing to move
    // from.
    ASSERT_NE(p.events->Selected(), nullptr);
    EXPECT_EQ(p.events->Selected()->GetNode().Name(), "AchievementsTab");
    p.Key(Key::Right);
    EXPECT_EQ(p.events->Selected()->GetNode().Name(), "StatisticsTab");
    // Right moves the selection alone; the page changes when Enter presses the selected tab.
    p.Key(Key::Enter);
    EXPECT_EQ(panel->Shown(), PlatformPanel::Tab::Statistics);
    Node* body = p.Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(TextOf(body->FindDescendant("Stat2")->Find("Label")), "Games finished");
    EXPECT_EQ(TextOf(body->FindDescendant("Stat2")->Find("Value")), "12");
    // ScoutedAce is stored as a number but used as a flag, so 1 is shown as "Yes", unlike the
    // plain count of 12 above.
    EXPECT_EQ(TextOf(body->FindDescendant("Stat7")->Find("Value")), "Yes");
    p.Key(Key::Back);
    p.w.Frames(1);
    EXPECT_EQ(PlatformPanel::Current(p.w.GetWorld()), nullptr);
}

TEST(PlatformPanel, EachModesBoardShowsThePlayersBestBesideIt) {
    PanelWorld p;
    p.platform->ScoreZen = 77;
    PlatformPanel* panel = p.Open(PlatformPanel::Tab::Leaderboards);
    p.w.Frames(1);
    // The first board shown is not Zen's, so the 77 must not appear on it.
    EXPECT_EQ(TextOf(p.Body()->Find("Best")), "Your best: 0");
    EXPECT_NE(p.Body()->Find("NoRuns"), nullptr);
    // Zen is the fourth board, as the menu lists the modes.
    panel->ShowBoard(3);
    p.w.Frames(1);
    EXPECT_EQ(TextOf(p.Body()->Find("Best")), "Your best: 77");
    // The best of 77 also fills the board's first row, where the board without a score had the
    // NoRuns node.
    EXPECT_EQ(TextOf(p.Body()->Find("Run0")->Find("Score")), "77");
    EXPECT_EQ(TextOf(p.Body()->FindDescendant("Board3Label")), "Zen Mode");
}

}  // namespace
}  // namespace torvane::testing
