#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Singleton.h"
#include "progress/LocalDateTime.h"

namespace torvane {

// The player's wealth and collection: coins, the owned themes and story
// scrolls, the timer of the free coin reward, the unlucky-draw counter and
// the story-beat flags. Lives on the persistent root; the menu, the prize
// machine, the game end, the coin callouts and the ad rewards reach it
// through Instance(). Every stored value goes into the save record.
//
// The reward schedule and the prize rules are also offered as static
// functions so they can be checked without a world.
class CurrencyManager : public Singleton<CurrencyManager> {
public:
    enum class PrizeType : std::int32_t { Theme = 0, StoryScroll = 1, Dice = 2 };
    static const char* PrizeTypeName(PrizeType type);

    // Entries in a fresh collection. The save keeps only the first 232 (the
    // count byte holds the length mod 256), so ids must stay below 232.
    static constexpr int CollectionSize = 1000;
    // Minutes to wait for the next timed reward, by RewardScheduleIndex.
    static constexpr std::array<std::int32_t, 11> DefaultRewardTimeSchedule{0,   15,  30,  60,  90, 120,
                                                                            150, 180, 240, 300, 360};

    std::int32_t Coins = 0;
    std::vector<std::int32_t> PatternCollection;
    std::vector<std::int32_t> ScrollCollection;
    std::int32_t ActivePattern = 0;
    std::int32_t ActiveCardBack = 0;
    LocalDateTime LastRewardDate = EarliestDate;
    std::int32_t RewardScheduleIndex = 0;
    std::array<std::int32_t, 11> RewardTimeSchedule = DefaultRewardTimeSchedule;
    // The collectible themes (ids 0 .. TotalUnlockables - 1), as many as scrolls.
    std::int32_t TotalUnlockables = 16;
    // Only as fresh as the last recount.
    std::int32_t UnlockedThemes = 0;
    std::int32_t TotalScrollsUnlocked = 0;
    std::int32_t BoostModeUnlockCount = 5;
    std::int32_t JumboModeUnlockCount = 11;
    std::int32_t ModesPlayed = 1;
    std::int32_t MissedPrizeCount = 0;
    bool StoryBeat2 = false;
    bool StoryBeat3 = false;
    bool StoryBeat4 = false;
    std::string Name;

    // Adds (or, negative, takes) coins, stopping at the ends of the 32-bit
    // range: a loaded purse may already hold the most an int can. Every credit
    // of coins goes through here.
    void AddCoins(std::int64_t amount);

    // A timed coin reward: logs "New Coin Reward!", restarts the timer, moves
    // the schedule on, adds `amount` and saves.
    void GiveGift(int amount);
    // Whether the next timed reward is due. Holds the schedule index inside
    // the schedule (the next save writes the held value).
    bool RewardCheck();
    // Whole minutes until the next reward, at least 0.
    int CalculateTimeLeftToNextGift();
    // "Coins In:" (localised), a line break, then "H h " when an hour or more
    // is left, then "M m".
    std::string GetTimeUntilNextRewardString();

    // Pays `cost` and draws the next unowned theme or scroll in id order;
    // `type` says which. Returns true when the prize is new. Without the coins
    // it returns false with `type` Theme and changes nothing. Saves.
    bool GiveRandomPrize(int cost, PrizeType& type);
    // Theme or scroll for the next draw, from the last recount.
    PrizeType ChoosePrizeType();
    // Every theme and every scroll owned (recounts first).
    bool AllPrizesEarned();
    int CalculateUnlockedThemes();
    int CalculateUnlockedScrolls();
    // True unless the entry is 1 (an id outside the collection is locked).
    bool CheckIfThemeIsLocked(int customizerID) const;
    bool CheckIfScrollIsLocked(int customizerID) const;
    // The term "Pages Found Description" with {0} = UnlockedThemes, {1} = TotalUnlockables.
    std::string GetCollectionProgressString() const;
    // 1000 zeros with entry ActivePattern set to 1.
    void CreatePatternsCollection();
    void CreateScrollCollection();
    std::string GetActivePatternName() const { return {}; }

    // --- the rules, without a world ---
    // The index held inside [0, scheduleSize - 1].
    static int ClampScheduleIndex(int index, int scheduleSize);
    static bool IsRewardDue(double elapsedMinutes, int waitMinutes) { return elapsedMinutes >= waitMinutes; }
    // (wait - elapsed) truncated toward zero, at least 0.
    static int MinutesLeft(double elapsedMinutes, int waitMinutes);
    static std::string CountdownText(std::string_view coinsInText, int minutesLeft);
    // `roll` gives a uniform float in [0, 1]; it is asked only when the rules
    // leave the choice to chance.
    static PrizeType ChoosePrizeType(int unlockedThemes, int scrollsUnlocked, int totalUnlockables,
                                     const std::function<float()>& roll);
    // The lowest id in [0, totalUnlockables) not owned, or 1 when all are.
    static int NextPrizeId(const std::vector<std::int32_t>& collection, int totalUnlockables);
    // Owned entries among ids [0, total).
    static int CountOwned(const std::vector<std::int32_t>& collection, int total);

protected:
    std::string_view RedundantName() const override { return "CurrencyManager"; }
    void AwakeSingleton() override;

private:
    double MinutesSinceLastReward() const;
};

}  // namespace torvane
