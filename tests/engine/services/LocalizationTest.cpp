#include "engine/services/Localization.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace torvane {
namespace {

const std::filesystem::path Fixtures = std::filesystem::path(TORVANE_SOURCE_DIR) / "tests/engine/services/fixtures";

bool AnyLineHas(const LogCapture& log, LogLevel level, std::initializer_list<std::string_view> parts) {
    for (const auto& e : log.Entries()) {
        if (e.Level != level) continue;
        bool all = true;
        for (auto p : parts) all &= e.Text.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

TEST(Localization, LoadsGoodFilesAndReportsBadOnesByFileAndLine) {
    LogCapture log;
    Localization loc(Fixtures);
    EXPECT_EQ(loc.Languages(), (std::vector<std::string>{"en", "fr"}));
    EXPECT_FALSE(loc.HasLanguage("es"));
    EXPECT_FALSE(loc.HasLanguage("de"));
    EXPECT_TRUE(AnyLineHas(log, LogLevel::Error, {"es.json", "line 3"}));
    EXPECT_TRUE(AnyLineHas(log, LogLevel::Error, {"de.json", "line 1"}));
    // A value that is not text drops that term only.
    EXPECT_TRUE(AnyLineHas(log, LogLevel::Error, {"fr.json", "\"Lives\""}));
    EXPECT_EQ(loc.CurrentLanguage(), "en");
}

TEST(Localization, PartFilesJoinTheirLanguageAndTheMainFileWinsAClash) {
    LogCapture log;
    Localization loc(Fixtures);
    EXPECT_EQ(loc.Get("From A Part File"), "Found in en.extra.json");
    EXPECT_EQ(loc.Get("You Win!"), "You Win!");
    EXPECT_TRUE(AnyLineHas(log, LogLevel::Error, {"en.extra.json", "\"You Win!\""}));
    EXPECT_EQ(Localization::LanguageOfFile("terms/de.menu.json"), "de");
    EXPECT_EQ(Localization::LanguageOfFile("terms/de.json"), "de");
}

TEST(Localization, CurrentLanguageFallsBackToEnglishThenToTheKey) {
    Localization loc(Fixtures);
    ASSERT_TRUE(loc.SetLanguage("fr"));
    EXPECT_EQ(loc.Get("You Win!"), "Vous avez gagné !");
    EXPECT_EQ(loc.Get("Only English"), "Only in English");
    EXPECT_EQ(loc.Get("Lives"), "Lives");

    LogCapture log;
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(loc.Get("No Such Term"), "No Such Term");
    EXPECT_EQ(loc.Format("No Such Term", 1), "No Such Term");
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 1);
    EXPECT_TRUE(AnyLineHas(log, LogLevel::Warning, {"\"No Such Term\""}));
    EXPECT_FALSE(loc.HasTerm("No Such Term"));
}

TEST(Localization, UnknownLanguageIsIgnoredAndChangesAreAnnounced) {
    Localization loc(Fixtures);
    std::vector<std::string> seen;
    loc.LanguageChanged.Connect([&](const std::string& code) { seen.push_back(code); });

    EXPECT_FALSE(loc.SetLanguage("es"));  // its file is damaged
    EXPECT_FALSE(loc.SetLanguage("xx"));
    EXPECT_EQ(loc.CurrentLanguage(), "en");
    EXPECT_TRUE(loc.SetLanguage("fr"));
    EXPECT_TRUE(loc.SetLanguage("fr"));
    EXPECT_EQ(seen, std::vector<std::string>{"fr"});
}

TEST(Localization, FormatFillsPlaceholdersWithStringsNumbersAndFloats) {
    Localization loc(Fixtures);
    EXPECT_EQ(loc.Format("Coins Earned", 12), "You earned 12 coins");
    EXPECT_EQ(loc.Format("Score Line", std::string("Zen"), 40, 2.25f), "Zen: 40 points in 2.2s");
    EXPECT_EQ(loc.Format("Two Values", "a", true), "a and true");
    EXPECT_EQ(loc.FormatText("Load complete in {0:.3f}s.", 0.5), "Load complete in 0.500s.");
    Localization::FormatArgs gathered;
    gathered.push_back(7);
    EXPECT_EQ(loc.FormatWith("Coins Earned", gathered), "You earned 7 coins");
    loc.SetLanguage("fr");
    EXPECT_EQ(loc.Format("Coins Earned", 3), "3 pièces gagnées");
}

TEST(Localization, MalformedFormatShowsTheTextAndLogsOnce) {
    Localization loc(Fixtures);
    struct Case {
        const char* Name;
        std::function<std::string()> Run;
        const char* Shown;
    };
    const Case cases[] = {
        {"unclosed brace in a term", [&] { return loc.Format("Broken Format", 1); }, "Chain {0"},
        {"too few arguments", [&] { return loc.Format("Two Values", 1); }, "{0} and {1}"},
        {"spec that does not fit the type", [&] { return loc.FormatText("{0:d}", "text"); }, "{0:d}"},
        {"stray closing brace", [&] { return loc.FormatText("50} coins", 1); }, "50} coins"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        LogCapture log;
        std::string shown;
        EXPECT_NO_THROW(shown = c.Run());
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(c.Run(), c.Shown);
        EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
    }
}

TEST(Localization, MissingTermFolderIsReported) {
    LogCapture log;
    Localization loc(Fixtures / "no-such-folder");
    EXPECT_TRUE(loc.Languages().empty());
    EXPECT_TRUE(AnyLineHas(log, LogLevel::Error, {"no-such-folder"}));
    EXPECT_EQ(loc.Get("You Win!"), "You Win!");
}

TEST(Localization, PlaceholderCountMatchesWhatFmtNeeds) {
    const std::pair<const char*, int> cases[] = {
        {"no placeholders", 0}, {"{0}", 1},           {"{1} then {0}", 2},     {"{0:.2f} {0}", 1},
        {"{{0}} literal", 0},   {"{} and {}", 2},     {"{0:{1}}", 2},          {"<color=#FFAA00FF>{0}</color>", 1},
        {"{0", -1},             {"}", -1},            {"{name}", -1},          {"{} {1}", -1},
    };
    for (auto [format, expected] : cases) EXPECT_EQ(Localization::PlaceholderCount(format), expected) << format;
}

}  // namespace
}  // namespace torvane
