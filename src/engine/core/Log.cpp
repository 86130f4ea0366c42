/*
 * Passes each line to spdlog's stderr logger and then to the attached sinks in the order they were
 * added. One function-local static holds the sinks, the next id, the console switch and the
 * logger, which is made when the first line reaches the console. LogCapture is itself such a sink,
 * attached by its constructor and removed by id in its destructor.
 */
#include "engine/core/Log.h"

#include <algorithm>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace torvane {
namespace {

struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool console = true;
    std::shared_ptr<spdlog::logger> logger;
};

LogState& State() {
    static LogState state;
    return state;
}

spdlog::logger& Console() {
    auto& s = State();
    if (!s.logger) {
        // spdlog registers the name and throws if it is already taken, so the logger is made once
        // and kept. Its default level would drop debug lines, hence set_level.
        s.logger = spdlog::stderr_color_mt("torvane");
        s.logger->set_pattern("[%H:%M:%S.%e] %^%l%$ %v");
        s.logger->set_level(spdlog::level::debug);
    }
    return *s.logger;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    auto& s = State();
    if (s.console) {
        switch (level) {
            case LogLevel::Debug: Console().debug(line); break;
            case LogLevel::Info: Console().info(line); break;
            case LogLevel::Warning: Console().warn(line); break;
            case LogLevel::Error: Console().error(line); break;
        }
    }
    // Copy: a sink may remove itself while we call it.
    auto sinks = s.sinks;
    // A sink added or removed by another during this loop therefore counts from the next Write.
    for (auto& [id, sink] : sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    s.sinks.emplace_back(s.nextId, std::move(sink));
    return s.nextId++;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](LogLevel level, std::string_view line) {
        // The text is copied because the view may point into a temporary, as it does for Infof.
        entries_.push_back({level, std::string(line)});
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::vector<std::string> LogCapture::Lines() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& e : entries_) out.push_back(e.Text);
    return out;
}

bool LogCapture::Contains(std::string_view exact) const { return Count(exact) > 0; }

int LogCapture::Count(std::string_view exact) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const Entry& e) { return e.Text == exact; }));
}

int LogCapture::CountAtLeast(LogLevel level) const {
    // Relies on LogLevel running from Debug up to Error: asking for Warning counts warnings and
    // errors.
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const Entry& e) { return e.Level >= level; }));
}

}  // namespace torvane
