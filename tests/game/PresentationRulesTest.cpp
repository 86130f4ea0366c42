// Card faces, colour tags and the screen-shape sizes.
#include <gtest/gtest.h>

#include "game/CardFace.h"
#include "game/ScreenShape.h"
#include "game/TableTheme.h"

namespace torvane {
namespace {

// The four colours all differ, so a face that takes its colour from the wrong theme field fails
// the comparison.
TableTheme Theme() {
    TableTheme t;
    t.CardTextColor = Color::Hex(0x101010FF);
    t.CardSpecialColor = Color::Hex(0xAA0000FF);
    t.OutlineColor = Color::Hex(0x00AAAAFF);
    t.CardIconBasicColor = Color::Hex(0x202020FF);
    return t;
}

// A 12 shows its number in the centre and the letter Q in the corner, where the flag marks the
// letter as a term to be translated.
TEST(CardFace, PlainCardsUseTheTextColourAndHideWhenFaceDown) {
    const TableTheme t = Theme();
    const CardFace up = ComputeCardFace(12, BoostType::None, true, true, t);
    EXPECT_EQ(up.CenterText, "12");
    EXPECT_EQ(up.CornerText, "Q");
    EXPECT_TRUE(up.CornerIsTerm);
    EXPECT_EQ(up.LabelColor, t.CardTextColor);
    EXPECT_EQ(up.OutlineColor, t.OutlineColor);
    EXPECT_EQ(up.IconColor, t.CardIconBasicColor);
    EXPECT_TRUE(up.LabelsVisible && up.IconVisible && !up.ShowBack);

    const CardFace down = ComputeCardFace(12, BoostType::None, false, true, t);
    EXPECT_TRUE(down.ShowBack);
    EXPECT_FALSE(down.LabelsVisible || down.IconVisible);
    // With the fourth argument off, even a face-up card hides its icon.
    EXPECT_FALSE(ComputeCardFace(5, BoostType::None, true, false, t).IconVisible);
}

TEST(CardFace, DemonsAndBoostsTakeTheSpecialColour) {
    const TableTheme t = Theme();
    const CardFace demonDown = ComputeCardFace(15, BoostType::None, false, true, t);
    EXPECT_TRUE(demonDown.ShowBack);
    // The outline stays the ordinary one while the demon lies face down; the special colour would
    // tell the player what it is.
    EXPECT_EQ(demonDown.OutlineColor, t.OutlineColor);
    const CardFace demonUp = ComputeCardFace(15, BoostType::None, true, true, t);
    EXPECT_EQ(demonUp.LabelColor, t.CardSpecialColor);
    EXPECT_EQ(demonUp.OutlineColor, t.CardSpecialColor);
    EXPECT_EQ(demonUp.IconColor, Color::White());
    EXPECT_EQ(demonUp.CornerText, "D");

    const CardFace phoenix = ComputeCardFace(14, BoostType::BirdOfParadise, true, true, t);
    // The boost decides the corner letter, while the centre still shows the card's value of 14.
    EXPECT_EQ(phoenix.CornerText, "P");
    EXPECT_TRUE(phoenix.CornerIsTerm);
    EXPECT_EQ(phoenix.CenterText, "14");
    EXPECT_EQ(phoenix.LabelColor, t.CardSpecialColor);
    // Face down, a boost card gives nothing away.
    const CardFace bombDown = ComputeCardFace(8, BoostType::Bomb, false, true, t);
    // The corner shows the plain 8 in the text colour, not the Bomb's letter.
    EXPECT_EQ(bombDown.CornerText, "8");
    EXPECT_EQ(bombDown.LabelColor, t.CardTextColor);
}

// Each channel takes two digits. 0A0B0C0D has four channels below 16, which would shrink to one
// digit each without zero padding.
TEST(ColorTag, ColoursAreEightUpperCaseHexDigitsInTheTag) {
    const struct {
        std::uint32_t rgba;
        const char* hex;
    } rows[] = {
        {0x3FD0E6FF, "3FD0E6FF"},
        {0x00000000, "00000000"},
        {0x0A0B0C0D, "0A0B0C0D"},
        {0xFFFFFFFF, "FFFFFFFF"},
    };
    for (const auto& r : rows) EXPECT_EQ(HexRGBA(Color::Hex(r.rgba)), r.hex);
    EXPECT_EQ(ColorTag(Color::Hex(0xF9D65AFF), "Best"), "<color=#F9D65AFF>Best</color>");
    // Empty text still gets its opening and closing tag.
    EXPECT_EQ(ColorTag(Color::Hex(0x10203040), ""), "<color=#10203040></color>");
}

TEST(ScreenShape, RatioRoundsHalvesToEvenAndPicksTheLayout) {
    const struct {
        float w, h, ratio;
        ScreenShape shape;
    } rows[] = {
        {1920, 1080, 1.78f, ScreenShape::Landscape}, {1280, 720, 1.78f, ScreenShape::Landscape},
        {1024, 1024, 1.0f, ScreenShape::Designed},   {768, 1024, 0.75f, ScreenShape::Tablet},
        {1536, 2048, 0.75f, ScreenShape::Tablet},    {1080, 1920, 0.56f, ScreenShape::Designed},
        {1000, 1600, 0.62f, ScreenShape::Tablet},    {1001, 800, 1.25f, ScreenShape::Landscape},
        {0.625f, 1, 0.62f, ScreenShape::Tablet},     {0.375f, 1, 0.38f, ScreenShape::Designed},
        {1.125f, 1, 1.12f, ScreenShape::Landscape},
    };
    for (const auto& r : rows) {
        const float ratio = RoundedScreenRatio(r.w, r.h);
        EXPECT_FLOAT_EQ(ratio, r.ratio) << r.w << "x" << r.h;
        // The layout is chosen from the rounded ratio, not from the raw width and height.
        EXPECT_EQ(ShapeForRatio(ratio), r.shape) << r.w << "x" << r.h;
    }
    EXPECT_EQ(CardSizeForShape(ScreenShape::Landscape), Vec2(140, 160));
    EXPECT_EQ(CardSizeForShape(ScreenShape::Tablet), Vec2(350, 400));
    // The designed layout has no size of its own to impose, so callers must handle an empty
    // result.
    EXPECT_FALSE(CardSizeForShape(ScreenShape::Designed).has_value());
}

}  // namespace
}  // namespace torvane
