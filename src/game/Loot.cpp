/*
 * Makes stat rewards from a table of templates, one per type, and writes them to and reads them
 * from a byte stream. Create clones the template and sets the value; Renew does the same inside an
 * existing object, and the loot pickers and Load go through Create. The table is shared by the
 * whole program and is built on first use, unless SetTemplates has put another in its place.
 */
#include "game/Loot.h"

#include <optional>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace torvane {

namespace {

// The optional tells "not built yet" from a table that was set and happens to be empty; only the
// first is filled with the built-in rewards.
std::optional<std::map<StatBonusType, StatBonus>>& TemplateStore() {
    static std::optional<std::map<StatBonusType, StatBonus>> store;
    return store;
}

StatBonus MakeTemplate(StatBonusType type, std::string nameKey, std::string icon) {
    StatBonus t;
    t.Type = type;
    // Copied here and moved on the next line; the other order would leave NameKey with a
    // moved-from string. The two icons below follow the same rule.
    t.NameKey = nameKey;
    t.DisplayName = std::move(nameKey);
    t.DescriptionKey = "Stat Bonus Description";
    t.Description = "+{0}";
    t.Category = LootCategory::General;
    t.WorldIcon = icon;
    t.CalloutIcon = std::move(icon);
    return t;
}

// The rewards the game knows; the first template of each type wins.
std::map<StatBonusType, StatBonus> BuiltInTemplates() {
    // Fame and Armor have no entry, so Create warns and returns null for them unless SetTemplates
    // supplies one.
    std::map<StatBonusType, StatBonus> t;
    t.emplace(StatBonusType::Points, MakeTemplate(StatBonusType::Points, "Points", "icons/extra_point_512"));
    t.emplace(StatBonusType::Money, MakeTemplate(StatBonusType::Money, "Coins", "icons/coin_icon_512"));
    t.emplace(StatBonusType::Lifespan, MakeTemplate(StatBonusType::Lifespan, "Lifespan", "icons/heart"));
    t.emplace(StatBonusType::Strength, MakeTemplate(StatBonusType::Strength, "Strength", "icons/bonus_small_icon_512"));
    t.emplace(StatBonusType::Damage, MakeTemplate(StatBonusType::Damage, "Damage", "icons/bonus_big_icon_512"));
    return t;
}

}  // namespace

std::string_view StatBonusTypeName(StatBonusType type) {
    switch (type) {
        case StatBonusType::None: return "None";
        case StatBonusType::Fame: return "Fame";
        case StatBonusType::Lifespan: return "Lifespan";
        case StatBonusType::Strength: return "Strength";
        case StatBonusType::Damage: return "Damage";
        case StatBonusType::Money: return "Money";
        case StatBonusType::Armor: return "Armor";
        case StatBonusType::Points: return "Points";
    }
    return "None";
}

std::string StatBonus::GetDescription() const {
    try {
        // The pattern is known only at run time, so a bad one throws here instead of failing the
        // build. With Value 3, "+{0}" becomes "+3"; a pattern that can't be formatted is returned
        // raw after a warning.
        return fmt::format(fmt::runtime(Description), Value);
    } catch (const fmt::format_error& e) {
        Log::Warningf("{}\nStat Bonus description format failed. Type == {}, Description == {}", e.what(),
                      StatBonusTypeName(Type), Description);
        return Description;
    }
}

std::string StatBonus::ToString() const {
    return fmt::format("StatBonus: Type == {0}, Value == {1}", StatBonusTypeName(Type), Value);
}

std::unique_ptr<StatBonus> StatBonus::Clone() const {
    auto copy = std::make_unique<StatBonus>();
    copy->CopyFieldsFrom(*this);
    return copy;
}

// HostNodeChanged is left out on purpose of the copy: listeners stay with their own object. A
// field added to StatBonus needs a line here, or Clone and Renew will miss it.
void StatBonus::CopyFieldsFrom(const StatBonus& other) {
    NameKey = other.NameKey;
    DescriptionKey = other.DescriptionKey;
    DisplayName = other.DisplayName;
    Description = other.Description;
    Category = other.Category;
    Price = other.Price;
    WorldIcon = other.WorldIcon;
    CalloutIcon = other.CalloutIcon;
    Type = other.Type;
    Value = other.Value;
}

