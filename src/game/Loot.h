#pragma once
// Reward records. Every card carries one (a points bonus of 1) as its Loot;
// nothing in this game pays or shows it, but the record is well formed and can
// be written to and read from a byte stream. LootFactory copies typed templates
// (one per StatBonusType, filled once on first use) into new rewards.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"

namespace torvane {

enum class LootCategory : std::uint8_t { Item = 0, Gift = 1, General = 2, Combat = 3 };

enum class StatBonusType : std::uint8_t {
    None = 0,
    Fame = 1,
    Lifespan = 2,
    Strength = 3,
    Damage = 4,
    Money = 5,
    Armor = 6,
    Points = 7,
};
std::string_view StatBonusTypeName(StatBonusType type);

// Base of every reward: names, description, category, price and pictures (as
// resource paths). The virtual hooks let a reward add data of its own.
class Loot {
public:
    virtual ~Loot() = default;

    std::string NameKey;
    std::string DescriptionKey;
    std::string DisplayName;
    std::string Description;
    LootCategory Category = LootCategory::General;
    int Price = 0;
    std::string WorldIcon;
    std::string CalloutIcon;
    Signal<> HostNodeChanged;

    virtual std::string GetName() const { return {}; }
    virtual std::string GetDescription() const { return {}; }
    virtual void SaveData(std::string& /*out*/) const {}
    virtual bool LoadData(std::string_view /*in*/, std::size_t& /*offset*/) { return true; }
    virtual void SaveConnections(std::string& /*out*/) const {}
    virtual bool LoadConnections(std::string_view /*in*/, std::size_t& /*offset*/) { return true; }
};

// A typed number: a stat and how much of it.
class StatBonus : public Loot {
public:
    StatBonusType Type = StatBonusType::None;
    int Value = 0;

    // Description formatted with Value; a malformed format logs a warning and
    // gives the description unformatted.
    std::string GetDescription() const override;
    // "StatBonus: Type == Points, Value == 1".
    std::string ToString() const;
    std::unique_ptr<StatBonus> Clone() const;
    // Every field of `other`; the listeners stay as they are.
    void CopyFieldsFrom(const StatBonus& other);
};

struct LootLoadResult {
    std::unique_ptr<StatBonus> Reward;  // null for "no reward" and on failure
    std::string Error;                   // empty on success
    bool Ok() const { return Error.empty(); }
};

class LootFactory {
public:
    // A copy of the type's template with Value = value; null (and a warning)
    // when the type has no template.
    static std::unique_ptr<StatBonus> Create(StatBonusType type, int value);
    // Makes `slot` what Create(type, value) gives, in the reward already there
    // when there is one (its strings keep their buffers): every deal renews
    // each card's reward.
    static void Renew(std::unique_ptr<StatBonus>& slot, StatBonusType type, int value);
    // The callout picture of the type's template; empty when there is none.
    static std::string GetIcon(StatBonusType type);
    // Always a points bonus of 1.
    static std::unique_ptr<StatBonus> RandomLoot(int rarity = 0, bool allowMisses = false, bool haunted = false);

    // One byte 0 for no reward; else 1, the type byte, the value as 16-bit
    // little-endian, then the reward's own data.
    static void Save(const StatBonus* loot, std::string& out);
    // Reads one reward at `offset` and advances it. A first byte other than 0
    // or 1 fails with "Invalid loot type: <byte>".
    static LootLoadResult Load(std::string_view in, std::size_t& offset);

    // Templates: filled with the built-in set on first use. Tests replace them.
    static void SetTemplates(std::map<StatBonusType, StatBonus> templates);
    static void ResetTemplates();

    // The fixed reward makers.
    static std::unique_ptr<StatBonus> CreatePointsLoot(int value) { return Create(StatBonusType::Points, value); }
    static std::unique_ptr<StatBonus> StrBonusSmall(int value) { return Create(StatBonusType::Strength, value); }
    static std::unique_ptr<StatBonus> StrBonusMedium(int parent1Str);
    static std::unique_ptr<StatBonus> StrBonusLarge(int parent1Str);
    static std::unique_ptr<StatBonus> MoneyBonusSmall() { return Create(StatBonusType::Money, 200); }
    static std::unique_ptr<StatBonus> MoneyBonusMedium() { return Create(StatBonusType::Money, 600); }
    static std::unique_ptr<StatBonus> MoneyBonusLarge() { return Create(StatBonusType::Money, 1200); }
    static std::unique_ptr<StatBonus> LifeBonusSmall() { return Create(StatBonusType::Lifespan, 1); }
    static std::unique_ptr<StatBonus> LifeBonusMedium() { return Create(StatBonusType::Lifespan, 5); }
    static std::unique_ptr<StatBonus> LifeBonusLarge() { return Create(StatBonusType::Lifespan, 10); }
    static std::unique_ptr<StatBonus> DmgBonusSmall() { return Create(StatBonusType::Damage, 1); }
    static std::unique_ptr<StatBonus> DmgBonusLarge() { return Create(StatBonusType::Damage, 2); }
    static std::unique_ptr<StatBonus> GetBasicCardLoot() { return Create(StatBonusType::Lifespan, 1); }

private:
    static std::map<StatBonusType, StatBonus>& Templates();
};

}  // namespace torvane
