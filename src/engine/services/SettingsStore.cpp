/*
 * Keeps numeric settings as one JSON object in memory and mirrors it to an optional file. The
 * object starts empty, and Load replaces it only after the file has been read, parsed and found to
 * be an object, so each early return there leaves the getters on their defaults. The setters
 * compare a new value with the stored one and go through WriteThrough, which calls Save when
 * something changed or when inSync_ says the file may differ. Save writes the whole object, not
 * single keys.
 */
#include "engine/services/SettingsStore.h"

#include <fmt/format.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Files.h"

namespace torvane {
namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// nlohmann prefixes every message with "[json.exception.parse_error.101] ";
// the rest already says where ("at line 3, column 9: ...").
std::string WithoutExceptionTag(const char* what) {
    std::string_view s(what);
    if (!s.empty() && s.front() == '[') {
        auto close = s.find("] ");
        if (close != std::string_view::npos) s.remove_prefix(close + 2);
    }
    return std::string(s);
}

// Accepts whole-valued floats too: 3.0 gives 3, while 2.5 and non-numbers give nothing.
std::optional<long long> AsWholeNumber(const ordered_json& v) {
    // Unsigned values also answer true to is_number_integer, so they are tested first; one above
    // LLONG_MAX would otherwise wrap.
    if (v.is_number_unsigned()) {
        auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(LLONG_MAX)) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The 9.0e18 bound lies just inside the long long range, which keeps the cast defined.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18) return static_cast<long long>(d);
    }
    return std::nullopt;
}

// Thrown from the parser's callback to stop reading a file with too many keys.
struct TooManySettingsKeys {};

}  // namespace

SettingsStore::SettingsStore() : values_(std::make_unique<ordered_json>(ordered_json::object())) {}

SettingsStore::SettingsStore(fs::path file)
    : file_(std::move(file)), values_(std::make_unique<ordered_json>(ordered_json::object())) {
    Load();
}

// Defined here because destroying values_ needs the complete JSON type, which the header only
// forward-declares. A moved-from store has no values_, so assign to it before using its settings
// again.
SettingsStore::~SettingsStore() = default;
SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;
SettingsStore& SettingsStore::operator=(SettingsStore&&) noexcept = default;

// Needs file_ to be set. inSync_ stays false on every early return, so the next accepted Set call
// writes the file.
void SettingsStore::Load() {
    // What an interrupted write of ours left beside the file.
    const fs::path folder = file_->has_parent_path() ? file_->parent_path() : fs::path(".");
    // Only leftovers aimed at this very file are deleted; those of other files in the folder stay.
    for (const Files::Temporary& temp : Files::StaleTemporaries(folder))
        if (temp.Target == file_->filename().string()) Files::Delete(temp.Path);

    if (!Files::Exists(*file_)) return;  // a fresh install

    auto read = Files::ReadFile(*file_, MaxFileBytes);
    if (read.Error == std::errc::file_too_large) {
        Log::Warningf("Settings file \"{}\" is too large (over {} bytes); using defaults", file_->string(),
                      MaxFileBytes);
        return;
    }
    if (!read.Ok()) {
        Log::Warningf("Settings file \"{}\" could not be read ({}); using defaults", file_->string(),
                      read.Error.message());
        return;
    }

    ordered_json parsed;
    try {
        // Counted as they come: each key is looked up among the ones before
        // it, so an endless list would take minutes.
        std::size_t keys = 0;
        parsed =
            ordered_json::parse(read.Bytes, [&keys](int, ordered_json::parse_event_t event, ordered_json&) {
                // The 256th key still passes and the 257th throws. The callback sees keys at every
                // depth.
                if (event == ordered_json::parse_event_t::key && ++keys > MaxKeys)
                    throw TooManySettingsKeys{};
                // Returning false would drop the element from the result.
                return true;
            });
    } catch (const ordered_json::parse_error& e) {
        Log::Warningf("Settings file \"{}\" is damaged ({}); using defaults", file_->string(),
                      WithoutExceptionTag(e.what()));
        return;
    } catch (const TooManySettingsKeys&) {
        Log::Warningf("Settings file \"{}\" holds more than {} keys; using defaults", file_->string(),
                      MaxKeys);
        return;
    }
    // Valid JSON such as `[]` or `null` parses but cannot hold keys, and the loop below needs an
    // object for it.key().
    if (!parsed.is_object()) {
        Log::Warningf(
            "Settings file \"{}\" is damaged (expected an object of settings, found {}); using defaults",
            file_->string(), parsed.type_name());
        return;
    }

    // Values of the wrong type read as absent but stay in the file, like keys we
    // do not know; the player's other settings are still good.
    std::vector<std::string> wrong;
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
        if (!it.value().is_number()) wrong.push_back('"' + it.key() + '"');
    if (!wrong.empty())
        Log::Warningf("Settings file \"{}\" is damaged (not a number: {}); those settings use their defaults",
                      file_->string(), fmt::join(wrong, ", "));

    *values_ = std::move(parsed);
    // After wrong-typed values, the next Set call saves even if it stores what is already there.
    inSync_ = wrong.empty();
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_->find(std::string(key));
    if (it == values_->end()) return defaultValue;
    auto whole = AsWholeNumber(*it);
    // Out-of-range numbers give the default rather than being clamped.
    if (!whole || *whole < INT_MIN || *whole > INT_MAX) return defaultValue;
    return static_cast<int>(*whole);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_->find(std::string(key));
    if (it == values_->end() || !it->is_number()) return defaultValue;
    double d = it->get<double>();
    if (!std::isfinite(d)) return defaultValue;
    // Narrowing may round: a stored 16777217 reads as 16777216.
    return static_cast<float>(d);
}