std::map<StatBonusType, StatBonus>& LootFactory::Templates() {
    auto& store = TemplateStore();
    // Also rebuilds the table after ResetTemplates, which destroys the old map; a reference
    // returned earlier must not be kept across that call.
    if (!store) store = BuiltInTemplates();
    return *store;
}

void LootFactory::SetTemplates(std::map<StatBonusType, StatBonus> templates) { TemplateStore() = std::move(templates); }
void LootFactory::ResetTemplates() { TemplateStore().reset(); }

std::unique_ptr<StatBonus> LootFactory::Create(StatBonusType type, int value) {
    auto& t = Templates();
    auto it = t.find(type);
    if (it == t.end()) {
        Log::Warningf("Create StatBonus failed: StatBonus of type '{}' not found.", StatBonusTypeName(type));
        return nullptr;
    }
    auto reward = it->second.Clone();
    reward->Value = value;
    return reward;
}

void LootFactory::Renew(std::unique_ptr<StatBonus>& slot, StatBonusType type, int value) {
    auto& t = Templates();
    auto it = t.find(type);
    // An unknown type also goes through Create, so the slot ends up null and the old reward is
    // gone.
    if (!slot || it == t.end()) {
        slot = Create(type, value);
        return;
    }
    // As new: nobody listens to a fresh reward.
    slot->HostNodeChanged.DisconnectAll();
    // Refilling the object in place saves an allocation and keeps pointers to it valid. Value
    // comes after the copy, which would otherwise overwrite it with the template's.
    slot->CopyFieldsFrom(it->second);
    slot->Value = value;
}

std::string LootFactory::GetIcon(StatBonusType type) {
    auto& t = Templates();
    auto it = t.find(type);
    return it == t.end() ? std::string{} : it->second.CalloutIcon;
}

// The arguments are ignored: the result is one point, whatever is passed.
std::unique_ptr<StatBonus> LootFactory::RandomLoot(int, bool, bool) { return Create(StatBonusType::Points, 1); }

std::unique_ptr<StatBonus> LootFactory::StrBonusMedium(int parent1Str) {
    // The limits belong to the higher step: 39 gives 3, 40 gives 4, 99 gives 4 and 100 gives 5.
    return Create(StatBonusType::Strength, parent1Str < 40 ? 3 : parent1Str < 100 ? 4 : 5);
}

std::unique_ptr<StatBonus> LootFactory::StrBonusLarge(int parent1Str) {
    return Create(StatBonusType::Strength, parent1Str < 40 ? 7 : parent1Str < 100 ? 9 : 11);
}

void LootFactory::Save(const StatBonus* loot, std::string& out) {
    if (!loot) {
        out.push_back('\0');
        return;
    }
    // Only 16 bits are stored, so values from -32768 to 32767 come back unchanged. 300 is 0x012C
    // and is written low byte first, as 2C 01.
    const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(loot->Value));
    out.push_back('\1');
    out.push_back(static_cast<char>(loot->Type));
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
    loot->SaveData(out);
}

LootLoadResult LootFactory::Load(std::string_view in, std::size_t& offset) {
    LootLoadResult r;
    if (offset >= in.size()) {
        r.Error = "Loot stream ended before the reward";
        return r;
    }
    const auto kind = static_cast<std::uint8_t>(in[offset++]);
    // A zero marker means no reward was saved: Reward stays null and no error is set.
    if (kind == 0) return r;
    if (kind != 1) {
        r.Error = fmt::format("Invalid loot type: {}", kind);
        return r;
    }
    // The marker was read from inside the stream, so offset is at most in.size() and the
    // subtraction can't wrap.
    if (in.size() - offset < 3) {
        r.Error = "Loot stream ended inside a stat bonus";
        return r;
    }
    const auto type = static_cast<StatBonusType>(static_cast<std::uint8_t>(in[offset]));
    const auto lo = static_cast<std::uint8_t>(in[offset + 1]);
    const auto hi = static_cast<std::uint8_t>(in[offset + 2]);
    offset += 3;
    // The step through int16_t brings the sign back: FF FF is 65535 unsigned and becomes -1.
    const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    r.Reward = Create(type, value);
    if (r.Reward && !r.Reward->LoadData(in, offset)) {
        r.Reward.reset();
        r.Error = "Loot data could not be read";
    }
    return r;
}

}  // namespace torvane
