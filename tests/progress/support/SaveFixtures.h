#pragma once
// Save files laid out byte by byte from the format's table, by hand, so the
// tests check the reader and writer against the layout rather than against
// themselves. Also a fresh folder per test and a way to make writes fail for
// real even as root.
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "support/TempFiles.h"

namespace torvane::testing {

// Little-endian bytes, appended in the order the calls are made.
class Bytes {
public:
    Bytes& U8(std::uint8_t v) {
        data_.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& Bool(bool v) { return U8(v ? 1 : 0); }
    Bytes& I16(std::int16_t v) {
        const auto u = static_cast<std::uint16_t>(v);
        return U8(u & 0xFF).U8(u >> 8);
    }
    Bytes& I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return U8(u & 0xFF).U8((u >> 8) & 0xFF).U8((u >> 16) & 0xFF).U8(u >> 24);
    }
    // One length byte is enough for the short texts fixtures hold.
    Bytes& Text(std::string_view s) {
        U8(static_cast<std::uint8_t>(s.size()));
        data_.append(s);
        return *this;
    }
    Bytes& Ints(std::initializer_list<std::int32_t> values) {
        U8(static_cast<std::uint8_t>(values.size()));
        for (auto v : values) I32(v);
        return *this;
    }
    Bytes& Raw(std::string_view s) {
        data_.append(s);
        return *this;
    }
    const std::string& Str() const { return data_; }
    std::size_t Size() const { return data_.size(); }

private:
    std::string data_;
};

// The values the fixtures below hold that tests most often want to change.
struct FileValues {
    std::int32_t Coins = 420;
    std::int32_t BestScore = 1234;  // Hardcore
    std::int32_t TotalGamesCompleted = 17;
    std::int32_t TotalClears = 6;
    std::string_view LastRewardDate = "03/07/2021 16:05:09";
};

// Fields 1-10: what every version holds.
inline Bytes& VersionOneFields(Bytes& b, const FileValues& v = {}) {
    return b
        .Bool(true)                  // 1 TutorialCompleted
        .I32(v.Coins)                // 2 Coins
        .I32(v.BestScore)            // 3 BestScore
        .I32(v.TotalGamesCompleted)  // 4 TotalGamesCompleted
        .I32(v.TotalClears)          // 5 TotalClears
        .I32(2222)                   // 6 BestScoreMode2
        .I32(3333)                   // 7 BestScoreMode3
        .I32(3)                      // 8 ActivePattern
        .I32(0)                      // 9 ActiveCardBack
        .Ints({1, 1, 0, 1});         // 10 PatternCollection
}

// A version-1 file: the version, then fields 1-10.
inline std::string VersionOneFile() {
    Bytes b;
    b.I16(1);
    return VersionOneFields(b).Str();
}

// Fields 11-29, the rest of a version-11 file.
inline Bytes& VersionElevenFields(Bytes& b, const FileValues& v = {}) {
    return b
        .Text(v.LastRewardDate)  // 11 LastRewardDate
        .I32(4)                  // 12 RewardScheduleIndex
        .Bool(true)              // 13 Tip1Completed
        .Bool(false)             // 14 Tip2Completed
        .Bool(true)              // 15 Tip3Completed
        .Bool(true)              // 16 reserved flag C
        .I32(31)                 // 17 DiceRolled
        .I32(2)                  // 18 ModesPlayed
        .Bool(true)              // 19 ScoutedAce
        .Bool(false)             // 20 ScoutedDemon
        .I32(2)                  // 21 MissedPrizeCount
        .Bool(true)              // 22 Tip4Completed
        .Bool(false)             // 23 Tip5Completed
        .Bool(true)              // 24 reserved flag D
        .Bool(true)              // 25 StoryBeat2
        .Bool(false)             // 26 StoryBeat3
        .Bool(false)             // 27 StoryBeat4
        .Bool(false)             // 28 reserved flag A
        .I32(9);                 // 29 GamesWithoutAdsCount
}

inline std::string VersionElevenFile() {
    Bytes b;
    b.I16(11);
    VersionOneFields(b);
    return VersionElevenFields(b).Str();
}

// A current (version 15) file with every position filled, as this game
// writes it: reserved flags A and B 0, C and D 1.
inline std::string CurrentFile(std::int16_t version = 15, const FileValues& values = {}) {
    Bytes b;
    b.I16(version);
    VersionOneFields(b, values);
    VersionElevenFields(b, values);
    b.Ints({1, 0, 1})  // 30 ScrollCollection
        .Bool(true)    // 31 PileBonusTipCompleted
        .Bool(false)   // 32 reserved flag B
        .I32(4444)     // 33 BestScoreMode4
        .I32(5555)     // 34 BestScoreMode5
        .Bool(true)    // 35 DungeonRunIntroTipCompleted
        .Bool(false);  // 36 ZenModeIntroTipCompleted
    return b.Str();
}

inline std::string CurrentFile(const FileValues& values) {
    return CurrentFile(15, values);
}

}  // namespace torvane::testing
