/*
 * Checks the two forms of the analytics sink: without a path it keeps events in memory, with one
 * it appends a JSON line per event. In both forms a sent event is also raised through Sent. The
 * remaining tests cover trouble, such as bad text, an unusable path or a disabled sink, where Send
 * must neither throw nor block the game.
 */
#include "engine/services/Analytics.h"

#include <algorithm>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TempFiles.h"
#include "engine/core/Log.h"

namespace torvane {
namespace {
using testing::HangGuard;
using testing::MakeFifo;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// UTC with exactly three digits of milliseconds, as in 2025-01-01T00:00:00.000Z.
const std::regex IsoUtc(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");

TEST(Analytics, InMemorySinkKeepsEventsAndValuesInOrder) {
    Analytics sink;
    int raised = 0;
    // Adds 1 for a matching name and 0 otherwise, so the second event leaves the count at 1.
    sink.Sent.Connect([&](const AnalyticsEvent& e) { raised += e.Name == "playButton"; });

    sink.Send("playButton", {{"tutorialDone", true}, {"coins", 100}});
    sink.Send("tipPushed", {{"tipid", 3}});

    ASSERT_EQ(sink.Recorded().size(), 2u);
    const auto& first = sink.Recorded()[0];
    EXPECT_EQ(first.Name, "playButton");
    ASSERT_EQ(first.Values.size(), 2u);
    EXPECT_EQ(first.Values[0].first, "tutorialDone");
    EXPECT_EQ(std::get<bool>(first.Values[0].second), true);
    // The int literal is stored as a 64-bit integer; std::get would throw if the variant held
    // another type.
    EXPECT_EQ(std::get<std::int64_t>(first.Values[1].second), 100);
    EXPECT_TRUE(std::regex_match(first.Time, IsoUtc)) << first.Time;
    EXPECT_EQ(raised, 1);
}

TEST(Analytics, FileSinkAppendsOneJsonLinePerEvent) {
    TempFolder tmp;
    // The data folder does not exist yet, so the sink has to create it.
    const auto file = tmp / "data" / "analytics.jsonl";
    Analytics sink(file);
    sink.Send("gameComplete", {{"mode", "Boost"},
                               {"score", 1234},
                               {"capturedCards", 20},
                               {"coinsEarned", 25},
                               {"pileBonusPoints", 3},
                               {"endType", std::string("Victory")},
                               {"totalGamesPlayed", 7}});
    sink.Send("prizeMachine", {{"coins", 100}, {"ratio", 0.5f}});
    // With a file, events are not kept in memory as well.
    EXPECT_TRUE(sink.Recorded().empty());

    // The sink is still alive here, so each line must have reached the file by the time Send
    // returns.
    std::istringstream lines(ReadText(file));
    std::string line;
    // The ordered type keeps keys as written; plain nlohmann::json would sort them and hide a
    // wrong order.
    std::vector<nlohmann::ordered_json> parsed;
    while (std::getline(lines, line)) parsed.push_back(nlohmann::ordered_json::parse(line));
    ASSERT_EQ(parsed.size(), 2u);

    EXPECT_EQ(parsed[0]["event"], "gameComplete");
    EXPECT_TRUE(std::regex_match(parsed[0]["time"].get<std::string>(), IsoUtc));
    std::vector<std::string> keys;
    for (auto& [key, value] : parsed[0]["values"].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"mode", "score", "capturedCards", "coinsEarned", "pileBonusPoints",
                                              "endType", "totalGamesPlayed"}));
    EXPECT_EQ(parsed[0]["values"]["score"], 1234);
    // 0.5 is exact in binary, so widening the float to double changes nothing and equality holds.
    EXPECT_EQ(parsed[1]["values"]["ratio"], 0.5);

    // A new run appends rather than replaces.
    Analytics(file).Send("moreButton", {{"coins", 1}});
    const std::string all = ReadText(file);
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);
}

TEST(Analytics, TextThatIsNotUtf8IsWrittenNotThrown) {
    // The byte 0xff cannot occur in UTF-8, and the JSON library's default dump throws on such
    // text.
    AnalyticsEvent e{"tipPushed", "2025-01-01T00:00:00.000Z", {{"name", std::string("bad \xff byte")}}};
    std::string line;
    EXPECT_NO_THROW(line = Analytics::ToJsonLine(e));
    EXPECT_TRUE(nlohmann::json::accept(line));
}

TEST(Analytics, WriteFailureIsLoggedOnceAndTheGameGoesOn) {
    TempFolder tmp;
    // A plain file takes the folder's name, so the folder cannot be created.
    WriteText(tmp / "data", "a file where the data folder should be");
    // Made before the sink, so an error counts whether it comes from construction or from sending.
    LogCapture log;
    Analytics sink(tmp / "data" / "analytics.jsonl");
    int raised = 0;
    sink.Sent.Connect([&](const AnalyticsEvent&) { ++raised; });
    EXPECT_NO_THROW(sink.Send("playButton", {{"coins", 1}}));
    EXPECT_NO_THROW(sink.Send("playButton", {{"coins", 2}}));
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
    // Listeners still hear both events although neither could be written.
    EXPECT_EQ(raised, 2);
}

TEST(Analytics, AFifoInPlaceOfTheFileIsNotWaitedOn) {
    TempFolder tmp;
    // Opening a FIFO for writing normally blocks until a reader appears, and here none will.
    ASSERT_TRUE(MakeFifo(tmp / "analytics.jsonl"));
    // In place before the sink is made, so it covers both construction and Send.
    HangGuard guard(10);
    LogCapture log;
    Analytics sink(tmp / "analytics.jsonl");
    sink.Send("gameComplete", {{"score", 1}});
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
    // The sink must also not replace what it finds with a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(tmp / "analytics.jsonl"));
}

TEST(Analytics, WhileSwitchedOffNothingIsWrittenOrRaised) {
    TempFolder tmp;
    const auto file = tmp / "analytics.jsonl";
    Analytics sink(file);
    bool on = false;
    // The flag is captured by reference and flipped below, so the check has to be asked on each
    // Send, not once at the start.
    sink.SetEnabledCheck([&] { return on; });
    int raised = 0;
    sink.Sent.Connect([&](const AnalyticsEvent&) { ++raised; });
    sink.Send("playButton", {{"coins", 1}});
    // Neither making the sink nor sending while off may create the file.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(raised, 0);
    on = true;
    sink.Send("playButton", {{"coins", 2}});
    EXPECT_EQ(raised, 1);
    EXPECT_NE(ReadText(file).find("\"coins\":2"), std::string::npos);
}

}  // namespace
}  // namespace torvane
