#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/args.h>
#include <fmt/format.h>

#include "engine/core/Signal.h"

namespace torvane {

// The texts the player reads, by term key ("You Win!", "Pile Complete"), in the
// current language. Terms come from "terms/<code>.json" under the asset folder,
// and from "terms/<code>.<part>.json" beside it (each screen family keeps its
// own file): flat JSON objects of term key -> text, merged per language. Owned by the app and
// handed to every screen; the language buttons switch it.
//
// Nothing here throws to the caller and nothing shown is ever empty because of a
// fault: a term missing in the current language falls back to English, a term
// missing everywhere shows its key (one warning per key), a malformed format
// shows its unformatted text (one error per format), a malformed term file is
// reported by file and line and its language left out.
class Localization {
public:
    using FormatArgs = fmt::dynamic_format_arg_store<fmt::format_context>;
    static constexpr std::string_view FallbackLanguage = "en";

    Localization() = default;
    explicit Localization(const std::filesystem::path& assetDir) { Load(assetDir); }

    // Replaces every language with the term files under `assetDir`/terms.
    // Returns how many languages loaded; errors are logged. The current
    // language is kept when it still exists, else English.
    int Load(const std::filesystem::path& assetDir);
    // Adds the terms of one more file to a language (creating it). A key the
    // language already has keeps its first text, with an error line.
    bool MergeTerms(const std::string& code, std::string_view jsonText, std::string_view source);
    // The language a term file belongs to: "de.menu.json" -> "de".
    static std::string LanguageOfFile(const std::filesystem::path& file);

    // Makes `code` current when it is loaded; an unknown code changes nothing
    // and returns false. Raises LanguageChanged when the language changes.
    bool SetLanguage(std::string_view code);
    const std::string& CurrentLanguage() const { return current_; }
    bool HasLanguage(std::string_view code) const { return languages_.find(code) != languages_.end(); }
    // Loaded language codes, sorted.
    std::vector<std::string> Languages() const;

    // Whether the term exists in the current language or the fallback.
    bool HasTerm(std::string_view term) const { return Find(term) != nullptr; }
    // The term's text in the current language, else English, else the key itself.
    std::string Get(std::string_view term) const;

    // The term's text with {0}, {1}, ... replaced by `args` (strings, integers,
    // floats, bools), in fmt's syntax.
    template <typename... Args>
    std::string Format(std::string_view term, const Args&... args) const {
        return FormatChecked(Get(term), Pack(args...), term);
    }
    // The same with arguments gathered at run time.
    std::string FormatWith(std::string_view term, const FormatArgs& args) const {
        return FormatChecked(Get(term), args, term);
    }
    // Formats any text the same safe way.
    template <typename... Args>
    std::string FormatText(std::string_view text, const Args&... args) const {
        return FormatChecked(text, Pack(args...), {});
    }

    // How many arguments `format` needs (highest index + 1), or -1 when it is
    // malformed. For checking term files against their callers.
    static int PlaceholderCount(std::string_view format);

    // Raised with the new language code.
    Signal<const std::string&> LanguageChanged;

private:
    using Terms = std::unordered_map<std::string, std::string>;

    template <typename... Args>
    static FormatArgs Pack(const Args&... args) {
        FormatArgs store;
        store.reserve(sizeof...(Args), 0);
        (store.push_back(args), ...);
        return store;
    }

    const std::string* Find(std::string_view term) const;
    std::string FormatChecked(std::string_view text, const FormatArgs& args, std::string_view term) const;

    std::map<std::string, Terms, std::less<>> languages_;
    std::string current_{FallbackLanguage};
    // Faults already reported, so a label redrawn every frame logs once.
    mutable std::set<std::string, std::less<>> reportedMissing_;
    mutable std::set<std::string, std::less<>> reportedFormats_;
};

}  // namespace torvane
