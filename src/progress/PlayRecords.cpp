/*
 * Connects the in-memory statistics and daily records to their two JSON files. Load fills both
 * records, using empty ones where a file is missing or damaged; CountGame and ResetStats change
 * them in memory first and then pass the whole text to FileWriter. An empty path from PathOf means
 * there is no data folder, and it turns both reading and writing into no-ops.
 */
#include "progress/PlayRecords.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/FileWriter.h"
#include "engine/services/Files.h"
#include "progress/LocalDateTime.h"
#include "progress/SaveLoadManager.h"

namespace torvane {

namespace {

// Far above what a lifetime of games writes (a thousand scores per mode).
constexpr std::size_t kRecordsMaxBytes = 1024u * 1024u;

// The file's records, or nullopt when missing (fresh) or damaged (kept aside).
template <typename T>
std::optional<T> ReadRecords(const std::filesystem::path& path) {
    if (path.empty() || !Files::Exists(path)) return std::nullopt;
    const Files::ReadResult read = Files::ReadFile(path, kRecordsMaxBytes);
    std::optional<T> records;
    if (read.Ok()) {
        // With exceptions turned off, bad JSON comes back as a discarded value, so it takes the
        // same path as a file whose fields FromJson refuses.
        const nlohmann::json j = nlohmann::json::parse(read.Bytes, nullptr, false);
        if (!j.is_discarded()) records = T::FromJson(j);
    }
    if (records) return records;
    std::filesystem::path aside = path;
    // Appends to the full name, giving "stats.json.damaged", rather than replacing the extension.
    aside += ".damaged";
    std::error_code error;
    // The error_code form does not throw when the rename fails; the log line then leaves out the
    // claim that the old file was kept.
    std::filesystem::rename(path, aside, error);
    Log::Errorf("{} is damaged ({}); its records start afresh{}", path.filename().string(),
                read.Ok() ? "not a records file" : read.Error.message(),
                error ? "" : " and the old file is kept as " + aside.filename().string());
    return std::nullopt;
}

}  // namespace

std::filesystem::path PlayRecords::PathOf(std::string_view name) const {
    const std::filesystem::path& folder = SaveLoadManager::DataDirectory();
    return folder.empty() ? std::filesystem::path{} : folder / std::string(name);
}

PlayRecords& PlayRecords::Ensure(World& world) {
    if (PlayRecords* records = Instance()) return *records;
    return world.PersistentRoot().CreateChild("PlayRecords").AddComponent<PlayRecords>();
}

void PlayRecords::Load() {
    // Comes before the reads because Write hands its disk work to FileWriter instead of finishing
    // it itself.
    FileWriter::Drain();
    Stats = ReadRecords<PlayStats>(PathOf(kStatsFile)).value_or(PlayStats{});
    Daily = ReadRecords<DailyDeals>(PathOf(kDealsFile)).value_or(DailyDeals{});
}

// The text is made only when there is a file to write (the simulator has none).
void PlayRecords::Write(std::string_view name, const std::function<std::string()>& text) const {
    const std::filesystem::path path = PathOf(name);
    if (path.empty()) return;
    // The text is of this moment; the disk work goes to the writer.
    FileWriter::Write(path, text(), [file = std::string(name)](std::error_code error) {
        // The callback owns a copy of the name and does not use this object, so it may run after
        // Write has returned.
        if (error) Log::Errorf("{} could not be written: {}", file, error.message());
    });
}

void PlayRecords::CountGame(const PlayedGame& game) {
    Stats.Count(game);
    Write(kStatsFile, [this] { return Stats.ToJson().dump(); });
    if (!game.Daily) return;
    const CalendarDate today = Today();
    // Going through sys_days makes the step back right across month and year ends.
    const CalendarDate yesterday{std::chrono::sys_days{today} - std::chrono::days{1}};
    for (const CalendarDate day : {today, yesterday}) {
        // The deal number tells which day the game belongs to. A deal of the 24th finished at
        // 00:05 on the 25th does not match today's number, matches yesterday's, and counts for the
        // 24th. If neither matches, the daily records stay unchanged.
        if (DailyDealNumber(day, game.Mode) != game.Deal) continue;
        Daily.Count(game.Mode, day, game.Score);
        Write(kDealsFile, [this] { return Daily.ToJson().dump(); });
        return;
    }
}

void PlayRecords::ResetStats() {
    Stats = PlayStats{};
    Log::Info("Statistics reset");
    Write(kStatsFile, [this] { return Stats.ToJson().dump(); });
}

bool PlayRecords::DailyDone(GameControl::GameMode mode) const { return Daily.Done(mode, Today()); }

// Floors local time, not UTC, so the day changes at the player's own midnight.
CalendarDate PlayRecords::Today() {
    return CalendarDate{std::chrono::floor<std::chrono::days>(ProgressClock::Now())};
}

}  // namespace torvane