// This does not promise that GetInt will use the value: 2.5 counts as present here but reads as
// the default there.
bool SettingsStore::HasKey(std::string_view key) const {
    auto it = values_->find(std::string(key));
    return it != values_->end() && it->is_number();
}

bool SettingsStore::SetInt(std::string_view key, int value) {
    // A new key is inserted as null, which the next line counts as a change.
    auto& slot = (*values_)[std::string(key)];
    bool changed = !(slot.is_number_integer() && slot.get<long long>() == value);
    if (changed) slot = value;
    return WriteThrough(changed);
}

bool SettingsStore::SetFloat(std::string_view key, float value) {
    // Checked before the key is touched, because JSON has no form for these values and the library
    // would write null.
    if (!std::isfinite(value)) {
        Log::Warningf("Setting \"{}\" refused: {} is not a number that can be stored", key, value);
        return false;
    }
    // Store the float's shortest decimal form, so 0.55f is written as 0.55 and
    // reads back as exactly the same float.
    double stored = std::strtod(fmt::format("{}", value).c_str(), nullptr);
    auto& slot = (*values_)[std::string(key)];
    // The type counts as well: a stored integer 1 is replaced by 1.0, which is written with its
    // decimal point and so loads as a float again.
    bool changed = !(slot.is_number_float() && slot.get<double>() == stored);
    if (changed) slot = stored;
    return WriteThrough(changed);
}

bool SettingsStore::WriteThrough(bool changed) {
    // After a failed save even an unchanged value tries again.
    if (!changed && inSync_) return true;
    return Save();
}

bool SettingsStore::Save() {
    // A memory-only store reports success.
    if (!file_) return true;

    std::error_code ec;
    if (file_->has_parent_path()) ec = Files::CreateDirs(file_->parent_path());
    if (!ec) {
        // The replace handler substitutes invalid UTF-8, for instance in a caller's key, where the
        // default one would throw.
        std::string text = values_->dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
        ec = Files::WriteFileAtomic(*file_, text);
    }
    if (ec) {
        inSync_ = false;
        if (!failureLogged_)
            Log::Errorf("Settings could not be saved to \"{}\": {}", file_->string(), ec.message());
        failureLogged_ = true;
        return false;
    }
    inSync_ = true;
    // Cleared so that a later run of failures is logged again.
    failureLogged_ = false;
    return true;
}

}  // namespace torvane
