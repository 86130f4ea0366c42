#include "engine/services/Analytics.h"

#include <cerrno>
#include <chrono>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Files.h"

namespace torvane {
namespace {

std::error_code AppendLine(const std::filesystem::path& file, const std::string& line) {
    // Non-blocking: a FIFO in the file's place would otherwise hold the game
    // until something reads it. Only a regular file is written.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return {errno, std::generic_category()};
    if (struct stat st{}; ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Files::NotRegularFile();
    }
    std::error_code ec;
    // One write per line where the kernel allows it, so a line is never split by
    // another writer of the same file.
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ec = {errno, std::generic_category()};
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && !ec) ec = {errno, std::generic_category()};
    return ec;
}

}  // namespace

void Analytics::Send(std::string_view eventName, AnalyticsValues values) {
    if (!Enabled()) return;
    if (eventName.empty()) {
        Log::Warning("Analytics event without a name dropped");
        return;
    }
    AnalyticsEvent event{std::string(eventName), UtcNow(), std::move(values)};

    if (file_) {
        Append(ToJsonLine(event) + "\n");
    } else {
        recorded_.push_back(event);
    }
    Sent.Emit(event);
}

bool Analytics::Append(const std::string& line) {
    std::error_code ec;
    if (file_->has_parent_path()) ec = Files::CreateDirs(file_->parent_path());
    if (!ec) ec = AppendLine(*file_, line);
    if (ec) {
        // One line per run of failures: a full disk should not flood the log.
        if (!failureLogged_) Log::Errorf("Analytics could not be written to \"{}\": {}", file_->string(), ec.message());
        failureLogged_ = true;
        return false;
    }
    failureLogged_ = false;
    return true;
}

std::string Analytics::ToJsonLine(const AnalyticsEvent& event) {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& entry : event.Values)
        std::visit([&](const auto& v) { values[entry.first] = v; }, entry.second);
    nlohmann::ordered_json line = {{"event", event.Name}, {"time", event.Time}, {"values", std::move(values)}};
    // Replace rather than throw on a string that is not valid UTF-8.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string Analytics::UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return fmt::format("{}.{:03}Z", text, millis < 0 ? millis + 1000 : millis);
}

}  // namespace torvane
