/*
 * Builds the collection panel in a menu world and checks it through the scene nodes a player would
 * see. The tests write ownership straight into the currency manager, call Refresh, and then read
 * frames, names, icons and outlines back from the entries. Pressing an entry is tested from both
 * sides: a locked one must leave theme and save untouched, an owned one must change both.
 */
#include <gtest/gtest.h>

#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "fx/Scaler.h"
#include "menu/CollectionPanel.h"
#include "menu/CustomizeButton.h"
#include "menu/support/MenuWorld.h"

namespace torvane {
namespace {
using testing::MenuWorld;

// Holds the world and the panel built inside it. The panel pointer refers into the world's scene,
// so it is good only as long as w lives.
struct Collection {
    MenuWorld w;
    CollectionPanel* panel = nullptr;
    Collection() {
        panel = &BuildCollectionPanel(w.GetWorld().SceneRoot().CreateChild("Canvas"));
        w.Step();
    }
    // The id must belong to an entry that has a name label, because the lookups are used without a
    // null check.
    std::string Name(int id) {
        Node* n = panel->Entry(id)->GetNode().Find("NamePanel/NameText");
        return n->GetComponent<Label>()->Text();
    }
    std::string Frame(int id) { return panel->Entry(id)->GetNode().GetComponent<Image>()->Sprite(); }
    // Collects the id of each selected entry in panel order, so a test can show that one entry is
    // outlined and no other.
    std::vector<int> Outlined() {
        std::vector<int> ids;
        for (CustomizeButton* b : panel->Entries())
            if (b->IsSelected()) ids.push_back(b->ItemID());
        return ids;
    }
};

TEST(Collection, EntriesShowLockedOwnedAndActiveLooks) {
    Collection c;
    ASSERT_EQ(c.panel->Entries().size(), 17u);
    c.w.Currency->PatternCollection[3] = 1;
    c.w.Currency->ScrollCollection[3] = 1;
    c.w.Currency->ActivePattern = 3;
    // The collection was written directly, so the unlocked count is worked out again before
    // Refresh draws the text that quotes it.
    c.w.Currency->CalculateUnlockedThemes();
    c.panel->Refresh();
    // Locked: the door, the page number, no portrait.
    EXPECT_EQ(c.Frame(5), "Portraits/Thumbnails/Locked_Door_Thumb");
    EXPECT_EQ(c.Name(5), "Page 6");
    EXPECT_FALSE(c.panel->Entry(5)->GetNode().Find("Portrait")->ActiveSelf());
    // Owned: silver frame, its name and card back; the scroll icon once its scroll is found.
    EXPECT_EQ(c.Frame(3), "Cross9SliceSilver");
    EXPECT_EQ(c.Name(3), "Amber Dawn");
    EXPECT_EQ(c.panel->Entry(3)->GetNode().Find("CardBack")->GetComponent<Image>()->Sprite(), "CardBacks/CardBack_4");
    EXPECT_TRUE(c.panel->Entry(3)->GetNode().Find("ScrollIcon")->ActiveSelf());
    EXPECT_FALSE(c.panel->Entry(4)->GetNode().Find("ScrollIcon")->ActiveSelf());
    // The bonus theme is always owned.
    EXPECT_EQ(c.Frame(16), "Cross9SliceSilver");
    // The saved theme is the active one: applied and outlined alone.
    EXPECT_EQ(c.w.Themes->ThemeID, 3);
    EXPECT_EQ(c.Outlined(), std::vector<int>{3});
    const std::string info = c.w.GetWorld().SceneRoot().FindDescendant("CollectionInfoText")->GetComponent<Label>()->Text();
    // Only page 3 was granted above, yet the line counts 2: one page was already counted as owned.
    // The total of 16 is one less than the 17 entries.
    EXPECT_EQ(info, "Amber Dawn - 2 of 16 pages found");
}

TEST(Collection, PressingAnOwnedEntryAppliesAndSavesItALockedOneOnlyShakes) {
    Collection c;
    c.w.Currency->PatternCollection[2] = 1;
    c.panel->Refresh();
    ASSERT_EQ(c.Outlined(), std::vector<int>{0});

    c.panel->Entry(7)->HandleCustomize();
    EXPECT_EQ(c.w.Themes->ThemeID, 0);
    EXPECT_EQ(c.w.Currency->ActivePattern, 0);
    // Checked before the owned entry is pressed, because that press writes the save file.
    EXPECT_FALSE(SaveLoadManager::SaveFileExists(0));
    // The shake is an animation, so it needs some steps before the card's scale rises above 1.
    c.w.Step(10);
    EXPECT_GT(c.panel->Entry(7)->GetNode().Find("CardBack")->Rect().LocalScale().x, 1.0f) << "the locked card shakes";

    c.panel->Entry(2)->HandleCustomize();
    EXPECT_EQ(c.w.Themes->ThemeID, 2);
    EXPECT_EQ(c.w.Currency->ActivePattern, 2);
    EXPECT_EQ(c.Outlined(), std::vector<int>{2});
    EXPECT_TRUE(SaveLoadManager::SaveFileExists(0));
}

}  // namespace
}  // namespace torvane
