#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Signal.h"

namespace torvane {

// One value of an analytics event; ints, floats, bools and strings convert to it
// implicitly (a size_t needs a cast: it does not fit a signed 64-bit value).
using AnalyticsValue = std::variant<bool, std::int64_t, double, std::string>;
// Named values in the order the event lists them (the order is kept on disk).
using AnalyticsValues = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    std::string Name;
    std::string Time;  // ISO-8601 UTC, e.g. "2025-03-01T18:04:05.123Z"
    AnalyticsValues Values;
};

// The analytics sink: named custom events ("gameComplete", "playButton", ...)
// with their values, appended as one JSON line each to "analytics.jsonl" in the
// data folder; nothing leaves the machine. Owned by the app and handed to the
// screens and managers that report events. A sink without a file keeps the
// events in memory instead (tests, torvane-sim). Sending never throws; a write
// that fails is logged and the game goes on.
class Analytics {
public:
    static constexpr std::string_view FileName = "analytics.jsonl";

    // In-memory sink: events are kept in Recorded().
    Analytics() = default;
    // Appends to `file` (its folder is created when missing).
    explicit Analytics(std::filesystem::path file) : file_(std::move(file)) {}

    // Drops the event, writing and raising nothing, while sending is off.
    void Send(std::string_view eventName, AnalyticsValues values = {});

    // The player's choice: the stored setting below, read at each event, so
    // switching it off takes effect at once. Unset: on.
    static constexpr std::string_view SettingKey = "Analytics";
    void SetEnabledCheck(std::function<bool()> enabled) { enabled_ = std::move(enabled); }
    bool Enabled() const { return !enabled_ || enabled_(); }

    // Events sent so far; only an in-memory sink keeps them.
    const std::vector<AnalyticsEvent>& Recorded() const { return recorded_; }
    void ClearRecorded() { recorded_.clear(); }
    const std::optional<std::filesystem::path>& FilePath() const { return file_; }

    // The line written for `event`, without the newline:
    // {"event":"gameComplete","time":"...","values":{"mode":"Boost","score":12}}
    static std::string ToJsonLine(const AnalyticsEvent& event);
    static std::string UtcNow();

    // Raised for every event, in either mode, after it was written.
    Signal<const AnalyticsEvent&> Sent;

private:
    bool Append(const std::string& line);

    std::optional<std::filesystem::path> file_;
    std::function<bool()> enabled_;
    std::vector<AnalyticsEvent> recorded_;
    bool failureLogged_ = false;
};

}  // namespace torvane
