/*
 * Loads the JSON term files of each language and answers lookups from them. Load sorts the files
 * and passes each one it can read to MergeTerms, which adds its texts to the language's table in
 * languages_. Find searches the current language and then the fallback; Get builds on it and shows
 * the key when both fail. Problems met while looking up or formatting are logged once per term or
 * text, remembered in two sets that Load empties. PlaceholderCount works on a format string alone
 * and touches none of this state.
 */
#include "engine/services/Localization.h"

#include <algorithm>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Files.h"

namespace torvane {
namespace fs = std::filesystem;

namespace {

int LineOf(std::string_view text, std::size_t byte) {
    // nlohmann counts bytes from 1, up to and including the offending one.
    std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// "[json.exception.parse_error.101] parse error at line 2, column 8: syntax
// error ..." -> "syntax error ...": the line is reported our own way.
std::string ParseErrorDetail(const char* what) {
    std::string_view s(what);
    auto at = s.find("parse error");
    if (at != std::string_view::npos) {
        // Searching from the match skips any ": " before it; the first one after it ends the
        // position.
        auto colon = s.find(": ", at);
        if (colon != std::string_view::npos) return std::string(s.substr(colon + 2));
    }
    // A message of another shape is passed on whole rather than lost.
    return std::string(s);
}

// Reads an argument id at text[i] ('}' or ':' means the next automatic one).
// Returns the index used, or -1 when the id is not one we allow.
int ReadArgId(std::string_view text, std::size_t& i, int& nextAuto, bool& manual, bool& automatic) {
    if (i < text.size() && (text[i] == '}' || text[i] == ':')) {
        automatic = true;
        return manual ? -1 : nextAuto++;
    }
    long id = 0;
    std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        id = id * 10 + (text[i] - '0');
        // Stopping here keeps `id` small however many digits follow, so the multiplication cannot
        // overflow.
        if (id > 1000) return -1;
        ++i;
    }
    if (i == start) return -1;  // named arguments are not used by terms
    manual = true;
    return automatic ? -1 : static_cast<int>(id);
}

}  // namespace

int Localization::Load(const fs::path& assetDir) {
    // Texts of an earlier load are dropped first, so pointers that Find returned before do not
    // survive a reload.
    languages_.clear();
    const fs::path folder = assetDir / "terms";

    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
    }
    if (ec) {
        Log::Errorf("Term files could not be listed in \"{}\": {}", folder.string(), ec.message());
        // A listing that broke off halfway is not used: which files it had reached would depend on
        // the folder's order.
        files.clear();
    }
    // A language's main file first, so that its texts win a clash with a part file.
    std::sort(files.begin(), files.end(), [](const fs::path& x, const fs::path& y) {
        const auto key = [](const fs::path& f) {
            const std::string stem = f.stem().string();
            // "en.json" gives (en, false, "en") and "en.menu.json" gives (en, true, "en.menu"),
            // and false sorts before true. The stem orders the part files among themselves, so the
            // winner of a clash does not depend on the order of the listing.
            return std::make_tuple(LanguageOfFile(f), stem.find('.') != std::string::npos, stem);
        };
        return key(x) < key(y);
    });

    for (const auto& file : files) {
        auto read = Files::ReadFile(file);
        if (!read.Ok()) {
            Log::Errorf("Term file \"{}\" could not be read: {}; language skipped", file.string(),
                        read.Error.message());
            continue;
        }
        MergeTerms(LanguageOfFile(file), read.Bytes, file.string());
    }

    if (!HasLanguage(FallbackLanguage))
        Log::Errorf("Term file \"{}.json\" for the fallback language is missing or damaged in \"{}\"",
                    FallbackLanguage, folder.string());
    // The chosen language may have gone with the reload. The fallback is set even when it failed
    // to load too; Find then has no table to search and Get shows keys.
    if (!HasLanguage(current_)) current_ = std::string(FallbackLanguage);
    // Forgetting the earlier reports lets problems in the newly loaded texts be logged again.
    reportedMissing_.clear();
    reportedFormats_.clear();
    return static_cast<int>(languages_.size());
}

namespace {

// Parses one term file into key -> text; logs and returns false when it is not
// an object of texts.
bool ParseTerms(std::string_view jsonText, std::string_view source, const std::string& code,
                std::vector<std::pair<std::string, std::string>>& out) {
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::parse_error& e) {
        // `out` is still empty here, so a damaged file adds nothing.
        Log::Errorf("Term file \"{}\" line {}: {}; its terms for \"{}\" skipped", source, LineOf(jsonText, e.byte),
                    ParseErrorDetail(e.what()), code);
        return false;
    }
    if (!parsed.is_object()) {
        Log::Errorf("Term file \"{}\" line 1: expected an object of term texts, found {}; its terms for \"{}\" skipped",
                    source, parsed.type_name(), code);
        return false;
    }
    out.reserve(parsed.size());
    std::vector<std::string> notText;
    for (auto& [key, value] : parsed.items()) {
        if (value.is_string())
            out.emplace_back(key, value.get<std::string>());
        else
            notText.push_back('"' + key + '"');
    }
    if (!notText.empty())
        Log::Errorf("Term file \"{}\": terms without a text, left out: {}", source, fmt::join(notText, ", "));
    return true;
}

}  // namespace

