/*
 * Carries progress between the live managers and a GameSaveInfo record through one process-wide
 * list of participants, each a set of callbacks with a place in two orders. The three managers
 * known here are put in when the list is first used; others come in through Register and stay
 * until their Handle lets go. FillAll and ApplyAll both ask Present for a sorted snapshot of those
 * whose manager exists, then call the hooks in turn. As a later hook can overwrite what an earlier
 * one wrote, the order numbers are part of the behaviour.
 */
#include "progress/SaveParticipants.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "game/GameControl.h"
#include "progress/CurrencyManager.h"
#include "progress/GameSaveInfo.h"
#include "progress/StatManager.h"

namespace torvane {

namespace {

SaveParticipant GameControlParticipant() {
    SaveParticipant p;
    p.Name = "GameControl";
    p.FillOrder = SaveParticipants::FillGameControl;
    p.ApplyOrder = SaveParticipants::ApplyGameControl;
    // Fill and Apply dereference Instance() without a test of their own; this check, made when the
    // snapshot is built, is what lets them.
    p.Present = [] { return GameControl::Instance() != nullptr; };
    p.Fill = [](GameSaveInfo& info) {
        const GameControl& gc = *GameControl::Instance();
        info.TutorialCompleted = gc.TutorialCompleted;
        // Tip numbers in the record start at 1 and the array at 0, so Tip1Completed is
        // TipsCompleted[0] and Tip5Completed is TipsCompleted[4].
        info.Tip1Completed = gc.TipsCompleted[0];
        info.Tip2Completed = gc.TipsCompleted[1];
        info.Tip3Completed = gc.TipsCompleted[2];
        info.Tip4Completed = gc.TipsCompleted[3];
        info.Tip5Completed = gc.TipsCompleted[4];
        info.PileBonusTipCompleted = gc.PileBonusTipCompleted;
        info.DungeonRunIntroTipCompleted = gc.DungeonRunIntroTipCompleted;
        info.ZenModeIntroTipCompleted = gc.ZenModeIntroTipCompleted;
    };
    p.Apply = [](const GameSaveInfo& info, int) {
        GameControl& gc = *GameControl::Instance();
        gc.TutorialCompleted = info.TutorialCompleted;
        // Filled by position: the order of the five values has to mirror the indices used in Fill,
        // or tips would swap places after a load.
        gc.TipsCompleted = {info.Tip1Completed, info.Tip2Completed, info.Tip3Completed, info.Tip4Completed,
                            info.Tip5Completed};
        gc.PileBonusTipCompleted = info.PileBonusTipCompleted;
        gc.DungeonRunIntroTipCompleted = info.DungeonRunIntroTipCompleted;
        gc.ZenModeIntroTipCompleted = info.ZenModeIntroTipCompleted;
    };
    return p;
}

SaveParticipant CurrencyParticipant() {
    SaveParticipant p;
    p.Name = "CurrencyManager";
    p.FillOrder = SaveParticipants::FillCurrencyManager;
    p.ApplyOrder = SaveParticipants::ApplyCurrencyManager;
    p.Present = [] { return CurrencyManager::Instance() != nullptr; };
    // Matters to FillAll only: without this manager a save throws, while ApplyAll merely skips it.
    p.RequiredForSave = true;
    p.Fill = [](GameSaveInfo& info) {
        const CurrencyManager& cm = *CurrencyManager::Instance();
        info.Coins = cm.Coins;
        info.PatternCollection = cm.PatternCollection;
        info.ActivePattern = cm.ActivePattern;
        info.ActiveCardBack = cm.ActiveCardBack;
        info.LastRewardDate = cm.LastRewardDate;
        info.RewardScheduleIndex = cm.RewardScheduleIndex;
        info.ModesPlayed = cm.ModesPlayed;
        info.MissedPrizeCount = cm.MissedPrizeCount;
        info.StoryBeat2 = cm.StoryBeat2;
        info.StoryBeat3 = cm.StoryBeat3;
        info.StoryBeat4 = cm.StoryBeat4;
        info.ScrollCollection = cm.ScrollCollection;
    };
    // The one built-in Apply that looks at the file version: a version 11 file leaves
    // ScrollCollection untouched, a version 12 file replaces it. Both Calculate calls run in
    // either case, and have to follow the collection assignments.
    p.Apply = [](const GameSaveInfo& info, int fileVersion) {
        CurrencyManager& cm = *CurrencyManager::Instance();
        cm.Coins = info.Coins;
        cm.ActivePattern = info.ActivePattern;
        cm.ActiveCardBack = info.ActiveCardBack;
        cm.PatternCollection = info.PatternCollection;
        cm.LastRewardDate = info.LastRewardDate;
        cm.RewardScheduleIndex = info.RewardScheduleIndex;
        cm.ModesPlayed = info.ModesPlayed;
        cm.MissedPrizeCount = info.MissedPrizeCount;
        cm.StoryBeat2 = info.StoryBeat2;
        cm.StoryBeat3 = info.StoryBeat3;
        cm.StoryBeat4 = info.StoryBeat4;
        // Older files have no scrolls: the live collection stays.
        if (fileVersion >= 12) cm.ScrollCollection = info.ScrollCollection;
        // The counts are derived; refresh them so no caller sees the old file's.
        cm.CalculateUnlockedThemes();
        cm.CalculateUnlockedScrolls();
    };
    return p;
}

// A field added to the record needs a line in both Fill and Apply. The best scores written here at
// fill order 30 can still be replaced by a participant with a higher number, such as one at 40.
SaveParticipant StatParticipant() {
    SaveParticipant p;
    p.Name = "StatManager";
    p.FillOrder = SaveParticipants::FillStatManager;
    p.ApplyOrder = SaveParticipants::ApplyStatManager;
    p.Present = [] { return StatManager::Instance() != nullptr; };
    p.Fill = [](GameSaveInfo& info) {
        const StatManager& s = *StatManager::Instance();
        info.BestScore = s.BestScore;
        info.TotalGamesCompleted = s.TotalGamesCompleted;
        info.TotalClears = s.TotalClears;
        info.BestScoreMode2 = s.BestScoreMode2;
        info.BestScoreMode3 = s.BestScoreMode3;
        info.DiceRolled = s.DiceRolled;
        info.ScoutedAce = s.ScoutedAce;
        info.ScoutedDemon = s.ScoutedDemon;
        info.GamesWithoutAdsCount = s.GamesWithoutAdsCount;
        info.BestScoreMode4 = s.BestScoreMode4;
        info.BestScoreMode5 = s.BestScoreMode5;
    };
    p.Apply = [](const GameSaveInfo& info, int) {
        StatManager& s = *StatManager::Instance();
        s.BestScore = info.BestScore;
        s.TotalGamesCompleted = info.TotalGamesCompleted;
        s.BestScoreMode2 = info.BestScoreMode2;
        s.BestScoreMode3 = info.BestScoreMode3;
        s.TotalClears = info.TotalClears;
        s.DiceRolled = info.DiceRolled;
        s.ScoutedAce = info.ScoutedAce;
        s.ScoutedDemon = info.ScoutedDemon;
        s.GamesWithoutAdsCount = info.GamesWithoutAdsCount;
        s.BestScoreMode4 = info.BestScoreMode4;
        s.BestScoreMode5 = info.BestScoreMode5;
    };
    return p;
}

// Starts at 1 because a Handle holding 0 owns nothing. Ids are not reused, so an old one cannot
// match a newer entry.
int nextId = 1;

// The null test comes first, since calling an empty std::function throws std::bad_function_call.
bool IsPresent(const SaveParticipant& p) {
    return !p.Present || p.Present();
}

}  // namespace

std::vector<SaveParticipants::Entry>& SaveParticipants::Entries() {
    // Built on first use, so a registration from a static initialiser cannot
    // come before it; never destroyed, so a handle released during static
    // destruction (a manager in a static world) still finds it.
    static std::vector<Entry>* entries = [] {
        auto list = std::make_unique<std::vector<Entry>>();
        // No Handle is made for these ids, so the built-in participants stay in the list. They
        // also precede registered ones, which decides ties in the sort.
        for (SaveParticipant p : {GameControlParticipant(), CurrencyParticipant(), StatParticipant()})
            list->push_back({nextId++, std::move(p)});
        return list.release();
    }();
    return *entries;
}

// The id is taken before Entries() may build the list: if this is the first use, the caller gets 1
// and the built-ins 2, 3 and 4. Ids therefore serve only to find an entry, not to order it.
// Dropping the returned Handle removes the participant at once.
SaveParticipants::Handle SaveParticipants::Register(SaveParticipant participant) {
    const int id = nextId++;
    Entries().push_back({id, std::move(participant)});
    return Handle(id);
}

// Gives up its own entry before taking over the other's, which would otherwise stay registered
// with no owner. Without the self test, a self-move would unregister the participant.
SaveParticipants::Handle& SaveParticipants::Handle::operator=(Handle&& other) noexcept {
    if (this != &other) {
        Reset();
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

// Looks the entry up by id because positions shift as others leave. Clearing id_ makes a second
// call, or the destructor after it, do nothing.
void SaveParticipants::Handle::Reset() {
    if (id_ == 0) return;
    auto& entries = Entries();
    std::erase_if(entries, [id = id_](const Entry& e) { return e.Id == id; });
    id_ = 0;
}

// `order` selects the field to sort by, FillOrder or ApplyOrder, lowest first. Presence is judged
// once, here, so a participant registered by a hook is first called in the next walk.
std::vector<SaveParticipant> SaveParticipants::Present(int SaveParticipant::*order) {
    // Copies: a hook may register or leave while the list is walked.
    std::vector<SaveParticipant> list;
    for (const Entry& e : Entries())
        if (IsPresent(e.Participant)) list.push_back(e.Participant);
    std::stable_sort(list.begin(), list.end(), [order](auto& a, auto& b) { return a.*order < b.*order; });
    return list;
}

// Required participants are checked across the whole list before the first Fill, so a missing one
// leaves `info` untouched.
void SaveParticipants::FillAll(GameSaveInfo& info) {
    for (const Entry& e : Entries())
        if (e.Participant.RequiredForSave && !IsPresent(e.Participant))
            throw std::runtime_error(e.Participant.Name + " is missing");
    for (const SaveParticipant& p : Present(&SaveParticipant::FillOrder))
        if (p.Fill) p.Fill(info);
}

// Both loops walk the same snapshot, so the participants checked are exactly those applied. A
// reason to refuse a load belongs in CheckApply: once the second loop runs, earlier participants
// have already changed.
void SaveParticipants::ApplyAll(const GameSaveInfo& info, int fileVersion) {
    const auto list = Present(&SaveParticipant::ApplyOrder);
    for (const SaveParticipant& p : list)
        if (p.CheckApply) p.CheckApply();
    for (const SaveParticipant& p : list)
        if (p.Apply) p.Apply(info, fileVersion);
}

}  // namespace torvane
