/*
 * Checks that a label turns tagged text into coloured runs, lays them out as pieces in a box,
 * picks a font size and draws the result. The first tests call the static steps directly:
 * ParseRichText feeds LayoutRuns with a fixed measurer, so expected positions are plain
 * arithmetic. The later ones use a label on a node in a world, where text, rectangle and measurer
 * change between reads and the next read has to follow. Layout positions run y-down from the box's
 * top-left corner, world points y-up.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextMeasurer.h"
#include "engine/scene/World.h"

namespace torvane {
namespace {

using testing::ExpectNear;
using Run = Label::Run;
using Runs = std::vector<Run>;

// Runs are compared with exact equality, which works here because the channel bytes 00 and FF
// become exactly 0 and 1.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

struct RichCase {
    const char* text;
    Runs expected;
};

TEST(LabelRichText, ParsesColourTagsAndShowsMalformedOnesAsText) {
    // A closing tag pairs with the nearest open one. In the nested row, closing blue returns to
    // red instead of to no colour; in the row with two openings and one close, the close belongs
    // to green, so the red opening is left over as text in front of a.
    const RichCase cases[] = {
        {"", {}},
        {"plain", {{"plain", std::nullopt}}},
        {"a<color=#FF0000FF>b</color>c", {{"a", std::nullopt}, {"b", kRed}, {"c", std::nullopt}}},
        {"<color=#00FF00>six digits</color>", {{"six digits", kGreen}}},
        {"<color=#ff000080>half</color>", {{"half", Color::Hex(0xFF000080)}}},
        {"<color=#FF0000FF>r<color=#0000FFFF>b</color>r</color>", {{"r", kRed}, {"b", kBlue}, {"r", kRed}}},
        {"<color=#FF0000FF>é</color>", {{"é", kRed}}},
        {"<color=#FF0000FF></color>x", {{"x", std::nullopt}}},
        // Malformed, unclosed and stray tags are text, and never take colour from elsewhere.
        {"<color=#FF0000FF>never closed", {{"<color=#FF0000FF>never closed", std::nullopt}}},
        {"stray</color>", {{"stray</color>", std::nullopt}}},
        {"<color=#GG0000FF>x</color>", {{"<color=#GG0000FF>x</color>", std::nullopt}}},
        {"<color=#FFF>x</color>", {{"<color=#FFF>x</color>", std::nullopt}}},
        {"<color=red>x</color>", {{"<color=red>x</color>", std::nullopt}}},
        {"<color=#FF0000FF x", {{"<color=#FF0000FF x", std::nullopt}}},
        {"<b>bold</b> 1 < 2", {{"<b>bold</b> 1 < 2", std::nullopt}}},
        {"<color=#FF0000FF>a<color=#00FF00FF>b</color>",
         {{"<color=#FF0000FF>a", std::nullopt}, {"b", kGreen}}},
        {"<color=#00FF00FF>g</color></color>", {{"g", kGreen}, {"</color>", std::nullopt}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Label::ParseRichText(c.text), c.expected) << c.text;
}

// With the approximate measurer a size-10 character is 5 wide and a line 12 high.
Label::TextLayout Lay(std::string_view text, Vec2 box, bool wrap = true,
                      Label::Alignment a = Label::Alignment::UpperLeft) {
    return Label::LayoutRuns(Label::ParseRichText(text), box, 10, ApproxTextMeasurer::Shared(), false, wrap,
                             1, a);
}

std::vector<std::string> Texts(const Label::TextLayout& l) {
    std::vector<std::string> out;
    for (const auto& p : l.pieces) out.push_back(p.text);
    return out;
}

TEST(LabelLayout, WrapsAtWordsAndKeepsLongWordsWhole) {
    // Seven characters take 35 of the 40 units; the space and ccc would make it 55. The space at
    // the break belongs to neither line.
    auto l = Lay("aaa bbb ccc", {40, 100});
    EXPECT_EQ(Texts(l), (std::vector<std::string>{"aaa bbb", "ccc"}));
    EXPECT_EQ(l.lineCount, 2);
    EXPECT_FLOAT_EQ(l.pieces[1].box.y, 12);
    EXPECT_TRUE(l.fits);

    l = Lay("a verylongword b", {30, 100});
    EXPECT_EQ(Texts(l), (std::vector<std::string>{"a", "verylongword", "b"}));
    EXPECT_FALSE(l.fits);  // the long word overflows its line

    l = Lay("ab\ncd  ef", {1000, 100}, false);
    EXPECT_EQ(Texts(l), (std::vector<std::string>{"ab", "cd  ef"}));  // spaces inside a line are kept

    // A word split across colour runs never breaks at the colour change.
    l = Lay("xx ab<color=#FF0000FF>cd</color>", {25, 100});
    ASSERT_EQ(l.pieces.size(), 3u);
    EXPECT_EQ(l.pieces[1].text, "ab");
    EXPECT_EQ(l.pieces[1].line, 1);
    EXPECT_EQ(l.pieces[2].text, "cd");
    EXPECT_EQ(l.pieces[2].line, 1);
    EXPECT_FLOAT_EQ(l.pieces[2].box.x, 10);
    EXPECT_EQ(l.pieces[2].color, kRed);
}

TEST(LabelLayout, AlignsTheBlockInNinePositions) {
    struct Case {
        Label::Alignment a;
        Vec2 topLeft;
    };
    // "ab" is 10 x 12 in a 100 x 100 box.
    const Case cases[] = {
        {Label::Alignment::UpperLeft, {0, 0}},      {Label::Alignment::UpperRight, {90, 0}},
        {Label::Alignment::MiddleCenter, {45, 44}}, {Label::Alignment::MiddleLeft, {0, 44}},
        {Label::Alignment::LowerCenter, {45, 88}},  {Label::Alignment::LowerRight, {90, 88}},
    };
    for (const auto& c : cases) {
        const auto l = Lay("ab", {100, 100}, true, c.a);
        ASSERT_EQ(l.pieces.size(), 1u);
        ExpectNear({l.pieces[0].box.x, l.pieces[0].box.y}, c.topLeft);
    }
}

struct LabelInWorld : ::testing::Test {
    World world;
    // node and label refer into world, so world has to be declared first: members are built in
    // this order.
    Node& node = world.SceneRoot().CreateChild("Text");
    Label& label = node.AddComponent<Label>();
    LabelInWorld() { node.Rect().Place({0, 0}, {100, 20}); }
};

TEST_F(LabelInWorld, BestFitTakesTheLargestSizeThatFits) {
    // Height decides: 20 / 1.2 is 16.7, taken down to 16, while the width would allow 22. Breaking
    // at the space gives two lines and would allow only 8.
    label.SetText("aaaa bbbb");
    label.SetBestFit(true);
    label.SetBestFitRange(10, 40);
    // One line of 9 characters: 4.5 s wide, 1.2 s high in 100 x 20: s = 16.
    EXPECT_EQ(label.ResolvedFontSize(), 16);
    node.Rect().SetSizeDelta({200, 100});
    EXPECT_EQ(label.ResolvedFontSize(), 40);  // capped at the maximum
    node.Rect().SetSizeDelta({10, 10});
    EXPECT_EQ(label.ResolvedFontSize(), 10);  // nothing fits: the minimum
    node.Rect().SetSizeDelta({100, 20});
    label.SetText("a");
    EXPECT_EQ(label.ResolvedFontSize(), 16);  // height-bound now
    label.SetBestFit(false);
    EXPECT_EQ(label.ResolvedFontSize(), label.FontSize());
}

TEST_F(LabelInWorld, UsesTheWorldsMeasurer) {
    struct Wide : TextMeasurer {
        float Width(std::string_view t, int size, bool) const override { return t.size() * size * 2.0f; }
        float LineHeight(int size, bool) const override { return static_cast<float>(size); }
    } wide;
    label.SetText("abcd");
    label.SetBestFit(true);
    label.SetBestFitRange(1, 100);
    EXPECT_EQ(label.ResolvedFontSize(), 16);  // approximate: bound by 1.2 s <= 20
    // The label is not told about the new measurer, yet the next read must use it. Width now
    // decides: 8 x 12 = 96 fits in 100, 8 x 13 = 104 does not.
    world.GetServices().text = &wide;
    EXPECT_EQ(label.ResolvedFontSize(), 12);  // 8 s <= 100
}

TEST_F(LabelInWorld, DrawsOneTextItemThatPlacesItsPieces) {
    node.Rect().Place({0, 0}, {100, 50}, {10, 20});
    label.SetText("ab");
    label.SetFontSize(10);
    label.SetAlignment(Label::Alignment::MiddleCenter);
    label.SetColor(Color{1, 1, 1, 0.5f});
    DrawList list;
    world.Draw(list);
    ASSERT_EQ(list.Size(), 1u);
    const DrawItem& item = list.Items()[0];
    EXPECT_EQ(item.kind, DrawItem::Kind::Text);
    EXPECT_EQ(item.source, &label);
    // The 10 x 12 piece is centred in 100 x 50, so it starts 45 across and 19 down. The y-down
    // offset is subtracted from the node's top edge at 20 + 50.
    const auto corners = label.PieceCorners(item, label.Layout().pieces[0]);
    ExpectNear(corners[1], {10 + 45, 20 + 50 - 19});  // top-left of the piece
    ExpectNear(corners[3], {10 + 55, 20 + 50 - 31});  // bottom-right
    EXPECT_FLOAT_EQ(label.PixelsPerUnit(item), 1);

    label.SetText("x<color=#FF0000FF>y</color>");
    ASSERT_EQ(label.Layout().pieces.size(), 2u);
    EXPECT_EQ(label.ColorOf(label.Layout().pieces[1]), (Color{1, 0, 0, 0.5f}));  // the label's alpha applies
    label.SetText("");
    // Draw starts the list afresh, so reusing the one that held an item shows that empty text adds
    // none.
    world.Draw(list);
    EXPECT_EQ(list.Size(), 0u);
}

// Tags are resolved only when the label is read; what it reads, measures and
// draws must follow the last text and the last rich-text setting.
TEST_F(LabelInWorld, ReadsMeasuresAndDrawsItsLastTextAndSetting) {
    DrawList list;
    label.SetFontSize(10);
    label.SetText("<color=#FF0000FF>gone</color>");
    label.SetText("<color=#FF0000FF>red</color> ab");
    EXPECT_EQ(label.Runs(), (Runs{{"red", kRed}, {" ab", std::nullopt}}));
    EXPECT_EQ(label.PlainText(), "red ab");
    // Six characters of 5 units at size 10.
    EXPECT_FLOAT_EQ(label.Layout().size.x, 30);

    label.SetRichText(false);
    EXPECT_EQ(label.PlainText(), "<color=#FF0000FF>red</color> ab");
    label.SetText("<color=#00FF00>go</color>");
    // With rich text off the tags count as characters: 15 + 2 + 8 = 25. There is no space to break
    // at, so the line stays whole although it is wider than the node.
    EXPECT_FLOAT_EQ(label.Layout().size.x, 25 * 5);
    label.SetRichText(true);
    ASSERT_EQ(label.Layout().pieces.size(), 1u);
    EXPECT_EQ(label.Layout().pieces[0].text, "go");
    EXPECT_EQ(label.Layout().pieces[0].color, kGreen);

    // Set and drawn without being read first.
    label.SetText("<color=#FF0000FF></color>");
    world.Draw(list);
    EXPECT_EQ(list.Size(), 0u);  // only tags: nothing to show
    label.SetText("abc");
    world.Draw(list);
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_EQ(label.Runs(), (Runs{{"abc", std::nullopt}}));
    label.SetText("");
    EXPECT_TRUE(label.Runs().empty());
    EXPECT_TRUE(label.Layout().pieces.empty());
}

}  // namespace
}  // namespace torvane
