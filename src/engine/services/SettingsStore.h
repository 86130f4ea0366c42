#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace torvane {

// The player's key/value settings ("Sfx Volume", "Night Mode", ...): integer and
// float values kept in "settings.json" in the config folder, apart from the
// save file. Owned by the app and handed to the settings accessors and the audio
// managers. Every change is written through at once (atomically), so a value is
// never lost to a crash and the next reader sees it.
//
// A missing file means a fresh install: every key reads its default, silently.
// A damaged file (bad JSON, not an object, values of the wrong type) also reads
// as defaults, with one warning naming the file and the fault; the file stays as
// it is until a setting actually changes. Keys the game does not know are kept.
// So is anything that is not a regular file in its place (a FIFO, a device):
// it is neither read nor replaced, and changes then last for this run only.
class SettingsStore {
public:
    static constexpr std::string_view FileName = "settings.json";
    // A real file holds a handful of keys in a few hundred bytes. A larger
    // one, or one with more keys (nested ones counted), is treated as damaged.
    static constexpr std::size_t MaxFileBytes = 64 * 1024;
    static constexpr std::size_t MaxKeys = 256;

    // Reads `file` now. A store without a file (default constructor) lives in
    // memory only, for tests and tools.
    explicit SettingsStore(std::filesystem::path file);
    SettingsStore();
    ~SettingsStore();
    SettingsStore(SettingsStore&&) noexcept;
    SettingsStore& operator=(SettingsStore&&) noexcept;

    // The stored value, or `defaultValue` when the key is absent or its value
    // does not fit (a float that is not a whole number reads as absent here).
    int GetInt(std::string_view key, int defaultValue) const;
    // Whole numbers in the file read as floats too.
    float GetFloat(std::string_view key, float defaultValue) const;
    // True when the key holds a number.
    bool HasKey(std::string_view key) const;

    // Store the value and write the file unless it already holds it. Returns
    // false when the write failed: the value is still kept for this run, the
    // failure is logged (once until a write succeeds again). A float that is
    // not finite is refused with a warning.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);

    // Writes every value now (creating the config folder when needed).
    bool Save();

    const std::optional<std::filesystem::path>& FilePath() const { return file_; }

private:
    void Load();
    bool WriteThrough(bool changed);

    std::optional<std::filesystem::path> file_;
    std::unique_ptr<nlohmann::ordered_json> values_;
    // The file on disk holds exactly values_ (false after a failed write or a
    // damaged or missing file).
    bool inSync_ = false;
    bool failureLogged_ = false;
};

}  // namespace torvane