bool Localization::MergeTerms(const std::string& code, std::string_view jsonText, std::string_view source) {
    std::vector<std::pair<std::string, std::string>> parsed;
    if (!ParseTerms(jsonText, source, code, parsed)) return false;
    // Creates the language on first use, so this must come after the parse: a damaged file alone
    // does not make a language exist, while an empty object does.
    Terms& terms = languages_[code];
    std::vector<std::string> twice;
    for (auto& [key, text] : parsed)
        if (!terms.emplace(key, std::move(text)).second) twice.push_back('"' + key + '"');
    if (!twice.empty())
        Log::Errorf("Term file \"{}\": terms already given by another file of \"{}\", first text kept: {}", source,
                    code, fmt::join(twice, ", "));
    return true;
}

std::string Localization::LanguageOfFile(const fs::path& file) {
    const std::string stem = file.stem().string();
    // "en.menu" is cut at its first dot to "en"; without a dot the whole stem is the code.
    return stem.substr(0, stem.find('.'));
}

bool Localization::SetLanguage(std::string_view code) {
    if (!HasLanguage(code)) return false;
    // Choosing the current language again succeeds without waking the listeners.
    if (current_ == code) return true;
    // Set before the signal, so that a listener calling Get already receives the new language's
    // texts.
    current_ = std::string(code);
    LanguageChanged.Emit(current_);
    return true;
}

std::vector<std::string> Localization::Languages() const {
    std::vector<std::string> codes;
    codes.reserve(languages_.size());
    for (const auto& [code, terms] : languages_) codes.push_back(code);
    return codes;
}

const std::string* Localization::Find(std::string_view term) const {
    const std::string key(term);
    // A term missing from the current language is looked for in the fallback, so a partly
    // translated language still shows text.
    for (std::string_view code : {std::string_view(current_), FallbackLanguage}) {
        auto lang = languages_.find(code);
        if (lang == languages_.end()) continue;
        auto it = lang->second.find(key);
        if (it != lang->second.end()) return &it->second;
    }
    return nullptr;
}

std::string Localization::Get(std::string_view term) const {
    if (const std::string* text = Find(term)) return *text;
    // insert reports whether the term is new, so a text asked for every frame is logged once.
    if (reportedMissing_.insert(std::string(term)).second)
        Log::Warningf("Missing term \"{}\" (language \"{}\"); showing its key", term, current_);
    return std::string(term);
}

std::string Localization::FormatChecked(std::string_view text, const FormatArgs& args, std::string_view term) const {
    try {
        // vformat throws on a malformed format or a missing argument; catching it here lets a
        // faulty term show its raw text instead of ending the caller.
        return fmt::vformat(text, args);
    } catch (const std::exception& e) {
        // Keyed by the text and not the term, so two terms with the same faulty text give one
        // report.
        if (reportedFormats_.insert(std::string(text)).second) {
            if (term.empty())
                Log::Errorf("Format \"{}\" failed: {}; shown unformatted", text, e.what());
            else
                Log::Errorf("Format of term \"{}\" (\"{}\") failed: {}; shown unformatted", term, text, e.what());
        }
        return std::string(text);
    }
}

// Returns how many arguments the format needs, the highest index plus one, or -1 when it is
// malformed: "{0} of {2}" gives 3, "{} {}" gives 2 and "{0} {}" gives -1.
int Localization::PlaceholderCount(std::string_view format) {
    int count = 0;
    int nextAuto = 0;
    bool manual = false;
    bool automatic = false;
    auto use = [&](int id) {
        if (id < 0) return false;
        count = std::max(count, id + 1);
        return true;
    };

    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                ++i;
                continue;
            }
            // A single '}' outside a placeholder is an error to fmt as well; only the doubled one
            // is literal text.
            return -1;
        }
        if (c != '{') continue;
        if (i + 1 < format.size() && format[i + 1] == '{') {
            ++i;
            continue;
        }
        // Steps past the '{'. If the text ends here, ReadArgId finds no digits and the result is
        // -1.
        ++i;
        if (!use(ReadArgId(format, i, nextAuto, manual, automatic))) return -1;
        if (i < format.size() && format[i] == ':') {
            // The spec may hold nested arguments for width or precision: {0:{1}}.
            for (++i; i < format.size() && format[i] != '}'; ++i) {
                if (format[i] != '{') continue;
                ++i;
                // In "{0:{1}}" the outer id makes the count 1 and this one makes it 2. `i` then
                // rests on the inner '}', the loop steps over it and stops at the outer one.
                if (!use(ReadArgId(format, i, nextAuto, manual, automatic))) return -1;
                if (i >= format.size() || format[i] != '}') return -1;
            }
        }
        // Catches a missing closing brace and stray characters after the id, as in "{0x}".
        if (i >= format.size() || format[i] != '}') return -1;
    }
    return count;
}

}  // namespace torvane
