#include "engine/services/Files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <random>

namespace torvane {
namespace fs = std::filesystem;

namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// Writes everything, riding out short writes and signals.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<fs::path> AbsoluteXdg(const Files::Env& env, const char* name) {
    auto value = env(name);
    if (!value || value->empty()) return std::nullopt;
    fs::path p(*value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

std::optional<fs::path> HomeFolder(const Files::Env& env) {
    // A relative $HOME would put the data under whatever folder the game was
    // started from; like a relative XDG value it is ignored.
    if (auto home = env("HOME"); home && fs::path(*home).is_absolute()) return fs::path(*home);
    // No usable $HOME (a bare service environment): ask the user database.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && fs::path(pw->pw_dir).is_absolute())
        return fs::path(pw->pw_dir);
    return std::nullopt;
}

class FilesCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "torvane.files"; }
    std::string message(int) const override { return "not a regular file"; }
};

constexpr std::string_view kTempMark = ".tmp.";

// A temp name's last part: random, so neither a later process that is given
// our process id nor a second thread can pick a name already on disk.
std::string TempSuffix() {
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    static std::atomic<std::uint64_t> counter{0};
    // splitmix64: distinct counters give well-spread values.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (counter.fetch_add(1) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return fmt::format("{}{}.{:016x}", kTempMark, ::getpid(), z ^ (z >> 31));
}

bool ProcessIsGone(pid_t pid) {
    if (pid == ::getpid()) return true;  // a run before ours had this id
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

Files::Files(fs::path dataDir, fs::path configDir)
    : dataDir_(std::move(dataDir)), configDir_(std::move(configDir)) {}

Files::Env Files::SystemEnv() {
    return [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v) return std::nullopt;
        return std::string(v);
    };
}

std::optional<Files> Files::Resolve(const std::optional<fs::path>& dataDirOverride, std::string& error,
                                    const Env& env) {
    if (dataDirOverride) {
        if (dataDirOverride->empty()) {
            error = "--data-dir needs a folder name";
            return std::nullopt;
        }
        std::error_code ec;
        fs::path dir = fs::absolute(*dataDirOverride, ec);
        if (ec) {
            error = "cannot use data folder \"" + dataDirOverride->string() + "\": " + ec.message();
            return std::nullopt;
        }
        dir = dir.lexically_normal();
        return Files(dir, dir);
    }

    auto dataBase = AbsoluteXdg(env, "XDG_DATA_HOME");
    auto configBase = AbsoluteXdg(env, "XDG_CONFIG_HOME");
    if (!dataBase || !configBase) {
        auto home = HomeFolder(env);
        if (!home) {
            error = "no home folder: set HOME or XDG_DATA_HOME and XDG_CONFIG_HOME, or pass --data-dir";
            return std::nullopt;
        }
        if (!dataBase) dataBase = *home / ".local" / "share";
        if (!configBase) configBase = *home / ".config";
    }
    return Files(*dataBase / "torvane", *configBase / "torvane");
}

std::error_code Files::CreateFolders() const {
    if (auto ec = CreateDirs(dataDir_)) return ec;
    return CreateDirs(configDir_);
}

bool Files::Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::error_code Files::CreateDirs(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return ec;
    if (!fs::is_directory(path, ec)) return ec ? ec : std::make_error_code(std::errc::not_a_directory);
    return {};
}

std::error_code Files::Delete(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return ec;
}

std::error_code Files::NotRegularFile() {
    static const FilesCategory category;
    return {1, category};
}

Files::ReadResult Files::ReadFile(const fs::path& path, std::size_t maxBytes) {
    ReadResult result;
    // Non-blocking: opening a FIFO for reading would otherwise wait for a
    // writer for ever. The type is checked before anything is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.Error = LastError();
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.Error = LastError();
    } else if (S_ISDIR(st.st_mode)) {
        result.Error = std::make_error_code(std::errc::is_a_directory);
    } else if (!S_ISREG(st.st_mode)) {
        result.Error = NotRegularFile();
    } else if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        result.Error = std::make_error_code(std::errc::file_too_large);
    } else {
        result.Bytes.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[16384];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                result.Error = LastError();
                break;
            }
            if (n == 0) break;
            // The size can grow while we read (or be unknown, as for /proc).
            if (result.Bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
                result.Error = std::make_error_code(std::errc::file_too_large);
                break;
            }
            result.Bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (result.Error) result.Bytes.clear();
    return result;
}

std::error_code Files::WriteFileAtomic(const fs::path& path, std::string_view bytes) {
    if (path.filename().empty()) return std::make_error_code(std::errc::invalid_argument);
    // A device or a FIFO in the target's place is not ours to replace.
    if (struct stat st{}; ::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);
        if (!S_ISREG(st.st_mode)) return NotRegularFile();
    }

    // Same folder as the target, so the rename cannot cross file systems.
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = path;
        temp += TempSuffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return LastError();
    }
    if (fd < 0) return LastError();

    std::error_code ec;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) ec = LastError();
    if (::close(fd) != 0 && !ec) ec = LastError();
    if (!ec && ::rename(temp.c_str(), path.c_str()) != 0) ec = LastError();
    if (ec) {
        ::unlink(temp.c_str());
        return ec;
    }

    // Make the rename itself durable; the new file is already complete, so a
    // failure here is not worth failing the write over.
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

std::vector<Files::Temporary> Files::StaleTemporaries(const fs::path& folder) {
    std::vector<Temporary> stale;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "<target>.tmp.<pid>.<anything>"; older runs wrote a counter last.
        const std::size_t mark = name.rfind(kTempMark);
        if (mark == std::string::npos || mark == 0) continue;
        const char* first = name.data() + mark + kTempMark.size();
        const char* last = name.data() + name.size();
        pid_t pid = 0;
        auto [stop, err] = std::from_chars(first, last, pid);
        if (err != std::errc() || stop == first || stop == last || *stop != '.' || pid <= 0) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        if (ProcessIsGone(pid)) stale.push_back({it->path(), name.substr(0, mark)});
    }
    return stale;
}

}  // namespace torvane
