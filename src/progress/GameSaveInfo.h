#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "progress/LocalDateTime.h"

namespace torvane {

class BinaryReader;
class BinaryWriter;

// The player's whole progress as one record: filled from the live managers
// just before a save, written field by field and dropped; at load a fresh one
// is read from the file and copied back into the managers. Made and consumed
// by SaveLoadManager; torvane-save and the fuzz target read it directly. The
// running game is never in it.
//
// Every field starts empty (0, false, no entries, EarliestDate). The byte
// layout is the table Fields() returns; the version rule is in Load.
struct GameSaveInfo {
    static constexpr int CurrentVersion = 15;

    bool TutorialCompleted = false;
    std::int32_t Coins = 0;
    std::int32_t BestScore = 0;  // Hardcore
    std::int32_t TotalGamesCompleted = 0;
    std::int32_t TotalClears = 0;
    std::int32_t BestScoreMode2 = 0;  // JumboDeck
    std::int32_t BestScoreMode3 = 0;  // Boost
    std::vector<std::int32_t> PatternCollection;
    std::vector<std::int32_t> CardBackCollection;  // neither written nor read
    std::int32_t ActivePattern = 0;
    std::int32_t ActiveCardBack = 0;
    LocalDateTime LastRewardDate = EarliestDate;
    std::int32_t RewardScheduleIndex = 0;
    bool Tip1Completed = false;
    bool Tip2Completed = false;
    bool Tip3Completed = false;
    bool Tip4Completed = false;
    bool Tip5Completed = false;
    std::int32_t DiceRolled = 0;
    std::int32_t ModesPlayed = 0;
    bool ScoutedAce = false;
    bool ScoutedDemon = false;
    std::int32_t MissedPrizeCount = 0;
    bool StoryBeat2 = false;
    bool StoryBeat3 = false;
    bool StoryBeat4 = false;
    std::int32_t GamesWithoutAdsCount = 0;
    std::vector<std::int32_t> ScrollCollection;
    bool PileBonusTipCompleted = false;
    std::int32_t BestScoreMode4 = 0;  // Zen
    std::int32_t BestScoreMode5 = 0;  // Dungeon
    bool ZenModeIntroTipCompleted = false;
    bool DungeonRunIntroTipCompleted = false;

    // Fills the record from the live managers through the registered save
    // participants (SaveParticipants.h), later sources overriding earlier
    // ones. Throws when the coin manager is missing.
    void SetValues();
    // Copies the record into the live managers, skipping absent ones, in the
    // copy-back order; the scroll collection only when `fileVersion` >= 12.
    // A negative count, coin purse or best score is copied as 0 (with a warning).
    // Every participant's check runs before anything is applied, so a refusal
    // leaves every manager as it was.
    void CopyValuesBack(int fileVersion) const;

    // Writes all 36 positions of the current version. Collections are cut to
    // (length mod 256) entries, the count byte's reach.
    void Save(BinaryWriter& writer) const;
    // Logs "loading, file version: N", then reads the positions a file of that
    // version holds and stops: 1 or less reads the first ten, above 15 reads
    // as 15. Throws BinaryReadError on short or damaged data (a date text that
    // does not parse included, reported at the start of its string). When
    // `dateText` is given it receives the stored date text as it was.
    void Load(BinaryReader& reader, int saveFileVersion, std::string* dateText = nullptr);

    bool operator==(const GameSaveInfo&) const = default;

    // --- the layout, shared by the reader, the writer and torvane-save ---
    struct ReservedFlag {
        bool WrittenAs;
    };
    using Member =
        std::variant<bool GameSaveInfo::*, std::int32_t GameSaveInfo::*,
                     std::vector<std::int32_t> GameSaveInfo::*, LocalDateTime GameSaveInfo::*, ReservedFlag>;
    struct Field {
        const char* Name;  // the member's name; "reserved flag X" for the four placeholders
        int From;          // lowest file version holding it
        Member Target;
    };
    // The 36 file positions in order.
    static std::span<const Field> Fields();
};

}  // namespace torvane
