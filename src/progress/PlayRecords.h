#pragma once
// Keeps the statistics (stats.json) and the daily deals (deals.json) in the
// data folder, beside the save and apart from it. Long-lived, on the
// persistent root like StatManager. Each file is read once when the holder
// wakes and written whole (atomically) after every change; a damaged file is
// kept aside as "<name>.damaged", logged, and its records start afresh. No
// data folder (torvane-sim, bare tests): the records live in memory only.
#include <filesystem>
#include <functional>
#include <string_view>

#include "engine/scene/Singleton.h"
#include "game/Deals.h"
#include "progress/DataFiles.h"
#include "progress/PlayStats.h"

namespace torvane {

class PlayRecords : public Singleton<PlayRecords> {
public:
    static constexpr std::string_view kStatsFile = data_files::Stats;
    static constexpr std::string_view kDealsFile = data_files::Deals;

    PlayStats Stats;
    DailyDeals Daily;

    // The world's holder, made on its persistent root when there is none yet
    // (the menu and the statistics screen may come before any game screen).
    static PlayRecords& Ensure(World& world);

    // Reads both files from the data folder (SaveLoadManager's).
    void Load();
    // A finished game: its mode's statistics and, for a daily deal, that
    // day's record (the day whose deal it was: today's or, just past
    // midnight, yesterday's). Writes what changed.
    void CountGame(const PlayedGame& game);
    // Every mode's statistics back to nothing (the daily records stay).
    void ResetStats();

    bool DailyDone(GameControl::GameMode mode) const;

    // The local calendar date (ProgressClock's, so tests can move it).
    static CalendarDate Today();

protected:
    std::string_view RedundantName() const override { return "PlayRecords"; }
    void AwakeSingleton() override { Load(); }

private:
    void Write(std::string_view name, const std::function<std::string()>& text) const;
    std::filesystem::path PathOf(std::string_view name) const;
};

}  // namespace torvane
