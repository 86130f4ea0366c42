/*
 * Keeps the coin purse, the timer of the free reward and the draw of themes and scrolls. A draw
 * takes the price, recounts both collections, picks the type from those counts, marks the lowest
 * unowned id and saves. The counts are cached in members, so a caller that reads them directly
 * must recount after a load. GiveGift does not test whether a reward is due; callers ask
 * RewardCheck first.
 */
#include "progress/CurrencyManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Random.h"
#include "engine/core/Saturating.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "game/GameControl.h"
#include "progress/SaveLoadManager.h"

namespace torvane {

namespace {

// Owned means exactly 1; other values, and ids past the end of a short collection, read as not
// owned.
bool IsOwned(const std::vector<std::int32_t>& collection, int id) {
    return id >= 0 && static_cast<std::size_t>(id) < collection.size() && collection[id] == 1;
}

// A loaded collection can be shorter than a fresh one (232 entries, or fewer
// in a damaged file): grow it rather than write past its end.
void SetOwned(std::vector<std::int32_t>& collection, int id) {
    // This bound also limits how far the resize below can grow the collection.
    if (id < 0 || id >= CurrencyManager::CollectionSize) return;
    // With 232 loaded entries, id 240 grows the collection to 241, and ids 232 to 239 read as not
    // owned.
    if (static_cast<std::size_t>(id) >= collection.size())
        collection.resize(static_cast<std::size_t>(id) + 1, 0);
    collection[id] = 1;
}

// Without a GameControl the save goes to slot 0.
void SaveNow() {
    SaveLoadManager::Save(GameControl::Instance() ? GameControl::Instance()->SaveSlotIndex : 0);
}

}  // namespace

const char* CurrencyManager::PrizeTypeName(PrizeType type) {
    switch (type) {
        case PrizeType::Theme:
            return "Theme";
        case PrizeType::StoryScroll:
            return "StoryScroll";
        case PrizeType::Dice:
            return "Dice";
    }
    // Reached for a value outside the three enumerators, which a cast from an integer can produce.
    return "Theme";
}

void CurrencyManager::AwakeSingleton() {
    Coins = 0;
    ActivePattern = 0;
    ActiveCardBack = 0;
    RewardScheduleIndex = 0;
    // Index 0 waits 0 minutes, so with the timer starting now the first reward is due at once.
    LastRewardDate = ProgressClock::Now();
    RewardTimeSchedule = DefaultRewardTimeSchedule;
    // Both calls mark the id in ActivePattern as owned, so it must be set before them. A fresh
    // player therefore starts with theme 0 and scroll 0.
    CreatePatternsCollection();
    CreateScrollCollection();
}

// --- timed rewards ---

int CurrencyManager::ClampScheduleIndex(int index, int scheduleSize) {
    // The lower bound guards a damaged file; the schedule itself only grows.
    return std::clamp(index, 0, std::max(scheduleSize - 1, 0));
}

// The part minute is dropped: a wait of 15 with 14.5 elapsed shows 0, although IsRewardDue still
// says no. A clock set back makes the elapsed time negative and the wait longer, so -10 elapsed of
// 15 gives 25.
int CurrencyManager::MinutesLeft(double elapsedMinutes, int waitMinutes) {
    const double left = std::trunc(static_cast<double>(waitMinutes) - elapsedMinutes);
    // A date far in the future would overflow an int.
    if (!(left > 0)) return 0;
    // Must come before the cast, since converting a double beyond the int range is undefined.
    if (left >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(left);
}

// 125 minutes end in "2 h 5 m", and 45 minutes in "45 m" with no hour part.
std::string CurrencyManager::CountdownText(std::string_view coinsInText, int minutesLeft) {
    std::string text(coinsInText);
    text += '\n';
    if (minutesLeft >= 60) text += std::to_string(minutesLeft / 60) + " h ";
    text += std::to_string(minutesLeft % 60) + " m";
    return text;
}

// Keeps fractions of a minute, and is negative when the stored date lies ahead of the clock.
double CurrencyManager::MinutesSinceLastReward() const {
    using Minutes = std::chrono::duration<double, std::ratio<60>>;
    return std::chrono::duration_cast<Minutes>(ProgressClock::Now() - LastRewardDate).count();
}

bool CurrencyManager::RewardCheck() {
    const double elapsed = MinutesSinceLastReward();
    // The index is held inside the schedule before it is used as a subscript, because GiveGift can
    // move it one past the end. After the last reward it goes from 10 to 11, comes back to 10
    // here, and the wait stays at 360 minutes.
    RewardScheduleIndex =
        ClampScheduleIndex(RewardScheduleIndex, static_cast<int>(RewardTimeSchedule.size()));
    return IsRewardDue(elapsed, RewardTimeSchedule[RewardScheduleIndex]);
}

int CurrencyManager::CalculateTimeLeftToNextGift() {
    const double elapsed = MinutesSinceLastReward();
    RewardScheduleIndex =
        ClampScheduleIndex(RewardScheduleIndex, static_cast<int>(RewardTimeSchedule.size()));
    return MinutesLeft(elapsed, RewardTimeSchedule[RewardScheduleIndex]);
}

std::string CurrencyManager::GetTimeUntilNextRewardString() {
    const int left = CalculateTimeLeftToNextGift();
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    // Without the localization service the English label is used as it stands.
    return CountdownText(loc ? loc->Get("Coins In:") : std::string("Coins In:"), left);
}

void CurrencyManager::AddCoins(std::int64_t amount) {
    Coins = SaturatingAdd(Coins, amount);
}

// The timer, index and coins all change before the save, so the file never holds the coins with
// the old timer.
void CurrencyManager::GiveGift(int amount) {
    Log::Info("New Coin Reward!");
    LastRewardDate = ProgressClock::Now();
    RewardScheduleIndex = SaturatingAdd(RewardScheduleIndex, 1);
    AddCoins(amount);
    SaveNow();
}

// --- collections and prizes ---

int CurrencyManager::CountOwned(const std::vector<std::int32_t>& collection, int total) {
    int owned = 0;
    // Runs over ids rather than entries, so a collection shorter than the total is fine and
    // entries beyond the total are not counted.
    for (int id = 0; id < total; ++id)
        if (IsOwned(collection, id)) ++owned;
    return owned;
}

int CurrencyManager::CalculateUnlockedThemes() {
    // Stores the fresh count as well as returning it; ChoosePrizeType and the progress text read
    // the stored one.
    return UnlockedThemes = CountOwned(PatternCollection, TotalUnlockables);
}

int CurrencyManager::CalculateUnlockedScrolls() {
    return TotalScrollsUnlocked = CountOwned(ScrollCollection, TotalUnlockables);
}

bool CurrencyManager::CheckIfThemeIsLocked(int customizerID) const {
    return !IsOwned(PatternCollection, customizerID);
}

bool CurrencyManager::CheckIfScrollIsLocked(int customizerID) const {
    return !IsOwned(ScrollCollection, customizerID);
}

bool CurrencyManager::AllPrizesEarned() {
    // Neither count can pass TotalUnlockables, so with 16 of each the sum reaches 32 only when
    // both collections are complete.
    return CalculateUnlockedThemes() + CalculateUnlockedScrolls() >= 2 * TotalUnlockables;
}

void CurrencyManager::CreatePatternsCollection() {
    PatternCollection.assign(CollectionSize, 0);
    SetOwned(PatternCollection, ActivePattern);
}

void CurrencyManager::CreateScrollCollection() {
    ScrollCollection.assign(CollectionSize, 0);
    // The starting scroll shares the id of the active theme.
    SetOwned(ScrollCollection, ActivePattern);
}

std::string CurrencyManager::GetCollectionProgressString() const {
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    // Without the service the term key stands in for its text, as a missing term does.
    static const Localization none;
    // Shows the stored theme count without recounting.
    return (loc ? *loc : none).Format("Pages Found Description", UnlockedThemes, TotalUnlockables);
}

CurrencyManager::PrizeType CurrencyManager::ChoosePrizeType(int unlockedThemes, int scrollsUnlocked,
                                                            int totalUnlockables,
                                                            const std::function<float()>& roll) {
    // The first five themes, the default one included, always come first.
    if (unlockedThemes < 5) return PrizeType::Theme;
    // Keeps scrolls from getting ahead of themes: 7 of each gives a theme. Two complete
    // collections also end here, since 16 scrolls against 16 themes passes the test.
    if (scrollsUnlocked >= unlockedThemes) {
        Log::Info("We have equal scrolls and themes, so move to next theme");
        return PrizeType::Theme;
    }
    if (unlockedThemes < totalUnlockables) {
        Log::Info("choosing an alternate prize type past first 5 themes");
        // One scroll means just the starting one, so the first draw after the fifth theme is a
        // scroll without a roll.
        if (unlockedThemes == 5 && scrollsUnlocked == 1) {
            Log::Info("Forcing 1 time introduction to earning Story Scroll");
            return PrizeType::StoryScroll;
        }
        // A roll of 0.7 or more gives a scroll, so about three draws in ten.
        return roll() >= 0.7f ? PrizeType::StoryScroll : PrizeType::Theme;
    }
    Log::Info("All themes found, so go straight to get a story scroll");
    return PrizeType::StoryScroll;
}

CurrencyManager::PrizeType CurrencyManager::ChoosePrizeType() {
    // Being static, it carries its sequence on from one call to the next.
    static Random detached;  // only for a manager outside any world
    World* w = GetWorld();
    Random& random = w ? w->GetRandom() : detached;
    return ChoosePrizeType(UnlockedThemes, TotalScrollsUnlocked, TotalUnlockables,
                           [&] { return random.Value(); });
}

// The fallback of 1 is a valid id that is already owned, so GiveRandomPrize can run on and count
// the draw as missed.
int CurrencyManager::NextPrizeId(const std::vector<std::int32_t>& collection, int totalUnlockables) {
    for (int id = 0; id < totalUnlockables; ++id)
        if (!IsOwned(collection, id)) return id;
    return 1;
}

bool CurrencyManager::GiveRandomPrize(int cost, PrizeType& type) {
    type = PrizeType::Theme;
    // A purse equal to the cost is enough and ends at 0.
    if (Coins < cost) return false;
    AddCoins(-static_cast<std::int64_t>(cost));

    // The counts may predate the last load; a stale count could send a draw to
    // a collection that is already complete.
    CalculateUnlockedThemes();
    CalculateUnlockedScrolls();
    type = ChoosePrizeType();

    const bool scroll = type == PrizeType::StoryScroll;
    std::vector<std::int32_t>& collection = scroll ? ScrollCollection : PatternCollection;
    Log::Info(fmt::format("Choosing a {} Prize In Order, missed prizes is {}",
                          scroll ? "Story Scroll" : "Theme", MissedPrizeCount));
    const int a = NextPrizeId(collection, TotalUnlockables);

    // Has to be read before SetOwned below, or every prize would look already owned.
    const bool wasOwned = IsOwned(collection, a);
    ActivePattern = a;
    if (scroll)
        Log::Info(fmt::format("Prize Earned index: {} {}", a, PrizeTypeName(type)));
    else
        Log::Info(fmt::format("Prize Earned index: {}", a));
    SetOwned(collection, a);
    // These two themes come with their story page.
    if (!scroll && (a == 10 || a == 15)) SetOwned(ScrollCollection, a);

    bool isNew;
    if (!wasOwned) {
        MissedPrizeCount = 0;
        isNew = true;
    } else {
        // Reached when the chosen collection was already complete. The coins stay spent, and the
        // next new prize sets the counter back to 0.
        MissedPrizeCount = SaturatingAdd(MissedPrizeCount, 1);
        isNew = false;
    }

    // Both are recounted because themes 10 and 15 can raise the scroll count as well.
    CalculateUnlockedThemes();
    CalculateUnlockedScrolls();
    SaveNow();
    CalculateUnlockedThemes();
    CalculateUnlockedScrolls();
    return isNew;
}

}  // namespace torvane
