/*
 * Covers the text format of theme definitions and the choice of story beats. One complete
 * definition serves both parser tests: it is read as it stands, then damaged one field at a time
 * to check the reported message. The shipped themes are loaded by id as well, so a bad asset fails
 * here. The story tests check at which theme counts a beat is due and that the dialogue lists have
 * the shape their readers rely on.
 */
#include <gtest/gtest.h>

#include "menu/Customizer.h"
#include "menu/StoryBeats.h"

namespace torvane {
namespace {

const char* kGood = R"(# a comment
Type: Pattern
NameKey: Theme/Test
ItemID: 3
Index: 2
CardBack: CardBacks/CardBack_4
BackgroundTexture: Customizers/Pattern_4
BackgroundIcon: Customizers/Pattern_4
ColorValue1: #FFC870
ColorValue2: #7A4A1E80
Cost: 0
PortraitTexture: Portraits/Portrait_4
PortraitThumbnail: Portraits/Thumbnails/Portrait_4_Thumb
SpecialEffect: SunRays
ColorValue3: #FFF0C8
StoryTextKey: Dialogue/StoryText4
LandscapeFiller: Portraits/Fillers/Landscape_Filler_4
)";

TEST(Customizer, ReadsEveryFieldOfADefinition) {
    std::string error;
    const auto c = Customizer::Parse(kGood, "test.theme", &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->Type, CustomizeType::Pattern);
    EXPECT_EQ(c->ItemID, 3);
    // Six digits get a full alpha of FF, while eight digits bring their own, here 80.
    EXPECT_EQ(c->ColorValue1, Color::Hex(0xFFC870FF));
    EXPECT_EQ(c->ColorValue2, Color::Hex(0x7A4A1E80));
    EXPECT_EQ(c->SpecialEffect, EffectType::SunRays);
    EXPECT_EQ(c->LandscapeFiller, "Portraits/Fillers/Landscape_Filler_4");
    // Without a text source the name falls back to the key followed by the Index field, here 2.
    EXPECT_EQ(c->GetName(nullptr), "Theme/Test 2");
}

TEST(Customizer, AFaultIsReportedWithFileAndLine) {
    struct Case {
        std::string from, to, message;
    };
    // Each message is matched as a part of the error text, so it may stop early. A missing field
    // has no line to point to, hence no file and line in that case, and its from text includes the
    // line break so that the whole line goes.
    const std::vector<Case> cases{
        {"ColorValue1: #FFC870", "ColorValue1: FFC870", "test.theme:9: ColorValue1: \"FFC870\" is not a colour"},
        {"SpecialEffect: SunRays", "SpecialEffect: Sunrays", "test.theme:14: SpecialEffect: \"Sunrays\""},
        {"ItemID: 3", "ItemID: 3x", "test.theme:4: ItemID: \"3x\" is not a theme id"},
        {"ItemID: 3", "ItemID: 900", "test.theme:4: ItemID: \"900\" is not a theme id"},
        {"Index: 2", "Colour: #FFFFFF", "test.theme:5: unknown field \"Colour\""},
        {"Cost: 0", "Cost 0", "test.theme:11: expected \"Field: value\""},
        {"Cost: 0", "NameKey: Again", "test.theme:11: \"NameKey\" given twice (first on line 3)"},
        {"LandscapeFiller: Portraits/Fillers/Landscape_Filler_4\n", "", "\"LandscapeFiller\" is missing"},
        {"CardBack: CardBacks/CardBack_4", "CardBack: ../../secret", "test.theme:6: CardBack: \"../../secret\""},
    };
    for (const auto& c : cases) {
        std::string text = kGood;
        // Replaces the first match. The from text must occur in kGood: otherwise find returns npos
        // and replace throws.
        text.replace(text.find(c.from), c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(Customizer::Parse(text, "test.theme", &error)) << c.to;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

TEST(Customizer, EveryShippedThemeLoadsWithItsOwnId) {
    // Ids run from 0 to 16 while the file names count from 1, so id 0 is Pattern_1 and id 16 is
    // Pattern_17.
    for (int id = 0; id < 17; ++id) {
        const auto c = Customizer::Load(Customizer::AssetName(id));
        ASSERT_TRUE(c) << id;
        EXPECT_EQ(c->ItemID, id);
    }
    EXPECT_EQ(Customizer::AssetName(0), "Customizers/Pattern_1");
    EXPECT_EQ(Customizer::AssetName(16), "Customizers/Pattern_17");
    EXPECT_FALSE(Customizer::Load("../terms/en"));
}

TEST(StoryBeats, ANewGiftLeadsToEachBeatAtItsCountOnce) {
    struct Case {
        int unlocked;
        bool b2, b3, b4;
        std::optional<StoryBeat> beat;
    };
    // The end of act 1 needs exactly 5 themes: at 6 it is no longer offered, even though its flag
    // is unset. The finale is still offered at 17, so a count that jumps past 16 doesn't lose it.
    // A set flag keeps its beat from coming back.
    const std::vector<Case> cases{
        {4, false, false, false, std::nullopt},         {5, false, false, false, StoryBeat::EndOfAct1},
        {5, true, false, false, std::nullopt},          {6, false, false, false, std::nullopt},
        {11, true, false, false, StoryBeat::EndOfAct2}, {11, true, true, false, std::nullopt},
        {16, true, true, false, StoryBeat::Finale},     {16, true, true, true, std::nullopt},
        {17, true, true, false, StoryBeat::Finale},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoryBeats::AfterNewGift(c.unlocked, 5, 11, 16, c.b2, c.b3, c.b4), c.beat) << c.unlocked;
}

TEST(StoryBeats, EveryLineIsATermAndTheActEndsCloseOnAMessage) {
    const StoryBeats b = StoryBeats::Shipped();
    EXPECT_EQ(StoryBeats::TermOf(b.IntroDialogueLines[0]), "Dialogue/Intro 1");
    EXPECT_EQ(b.EndOfAct1DialogueLines.back(), "Act One End 6");
    // The story reader quotes act 2 from line 6 and leaves out four at the end.
    EXPECT_GE(b.EndOfAct2DialogueLines.size(), 8u);
    // Compares addresses: Lines returns a reference to the member list itself, and an index
    // without a beat, such as 7, falls back to the introduction.
    EXPECT_EQ(&b.Lines(7), &b.IntroDialogueLines);
    EXPECT_EQ(&b.Lines(3), &b.FinaleDialogueLines);
}

}  // namespace
}  // namespace torvane
