/*
 * Turns the save record into bytes and back by walking one table of fields, and passes the
 * record's values to and from the save participants. For saving, SetValues fills the record and
 * Save writes it; for loading, Load reads it and CopyValuesBack cleans a copy and applies that.
 * The bytes carry no field names, so a value is known only by its place in the table. Reordering,
 * removing or retyping an entry makes existing files unreadable; new fields go at the end with a
 * higher version.
 */
#include "progress/GameSaveInfo.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/services/BinaryReader.h"
#include "engine/services/BinaryWriter.h"
#include "progress/SaveParticipants.h"

namespace torvane {

namespace {

using G = GameSaveInfo;
using Reserved = GameSaveInfo::ReservedFlag;

// The file layout: position, encoding (by member type) and first version.
// Reserved flags keep the layout of old files; A and B are written as 0,
// C and D as 1, and all four are dropped on reading.
const std::array<G::Field, 36> kFields{{
    {"TutorialCompleted", 1, &G::TutorialCompleted},
    {"Coins", 1, &G::Coins},
    {"BestScore", 1, &G::BestScore},
    {"TotalGamesCompleted", 1, &G::TotalGamesCompleted},
    {"TotalClears", 1, &G::TotalClears},
    {"BestScoreMode2", 1, &G::BestScoreMode2},
    {"BestScoreMode3", 1, &G::BestScoreMode3},
    {"ActivePattern", 1, &G::ActivePattern},
    {"ActiveCardBack", 1, &G::ActiveCardBack},
    {"PatternCollection", 1, &G::PatternCollection},
    {"LastRewardDate", 2, &G::LastRewardDate},
    {"RewardScheduleIndex", 2, &G::RewardScheduleIndex},
    {"Tip1Completed", 3, &G::Tip1Completed},
    {"Tip2Completed", 3, &G::Tip2Completed},
    {"Tip3Completed", 3, &G::Tip3Completed},
    {"reserved flag C", 3, Reserved{true}},
    {"DiceRolled", 4, &G::DiceRolled},
    {"ModesPlayed", 4, &G::ModesPlayed},
    {"ScoutedAce", 4, &G::ScoutedAce},
    {"ScoutedDemon", 4, &G::ScoutedDemon},
    {"MissedPrizeCount", 5, &G::MissedPrizeCount},
    {"Tip4Completed", 6, &G::Tip4Completed},
    {"Tip5Completed", 7, &G::Tip5Completed},
    {"reserved flag D", 8, Reserved{true}},
    {"StoryBeat2", 9, &G::StoryBeat2},
    {"StoryBeat3", 9, &G::StoryBeat3},
    {"StoryBeat4", 9, &G::StoryBeat4},
    {"reserved flag A", 10, Reserved{false}},
    {"GamesWithoutAdsCount", 11, &G::GamesWithoutAdsCount},
    {"ScrollCollection", 12, &G::ScrollCollection},
    {"PileBonusTipCompleted", 13, &G::PileBonusTipCompleted},
    {"reserved flag B", 13, Reserved{false}},
    {"BestScoreMode4", 14, &G::BestScoreMode4},
    {"BestScoreMode5", 14, &G::BestScoreMode5},
    // The Dungeon Run flag does come before the Zen one.
    {"DungeonRunIntroTipCompleted", 15, &G::DungeonRunIntroTipCompleted},
    {"ZenModeIntroTipCompleted", 15, &G::ZenModeIntroTipCompleted},
}};

// Counts, coins and scores never go below 0 in play; a file that says so was
// damaged or edited, and they read as 0 rather than as a debt.
struct CountField {
    const char* Name;
    // A pointer to member, so one loop can test and correct each count in whichever record it is
    // given.
    std::int32_t G::*Member;
};
// ActivePattern, ActiveCardBack and ModesPlayed are not listed, so a negative value in them is
// passed on unchanged. A new count field needs an entry here as well as in the field table.
const std::array<CountField, 12> kCounts{{
    {"Coins", &G::Coins},
    {"BestScore", &G::BestScore},
    {"TotalGamesCompleted", &G::TotalGamesCompleted},
    {"TotalClears", &G::TotalClears},
    {"BestScoreMode2", &G::BestScoreMode2},
    {"BestScoreMode3", &G::BestScoreMode3},
    {"RewardScheduleIndex", &G::RewardScheduleIndex},
    {"DiceRolled", &G::DiceRolled},
    {"MissedPrizeCount", &G::MissedPrizeCount},
    {"GamesWithoutAdsCount", &G::GamesWithoutAdsCount},
    {"BestScoreMode4", &G::BestScoreMode4},
    {"BestScoreMode5", &G::BestScoreMode5},
}};

// Joins several lambdas into one visitor for std::visit, which picks the lambda by the member type
// held in the field's Target.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets the lambda types be deduced from the braces, as they have no names to write out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Shows a text from a damaged file safely in one line.
std::string Printable(std::string_view text) {
    std::string out;
    // The unsigned type matters: a byte such as 0xE9 could be negative as a plain char and would
    // not format as two hex digits. Quotes and backslashes are escaped too, so the text can't be
    // confused with the quoting around it.
    for (unsigned char c : text.substr(0, 40)) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            out += static_cast<char>(c);
        else
            out += fmt::format("\\x{:02X}", c);
    }
    // The limit counts bytes of the source text; escapes can make the result longer than 40
    // characters.
    if (text.size() > 40) out += "...";
    return out;
}

}  // namespace

