#pragma once
// The game's one logging facade. Every line goes to spdlog (stderr) and to any
// attached sinks, so tests can capture and assert the exact lines the game writes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace torvane {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view line);
    static void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }

    template <typename... Args>
    static void Infof(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warningf(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Errorf(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    // Returns an id for RemoveSink. Sinks are called on the game thread, in order.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Silences the console copy (tests and tools keep their output clean).
    static void SetConsoleEnabled(bool enabled);
};

// Collects every line written while it lives; tests read Lines() or ask Contains().
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Entry {
        LogLevel Level;
        std::string Text;
    };
    const std::vector<Entry>& Entries() const { return entries_; }
    std::vector<std::string> Lines() const;
    bool Contains(std::string_view exact) const;
    int Count(std::string_view exact) const;
    int CountAtLeast(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    int id_;
    std::vector<Entry> entries_;
};

}  // namespace torvane
