/*
 * Checks how LootFactory turns its reward templates into StatBonus objects, writes them to a byte
 * stream and reads them back. The templates are held by the factory itself and not by a test, so a
 * test that replaces them affects whatever runs later; the fixture restores them after each test.
 * The cases cover normal copies, an empty template set, a broken description format, damaged
 * streams and reuse of an existing object.
 */
#include "game/Loot.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace torvane {
namespace {

class LootTest : public ::testing::Test {
protected:
    // Two tests empty the template set, and without this reset the tests after them would get null
    // rewards.
    void TearDown() override { LootFactory::ResetTemplates(); }
};

TEST_F(LootTest, PointsLootIsACopyOfTheTemplate) {
    auto a = LootFactory::CreatePointsLoot(1);
    auto b = LootFactory::CreatePointsLoot(3);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->ToString(), "StatBonus: Type == Points, Value == 1");
    EXPECT_EQ(b->Value, 3);
    EXPECT_EQ(LootFactory::GetIcon(StatBonusType::Points), a->CalloutIcon);
    // With these arguments RandomLoot has to give the same text as the points reward of value 1.
    EXPECT_EQ(LootFactory::RandomLoot(5, true, true)->ToString(), a->ToString());
}

// An empty template set gives a null reward and a logged warning, while the icon lookup answers
// with an empty string.
TEST_F(LootTest, MissingTemplateWarnsAndGivesNoReward) {
    LootFactory::SetTemplates({});
    LogCapture log;
    EXPECT_EQ(LootFactory::CreatePointsLoot(1), nullptr);
    EXPECT_TRUE(log.Contains("Create StatBonus failed: StatBonus of type 'Points' not found."));
    EXPECT_EQ(LootFactory::GetIcon(StatBonusType::Points), "");
}

TEST_F(LootTest, MalformedDescriptionFallsBackToTheFormat) {
    auto loot = LootFactory::CreatePointsLoot(4);
    EXPECT_EQ(loot->GetDescription(), "+4");
    // The brace is never closed, so formatting fails: the raw text comes back and exactly one log
    // entry is written.
    loot->Description = "+{0";
    LogCapture log;
    EXPECT_EQ(loot->GetDescription(), "+{0");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].Text.find("\nStat Bonus description format failed. Type == Points, Description == +{0"),
              std::string::npos);
}

TEST_F(LootTest, StreamRoundTripsAndRejectsUnknownKinds) {
    std::string bytes;
    auto loot = LootFactory::Create(StatBonusType::Money, 1200);
    LootFactory::Save(loot.get(), bytes);
    LootFactory::Save(nullptr, bytes);
    // The bytes are the kind 1, the type 5, then 1200 as 0x04B0 with the low byte first; the last
    // 00 is the null reward. The length 5 is given because a plain literal would end at that zero
    // byte.
    EXPECT_EQ(bytes, std::string("\x01\x05\xB0\x04\x00", 5));

    std::size_t offset = 0;
    auto first = LootFactory::Load(bytes, offset);
    ASSERT_TRUE(first.Ok() && first.Reward);
    EXPECT_EQ(first.Reward->Type, StatBonusType::Money);
    EXPECT_EQ(first.Reward->Value, 1200);
    // Loading a saved null succeeds with an empty reward, so callers must test Ok and Reward
    // separately.
    auto second = LootFactory::Load(bytes, offset);
    EXPECT_TRUE(second.Ok());
    EXPECT_EQ(second.Reward, nullptr);
    EXPECT_EQ(offset, bytes.size());

    std::size_t at = 0;
    EXPECT_EQ(LootFactory::Load(std::string("\x07", 1), at).Error, "Invalid loot type: 7");
    at = 0;
    // The stream ends right after the type byte, with no value to read.
    EXPECT_FALSE(LootFactory::Load(std::string("\x01\x07", 2), at).Ok());
    at = 0;
    EXPECT_FALSE(LootFactory::Load("", at).Ok());
}

// The medium strength bonus moves with its argument: 39 gives 3 and 40 gives 4.
TEST_F(LootTest, FixedMakersGiveTheirTypeAndValue) {
    const struct {
        std::unique_ptr<StatBonus> loot;
        StatBonusType type;
        int value;
    } rows[] = {
        {LootFactory::StrBonusMedium(39), StatBonusType::Strength, 3},
        {LootFactory::StrBonusMedium(40), StatBonusType::Strength, 4},
        {LootFactory::StrBonusLarge(100), StatBonusType::Strength, 11},
        {LootFactory::MoneyBonusMedium(), StatBonusType::Money, 600},
        {LootFactory::LifeBonusLarge(), StatBonusType::Lifespan, 10},
        {LootFactory::DmgBonusLarge(), StatBonusType::Damage, 2},
        {LootFactory::GetBasicCardLoot(), StatBonusType::Lifespan, 1},
    };
    // The rows own their rewards through unique_ptr and cannot be copied, hence the reference.
    for (const auto& r : rows) {
        ASSERT_NE(r.loot, nullptr);
        EXPECT_EQ(r.loot->Type, r.type);
        EXPECT_EQ(r.loot->Value, r.value);
    }
}

// Renew fills an empty slot, and on a used one keeps the object's address while wiping all that a
// game changed on it.
TEST_F(LootTest, ARenewedRewardIsWhatCreateGivesInTheSameObject) {
    std::unique_ptr<StatBonus> slot;
    LootFactory::Renew(slot, StatBonusType::Points, 1);
    ASSERT_TRUE(slot);
    // Worn by a game: another figure, a listener, a changed text.
    StatBonus* const first = slot.get();
    slot->Value = 9;
    slot->Description = "spent";
    slot->HostNodeChanged.Connect([] {});
    LootFactory::Renew(slot, StatBonusType::Money, 200);
    EXPECT_EQ(slot.get(), first);
    const auto fresh = LootFactory::Create(StatBonusType::Money, 200);
    EXPECT_EQ(slot->ToString(), "StatBonus: Type == Money, Value == 200");
    // Pointers to members let one loop compare all the text fields with those of a fresh reward.
    for (auto field : {&Loot::NameKey, &Loot::DescriptionKey, &Loot::DisplayName, &Loot::Description,
                       &Loot::WorldIcon, &Loot::CalloutIcon})
        EXPECT_EQ((*slot).*field, (*fresh).*field);
    EXPECT_EQ(slot->Category, fresh->Category);
    EXPECT_EQ(slot->Price, fresh->Price);
    // A listener left from the earlier use would otherwise still be called for the new reward.
    EXPECT_TRUE(slot->HostNodeChanged.Empty());
    // Without a template there is no reward, as Create says.
    LootFactory::SetTemplates({});
    LogCapture log;
    LootFactory::Renew(slot, StatBonusType::Points, 1);
    EXPECT_EQ(slot, nullptr);
}

}  // namespace
}  // namespace torvane
