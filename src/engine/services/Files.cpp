#include "engine/services/Files.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane {
namespace fs = std::filesystem;

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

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
    if (auto home = env("HOME"); home && !home->empty()) return fs::path(*home);
    // No $HOME (a bare service environment): ask the user database.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return fs::path(pw->pw_dir);
    return std::nullopt;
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

Files::ReadResult Files::ReadFile(const fs::path& path, std::size_t maxBytes) {
    ReadResult result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.Error = LastError();
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.Error = LastError();
    } else if (S_ISDIR(st.st_mode)) {
        result.Error = std::make_error_code(std::errc::is_a_directory);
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
    static std::atomic<unsigned> counter{0};
    if (path.filename().empty()) return std::make_error_code(std::errc::invalid_argument);

    // Same folder as the target, so the rename cannot cross file systems.
    fs::path temp = path;
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

}  // namespace torvane
