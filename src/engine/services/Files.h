#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace torvane {

// The two per-user folders the game writes to (data: saves, crash reports,
// screenshot, analytics, the local store; config: settings.json) and the small
// file helpers every service shares. The app resolves one Files at start-up and
// hands it to whoever needs a path; there is no global copy. No helper throws:
// failures come back as an error code for the caller to log.
class Files {
public:
    // Looks up an environment variable; nullopt when it is unset.
    using Env = std::function<std::optional<std::string>(const char* name)>;

    struct ReadResult {
        std::string Bytes;
        std::error_code Error;
        bool Ok() const { return !Error; }
    };

    Files(std::filesystem::path dataDir, std::filesystem::path configDir);

    // The folders from the XDG variables ($XDG_DATA_HOME/torvane and
    // $XDG_CONFIG_HOME/torvane, defaulting under $HOME), or both set to
    // `dataDirOverride` (--data-dir). Relative XDG values are ignored, as the
    // XDG rules ask; a relative override is made absolute against the working
    // folder. Nothing is created here (see CreateFolders). Returns nullopt and
    // fills `error` when no home folder can be found or the override is empty.
    static std::optional<Files> Resolve(const std::optional<std::filesystem::path>& dataDirOverride,
                                        std::string& error, const Env& env = SystemEnv());
    static Env SystemEnv();

    const std::filesystem::path& DataDir() const { return dataDir_; }
    const std::filesystem::path& ConfigDir() const { return configDir_; }
    std::filesystem::path DataPath(std::string_view fileName) const { return dataDir_ / fileName; }
    std::filesystem::path ConfigPath(std::string_view fileName) const { return configDir_ / fileName; }

    // Creates both folders (and their parents) when missing.
    std::error_code CreateFolders() const;

    static bool Exists(const std::filesystem::path& path);
    static std::error_code CreateDirs(const std::filesystem::path& path);
    // Removes a file; a file that is already gone is not an error.
    static std::error_code Delete(const std::filesystem::path& path);
    // Reads a whole file. Files over `maxBytes` are refused (EFBIG) rather than
    // read into memory, so a stray huge file cannot exhaust it. Anything but a
    // regular file (a FIFO, a device, a socket) is refused with NotRegularFile()
    // before a byte is read: the open never waits for a writer.
    static ReadResult ReadFile(const std::filesystem::path& path, std::size_t maxBytes = 64u * 1024u * 1024u);
    // Replaces `path` with `bytes` all or nothing: writes a temp file beside it
    // ("<name>.tmp.<pid>.<random>", a name no other write can take), flushes it
    // to disk, renames it over the target and syncs the folder. On any failure
    // the temp file is removed and the previous file is left untouched. A
    // target that exists and is not a regular file is refused (NotRegularFile())
    // rather than replaced. The parent folder must exist. Returns an empty
    // error code on success.
    static std::error_code WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

    // A temp file WriteFileAtomic left in a folder: its path and the name of
    // the file it was meant to replace.
    struct Temporary {
        std::filesystem::path Path;
        std::string Target;
    };
    // The temp files in `folder` whose writer is gone: killed mid-write, or a
    // run before this one that had our process id. A live process's are not
    // listed, so a second copy of the game cannot lose its save to ours.
    static std::vector<Temporary> StaleTemporaries(const std::filesystem::path& folder);

    // "not a regular file": what ReadFile and WriteFileAtomic say of a FIFO,
    // a device or a socket.
    static std::error_code NotRegularFile();

private:
    std::filesystem::path dataDir_;
    std::filesystem::path configDir_;
};

}  // namespace torvane