// The table has static storage, so the span stays valid after the call.
std::span<const GameSaveInfo::Field> GameSaveInfo::Fields() {
    return kFields;
}

// Save writes what the record holds at that moment, so this has to run first for the file to show
// the current state.
void GameSaveInfo::SetValues() {
    SaveParticipants::FillAll(*this);
}

void GameSaveInfo::CopyValuesBack(int fileVersion) const {
    // Corrections go into a copy, so this record keeps the numbers as they were read.
    GameSaveInfo applied = *this;
    std::string negative;
    for (const CountField& count : kCounts) {
        if (applied.*count.Member >= 0) continue;
        negative += fmt::format("{}{} {}", negative.empty() ? "" : ", ", count.Name, applied.*count.Member);
        applied.*count.Member = 0;
    }
    // One warning covers the whole record, for example "Coins -5, TotalClears -2".
    if (!negative.empty()) Log::Warning("The save held negative counts (" + negative + "); they read as 0");
    // Participants receive the file version too, since fields newer than the file were not read
    // from it.
    SaveParticipants::ApplyAll(applied, fileVersion);
}

// Writes every field in table order, whatever version the save was loaded from. The version number
// is not written here, so the caller has to store it for Load.
void GameSaveInfo::Save(BinaryWriter& writer) const {
    for (const Field& field : kFields) {
        std::visit(Overloaded{
                       [&](bool G::*m) { writer.WriteBool(this->*m); },
                       [&](std::int32_t G::*m) { writer.WriteInt32(this->*m); },
                       [&](std::vector<std::int32_t> G::*m) {
                           // The count byte holds the length mod 256 and exactly that many
                           // entries follow: 1000 entries write 232. Files depend on it.
                           const auto& values = this->*m;
                           // Taking the remainder before the loop keeps the count byte and the
                           // number of entries equal: 16 entries write 16, and 300 write 44. Load
                           // relies on that match to find the next field.
                           const auto count = static_cast<std::uint8_t>(values.size() % 256);
                           writer.WriteByte(count);
                           for (std::size_t i = 0; i < count; ++i) writer.WriteInt32(values[i]);
                       },
                       [&](LocalDateTime G::*m) { writer.WriteString(FormatDate(this->*m)); },
                       [&](Reserved r) { writer.WriteBool(r.WrittenAs); },
                   },
                   field.Target);
    }
}

// Overwrites the record field by field. If a read throws, the earlier fields already hold values
// from the file and the later ones their old values, so a record whose load failed is a mixture.
void GameSaveInfo::Load(BinaryReader& reader, int saveFileVersion, std::string* dateText) {
    Log::Info(fmt::format("loading, file version: {}", saveFileVersion));
    // A version below 1 is read as 1. One above the current version is read with the current
    // layout, and whatever follows the last known field is left unread.
    const int version = std::clamp(saveFileVersion, 1, CurrentVersion);
    for (const Field& field : kFields) {
        // Stopping at the first newer field works because versions never fall along the table. A
        // version 2 file ends after RewardScheduleIndex, and the remaining fields keep the values
        // the record had before.
        if (field.From > version) break;
        std::visit(Overloaded{
                       [&](bool G::*m) { this->*m = reader.ReadBool(); },
                       [&](std::int32_t G::*m) { this->*m = reader.ReadInt32(); },
                       [&](std::vector<std::int32_t> G::*m) {
                           const std::uint8_t count = reader.ReadByte();
                           // Filled apart from the member, so a read that throws midway leaves the
                           // old collection whole. The count is one byte, so a damaged file can
                           // ask for 255 entries at most.
                           std::vector<std::int32_t> values(count);
                           for (auto& v : values) v = reader.ReadInt32();
                           this->*m = std::move(values);
                       },
                       [&](LocalDateTime G::*m) {
                           // Taken before the string is read, so the error points at its start
                           // rather than past its end.
                           const std::size_t at = reader.Offset();
                           std::string text = reader.ReadString();
                           auto when = ParseDate(text);
                           if (!when)
                               throw BinaryReadError(at, fmt::format("date \"{}\" at byte {} does not parse",
                                                                     Printable(text), at));
                           this->*m = *when;
                           // Moved out last, since parsing and the error message still need the
                           // text. A version 1 file has no date and leaves the caller's string
                           // untouched.
                           if (dateText) *dateText = std::move(text);
                       },
                       [&](Reserved) { reader.ReadBool(); },
                   },
                   field.Target);
    }
}

}  // namespace torvane
