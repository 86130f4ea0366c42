// Every term the game table's code asks for exists in every shipped language,
// and every format gets at least as many values as it has placeholders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/services/Localization.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, which the JSON parser then rejects with
// an exception.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Arguments after the key in a call "Format("Key", a, b)": the top-level commas.
int ArgumentsAfterKey(const std::string& text, std::size_t from) {
    // Depth counts the brackets opened since the key, so commas inside nested calls are left out:
    // after the key in Format("Key", a, f(b, c)) the count is 2.
    int depth = 0, commas = 0;
    bool inString = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so a \" inside a string does not end it.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '(' || c == '{' || c == '[') ++depth;
        else if (c == ')' || c == '}' || c == ']') {
            // A closing bracket at depth 0 belongs to the Format call itself and ends the count.
            if (depth == 0) return commas;
            --depth;
        } else if (c == ',' && depth == 0) ++commas;
    }
    return commas;
}

// Every shipped language with its part files ("de.menu.json") merged in.
std::map<std::string, nlohmann::json> ShippedLanguages() {
    const fs::path terms = fs::path(TORVANE_SOURCE_DIR) / "assets" / "terms";
    std::map<std::string, nlohmann::json> languages;
    for (const auto& entry : fs::directory_iterator(terms)) {
        if (entry.path().extension() != ".json") continue;
        // The reference points into the map, so each part file of a language adds to the same
        // entry.
        nlohmann::json& language = languages[Localization::LanguageOfFile(entry.path())];
        // The first file of a language finds a null entry, which becomes an empty object before
        // anything is merged.
        if (language.is_null()) language = nlohmann::json::object();
        // A later file overwrites equal keys, and the directory order is not fixed, so the parts
        // of one language must not repeat a key.
        language.update(nlohmann::json::parse(Read(entry.path())));
    }
    return languages;
}

// One lookup of a term, with the place it came from for the failure message.
struct Use {
    std::string key;
    int arguments = 0;  // -1: looked up without formatting
    std::string where;
};

std::vector<Use> UsesInSources() {
    const fs::path src = fs::path(TORVANE_SOURCE_DIR) / "src";
    // Group 1 is the function name and group 2 the key. Only a literal key is found, which is why
    // the test adds others by hand. The raw string needs its own delimiter because the pattern
    // contains a bracket followed by a quote.
    const std::regex call(R"re((Term|TermOr\(world,\s*|Format)\s*\(\s*"([^"]+)")re");
    std::vector<Use> uses;
    for (const char* dir : {"game", "scene", "platform", "menu", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(src / dir)) {
            if (entry.path().extension() != ".cpp") continue;
            // The match iterators point into this string, so it has to stay alive and unchanged
            // for the whole loop.
            const std::string text = Read(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
                const std::smatch& m = *it;
                const bool format = m[1].str() == "Format";
                // This is the position just past the key's closing quote, so the argument count
                // starts outside any string.
                const std::size_t after = static_cast<std::size_t>(m.position(0) + m.length(0));
                uses.push_back({m[2].str(), format ? ArgumentsAfterKey(text, after) : -1,
                                entry.path().filename().string()});
            }
        }
    }
    for (const char* file : {"app/GameSceneBuilder.cpp"}) {
        const std::string text = Read(src / file);
        // Here the key is the second argument, after world, and the text is used without
        // formatting.
        const std::regex termOr(R"re(TermOr\(world,\s*"([^"]+)"\))re");
        for (std::sregex_iterator it(text.begin(), text.end(), termOr), end; it != end; ++it)
            uses.push_back({(*it)[1].str(), -1, file});
    }
    return uses;
}

TEST(Terms, EveryKeyTheTableUsesExistsInEveryLanguageWithRoomForItsValues) {
    const fs::path terms = fs::path(TORVANE_SOURCE_DIR) / "assets" / "terms";
    std::map<std::string, nlohmann::json> languages = ShippedLanguages();
    // With no languages loaded the loops below would check nothing and still pass.
    ASSERT_TRUE(languages.count("en"));
    ASSERT_GE(languages.size(), 2u);

    // Keys the rules pass on to the texts without a literal at the call.
    std::vector<Use> uses = UsesInSources();
    for (const char* key : {"Scout", "Jack", "Queen", "King", "Ace", "Demon", "J", "Q", "K", "A", "D", "B", "G",
                            "P", "Bomb", "Guardian", "Phoenix", "Bomb Description", "Guardian Description",
                            "Phoenix Description", "Boost Mode", "Vardel Mode", "Jumbo Deck", "Zen Mode",
                            "Dungeon Run", "You Win!", "You Win! Long", "pt per card", "pts per card"})
        uses.push_back({key, -1, "(rules)"});
    // The list above holds 29 keys, so at least 12 more must come from the sources; a scan that
    // stops matching fails here.
    ASSERT_GT(uses.size(), 40u);

    for (const Use& use : uses)
        for (const auto& [code, table] : languages) {
            // This must stop the test, because indexing a const JSON object with a missing key is
            // undefined behaviour.
            ASSERT_TRUE(table.contains(use.key)) << '"' << use.key << "\" (" << use.where << ") is missing in " << code;
            const int needs = Localization::PlaceholderCount(table[use.key].get<std::string>());
            // A negative count marks a text whose placeholders cannot be parsed.
            EXPECT_GE(needs, 0) << '"' << use.key << "\" is malformed in " << code;
            if (use.arguments >= 0) {
                // Spare values are allowed: a text with one placeholder may be given two values,
                // but not the reverse.
                EXPECT_LE(needs, use.arguments) << '"' << use.key << "\" wants more values than " << use.where << " gives";
            }
        }
}

// English is the yardstick for the others. The placeholder counts must be equal here, which is
// stricter than the check against the calls.
TEST(Terms, EveryLanguageHasTheSameKeysAndPlaceholders) {
    const std::map<std::string, nlohmann::json> languages = ShippedLanguages();
    ASSERT_TRUE(languages.count("en"));
    const nlohmann::json& en = languages.at("en");
    for (const auto& [code, other] : languages) {
        if (code == "en") continue;
        for (const auto& [key, text] : en.items()) {
            // Stops before the const lookup below, which needs the key to exist.
            ASSERT_TRUE(other.contains(key)) << key << " missing in " << code;
            EXPECT_EQ(Localization::PlaceholderCount(other[key].get<std::string>()),
                      Localization::PlaceholderCount(text.get<std::string>()))
                << key << " in " << code;
        }
    }
}

}  // namespace
}  // namespace torvane
