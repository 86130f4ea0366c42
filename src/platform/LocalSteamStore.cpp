/*
 * Serves as a SteamClient out of memory backed by one JSON file. The constructor registers the
 * names from the options and, if the client is up, loads the file or rebuilds it. After that the
 * getters and setters work on the maps in memory, while StoreStats and UploadLeaderboardScore
 * write the whole state out. Results are queued through Post and handed out by RunCallbacks, and
 * those that report a write are held until it is done. A call that returns an id needs its handler
 * registered under that id before RunCallbacks reaches the answer, or the answer is dropped.
 */
#include "platform/LocalSteamStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/FileWriter.h"
#include "engine/services/Files.h"

namespace torvane {

namespace {

constexpr int kStoreVersion = 1;
// 4 * 2^20 = 4194304 bytes, the limit Open passes to ReadFile.
constexpr std::size_t kMaxStoreBytes = 4u << 20;
constexpr std::uint64_t kLocalUser = 1;

}  // namespace

// The switch has no default, so a compiler can warn when an enumerator is added; a value without a
// case gets the Fail name.
std::string_view SteamResultName(SteamResult r) {
    switch (r) {
        case SteamResult::OK: return "k_EResultOK";
        case SteamResult::Fail: return "k_EResultFail";
        case SteamResult::InvalidParam: return "k_EResultInvalidParam";
        case SteamResult::Timeout: return "k_EResultTimeout";
    }
    return "k_EResultFail";
}

// The names go in before Open because Parse and ApplySeed fill only entries that exist already.
// With Up false the file is neither read nor written.
LocalSteamStore::LocalSteamStore(Options options) : options_(std::move(options)) {
    for (const auto& name : options_.Achievements) achievements_[name] = {};
    for (const auto& name : options_.Stats) stats_[name] = 0;
    if (options_.Up) Open();
}

void LocalSteamStore::Open() {
    std::string why;
    bool loaded = false;
    if (options_.File) {
        // Writes from an earlier store on the same path may still be out; draining them first
        // keeps the read from picking up an older state.
        FileWriter::Drain();
        Files::ReadResult read = Files::ReadFile(*options_.File, kMaxStoreBytes);
        if (read.Ok()) {
            loaded = Parse(read.Bytes, why);
            if (!loaded) {
                // The damaged file stays beside the new one for whoever wants to look.
                std::filesystem::path aside = *options_.File;
                // += appends to the file name itself, where /= would start a new path component:
                // "platform_store.json" becomes "platform_store.json.damaged".
                aside += ".damaged";
                // The error_code overload keeps a failed rename from throwing out of the
                // constructor; the rebuild goes on either way.
                std::error_code ec;
                std::filesystem::rename(*options_.File, aside, ec);
                Log::Errorf("The local store {} is damaged ({}); rebuilt from the saved progress", options_.File->string(),
                            why);
            }
        } else if (read.Error != std::errc::no_such_file_or_directory) {
            // A file that does not exist is an ordinary first start and gets no log line.
            Log::Errorf("The local store {} cannot be read ({}); rebuilt from the saved progress",
                        options_.File->string(), read.Error.message());
        }
    }
    if (loaded) return;
    // Only the values are reset. The keys are the registered names, which the lookups and ToJson
    // depend on.
    for (auto& [name, unlock] : achievements_) unlock = {};
    for (auto& [name, value] : stats_) value = 0;
    boards_.clear();
    // Without a Rebuild function, or when it returns nothing, the store starts with everything
    // locked, zero stats and no boards.
    if (options_.Rebuild)
        if (std::optional<Seed> seed = options_.Rebuild()) ApplySeed(*seed);
    rebuilt_ = true;
    if (options_.File) Persist();
}

// All or nothing: on false, why holds the reason for the log and the members are as they were
// before the call.
bool LocalSteamStore::Parse(const std::string& text, std::string& why) {
    // The last argument turns exceptions off: broken text, such as a file cut short, gives a
    // discarded value that the next check catches.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "not a JSON object";
        return false;
    }
    // A section of the wrong type counts as missing: "stats":[] gives null just as an absent key
    // does.
    auto objectAt = [&](const char* key) -> const nlohmann::json* {
        auto it = doc.find(key);
        return it != doc.end() && it->is_object() ? &*it : nullptr;
    };
    const nlohmann::json *achievements = objectAt("achievements"), *stats = objectAt("stats"),
                         *boards = objectAt("leaderboards");
    if (!achievements || !stats || !boards) {
        why = "\"achievements\", \"stats\" or \"leaderboards\" is missing";
        return false;
    }
    // Read into copies: a file that fails half-way changes nothing.
    auto readAchievements = achievements_;
    auto readStats = stats_;
    std::vector<Board> readBoards;
    for (auto it = achievements->begin(); it != achievements->end(); ++it) {
        auto found = readAchievements.find(it.key());
        if (found == readAchievements.end()) continue;  // no longer registered
        if (!it->is_object() || !it->contains("unlocked") || !(*it)["unlocked"].is_boolean()) {
            why = "achievement \"" + it.key() + "\" has no \"unlocked\" flag";
            return false;
        }
        found->second.Unlocked = (*it)["unlocked"].get<bool>();
        // The time is optional. If it is absent or not a string the unlock still counts, with an
        // empty time.
        if (auto t = it->find("time"); t != it->end() && t->is_string()) found->second.Time = t->get<std::string>();
    }
    for (auto it = stats->begin(); it != stats->end(); ++it) {
        auto found = readStats.find(it.key());
        // An unregistered name is skipped before its value is checked, so a bad value there does
        // not fail the file. ToJson writes registered names only, so the next write leaves it out.
        if (found == readStats.end()) continue;
        // The range is tested on the JSON number because get would narrow silently: 4294967297
        // would come out as 1.
        if (!it->is_number_integer() || *it < INT32_MIN || *it > INT32_MAX) {
            why = "stat \"" + it.key() + "\" is not a 32-bit integer";
            return false;
        }
        found->second = it->get<std::int32_t>();
    }
    // Boards need no registration, so each key becomes one. Plain nlohmann::json iterates its keys
    // sorted: boards written as "Zen", "Boost" load as Boost with handle 1 and Zen with handle 2.
    // A handle therefore holds for one run of the program only.
    for (auto it = boards->begin(); it != boards->end(); ++it) {
        if (!it->is_array()) {
            why = "board \"" + it.key() + "\" is not a list";
            return false;
        }
        Board board{it.key(), {}};
        for (const auto& run : *it) {
            if (!run.is_object() || !run.contains("score") || !run["score"].is_number_integer() ||
                run["score"] < INT32_MIN || run["score"] > INT32_MAX) {
                why = "board \"" + it.key() + "\" has a run without a score";
                return false;
            }
            const auto date = run.find("date");
            board.Runs.push_back({run["score"].get<int>(),
                                  date != run.end() && date->is_string() ? date->get<std::string>() : std::string()});
        }
        // Sorting comes before the cut so that the lowest runs are dropped: of 12 runs the best 10
        // stay. Other methods take Runs.front() as the best, and the stable sort keeps equal
        // scores in file order.
        std::stable_sort(board.Runs.begin(), board.Runs.end(), [](const Run& a, const Run& b) { return a.Score > b.Score; });
        if (board.Runs.size() > MaxRunsPerBoard) board.Runs.resize(MaxRunsPerBoard);
        readBoards.push_back(std::move(board));
    }
    achievements_ = std::move(readAchievements);
    stats_ = std::move(readStats);
    boards_ = std::move(readBoards);
    return true;
}

// Names that are not registered are dropped. A seed carries no times, so its unlocks and bests are
// dated with the moment of the rebuild.
void LocalSteamStore::ApplySeed(const Seed& seed) {
    const std::string now = Analytics::UtcNow();
    for (const auto& [name, value] : seed.Stats)
        if (auto it = stats_.find(name); it != stats_.end()) it->second = value;
    // These unlocks stay out of unlockedSinceStore_, so the next StoreStats does not announce them
    // as new.
    for (const auto& name : seed.Unlocked)
        if (auto it = achievements_.find(name); it != achievements_.end()) it->second = {true, now};
    // A best of 120 makes a board with a single run of 120; 0 or less makes no board. There is no
    // check for an existing name, so boards_ must be empty here, as Open leaves it.
    for (const auto& [name, best] : seed.Bests)
        if (best > 0) boards_.push_back({name, {{best, now}}});
}

// ordered_json keeps insertion order, so achievements and stats stand in the file in the order
// they were registered.
std::string LocalSteamStore::ToJson() const {
    nlohmann::ordered_json doc;
    doc["version"] = kStoreVersion;
    nlohmann::ordered_json achievements = nlohmann::ordered_json::object();
    for (const auto& name : options_.Achievements) {
        // The lookup needs no end check: the constructor added each of these names and nothing
        // erases from the map.
        const Unlock& u = achievements_.find(name)->second;
        achievements[name] = {{"unlocked", u.Unlocked}, {"time", u.Time}};
    }
    nlohmann::ordered_json stats = nlohmann::ordered_json::object();
    for (const auto& name : options_.Stats) stats[name] = stats_.find(name)->second;
    nlohmann::ordered_json boards = nlohmann::ordered_json::object();
    for (const Board& b : boards_) {
        nlohmann::ordered_json runs = nlohmann::ordered_json::array();
        // Each inner list is a pair that begins with a string, so the library builds an object
        // here and not an array of arrays.
        for (const Run& r : b.Runs) runs.push_back({{"score", r.Score}, {"date", r.Date}});
        boards[b.Name] = std::move(runs);
    }
    doc["achievements"] = std::move(achievements);
    doc["stats"] = std::move(stats);
    doc["leaderboards"] = std::move(boards);
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default would make dump
    // throw.
    return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Returns an outcome that the write's callback fills in later. Without a file it is done and Ok at
// once, so answers that wait on it go out at the next RunCallbacks.
std::shared_ptr<const LocalSteamStore::StoreWrite> LocalSteamStore::Persist() {
    auto write = std::make_shared<StoreWrite>();
    if (!options_.File) {
        write->Done = true;
        return write;
    }
    // The text is built here, so later changes to the maps do not reach this write. The callback
    // captures shared pointers and a copy of the path, not this, because it may run after the
    // store is gone.
    FileWriter::Write(
        *options_.File, ToJson(),
        [write, logged = writeFailureLogged_, file = options_.File->string()](std::error_code ec) {
            write->Done = true;
            write->Ok = !ec;
            // Only the first failure in a row is logged, and a success arms the log again: fail,
            // fail, ok, fail gives two lines.
            if (ec && !*logged) Log::Errorf("The local store {} cannot be written: {}", file, ec.message());
            *logged = static_cast<bool>(ec);
        },
        true);
    return write;
}

void LocalSteamStore::RunCallbacks() {
    // Deliveries queued by the handlers themselves wait for the next frame, and
    // so does an answer whose write is still out (with all behind it, in order).
    std::deque<Delivery> now;
    now.swap(queue_);
    while (!now.empty() && (!now.front().After || now.front().After->Done)) {
        Delivery delivery = std::move(now.front());
        now.pop_front();
        delivery.Run();
    }
    // Pushing from the back keeps the order and puts the waiting ones ahead of what the handlers
    // posted: with B, C left and D posted, the queue becomes B, C, D.
    for (auto it = now.rbegin(); it != now.rend(); ++it) queue_.push_front(std::move(*it));
}

bool LocalSteamStore::RequestCurrentStats() {
    if (!IsUp()) return false;
    // The stats are in memory already, so just the event is delayed. Capturing this is fine in a
    // delivery, since the queue holding it belongs to the store.
    Post([this] { StatsReceived.Emit({options_.AppID, SteamResult::OK, kLocalUser}); });
    return true;
}

bool LocalSteamStore::GetStat(std::string_view name, std::int32_t& value) const {
    auto it = stats_.find(name);
    if (!IsUp() || it == stats_.end()) return false;
    value = it->second;
    return true;
}

// Changes memory only. The file gets the value with the next Persist, which may also come from a
// score upload, as each write holds the whole state.
bool LocalSteamStore::SetStat(std::string_view name, std::int32_t value) {
    auto it = stats_.find(name);
    if (!IsUp() || it == stats_.end()) return false;
    it->second = value;
    return true;
}

bool LocalSteamStore::StoreStats() {
    if (!IsUp()) return false;
    const auto write = Persist();
    // The exchange empties the list, so an unlock is announced by one store only.
    std::vector<std::string> unlocked = std::exchange(unlockedSinceStore_, {});
    // Passing the write along holds the delivery back until its outcome is known; write->Ok is
    // read when the delivery runs, not here.
    Post(
        [this, write, unlocked] {
            StatsStored.Emit({options_.AppID, write->Ok ? SteamResult::OK : SteamResult::Fail});
            for (const auto& name : unlocked) AchievementStored.Emit({options_.AppID, name, 0, 0});
        },
        write);
    return true;
}

bool LocalSteamStore::GetAchievement(std::string_view name, bool& achieved) const {
    auto it = achievements_.find(name);
    if (!IsUp() || it == achievements_.end()) return false;
    achieved = it->second.Unlocked;
    return true;
}

// Setting an achievement that is already unlocked succeeds but keeps the first time and queues no
// second announcement.
bool LocalSteamStore::SetAchievement(std::string_view name) {
    auto it = achievements_.find(name);
    if (!IsUp() || it == achievements_.end()) return false;
    if (!it->second.Unlocked) {
        it->second = {true, Analytics::UtcNow()};
        unlockedSinceStore_.emplace_back(name);
    }
    return true;
}

std::string LocalSteamStore::GetAchievementDisplayAttribute(std::string_view name, std::string_view key) const {
    if (!IsUp() || !achievements_.contains(name) || !options_.DisplayText) return {};
    if (key != "name" && key != "desc") return {};
    return options_.DisplayText(name, key);
}

// Handles start at 1, so 0 means no board: with three boards, 1 to 3 give indexes 0 to 2, while 0
// and 4 give null. The pointer holds only until a board is added, which may move the vector's
// contents.
LocalSteamStore::Board* LocalSteamStore::BoardAt(SteamLeaderboard handle) {
    return handle >= 1 && handle <= boards_.size() ? &boards_[handle - 1] : nullptr;
}

const LocalSteamStore::Board* LocalSteamStore::BoardAt(SteamLeaderboard handle) const {
    return handle >= 1 && handle <= boards_.size() ? &boards_[handle - 1] : nullptr;
}

SteamAPICall LocalSteamStore::FindOrCreateLeaderboard(std::string_view name, LeaderboardSortMethod,
                                                      LeaderboardDisplayType) {
    if (!IsUp() || name.empty()) return 0;
    auto it = std::find_if(boards_.begin(), boards_.end(), [&](const Board& b) { return b.Name == name; });
    if (it == boards_.end()) {
        boards_.push_back({std::string(name), {}});
        // push_back may reallocate and invalidate the iterator, so it is taken afresh.
        it = boards_.end() - 1;
    }
    const SteamLeaderboard handle = static_cast<SteamLeaderboard>(it - boards_.begin()) + 1;
    const SteamAPICall call = NextCall();
    Post([this, call, handle] {
        // extract removes the handler before it runs, so it runs once and may register others
        // meanwhile.
        auto h = findHandlers_.extract(call);
        if (!h.empty()) h.mapped()({handle, true}, false);
    });
    return call;
}

SteamAPICall LocalSteamStore::DownloadLeaderboardEntries(SteamLeaderboard board, LeaderboardDataRequest, int, int) {
    const Board* b = BoardAt(board);
    if (!IsUp() || !b) return 0;
    // Only the player plays on this machine: around the user is the player's own entry.
    std::vector<LeaderboardEntry> rows;
    if (!b->Runs.empty()) rows.push_back({kLocalUser, 1, b->Runs.front().Score, 0, 0});
    const SteamLeaderboardEntries entries = nextEntries_++;
    // A copy taken at this call: a later upload does not change rows already downloaded.
    downloads_[entries] = rows;
    const SteamAPICall call = NextCall();
    const int count = static_cast<int>(rows.size());
    Post([this, call, board, entries, count] {
        auto h = downloadHandlers_.extract(call);
        if (!h.empty()) h.mapped()({board, entries, count}, false);
    });
    return call;
}

bool LocalSteamStore::GetDownloadedLeaderboardEntry(SteamLeaderboardEntries entries, int index,
                                                    LeaderboardEntry& entry) const {
    auto it = downloads_.find(entries);
    // The index is tested for being negative before the cast, which would turn -1 into a huge
    // position.
    if (!IsUp() || it == downloads_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return false;
    entry = it->second[static_cast<std::size_t>(index)];
    return true;
}

SteamAPICall LocalSteamStore::UploadLeaderboardScore(SteamLeaderboard board, LeaderboardUploadScoreMethod method,
                                                     int score) {
    Board* b = BoardAt(board);
    if (!IsUp() || !b) return 0;
    // Has to be read before the insert below, which may put the new run in front.
    const int previous = b->Runs.empty() ? 0 : b->Runs.front().Score;
    // With a best of 200, a score of 150 counts as changed under ForceUpdate only, 250 under both
    // methods and 200 under neither. The run joins the list whichever way this comes out.
    const bool changed = method == LeaderboardUploadScoreMethod::ForceUpdate ? score != previous || b->Runs.empty()
                                                                             : score > previous || b->Runs.empty();
    // Goes in before the first lower score, so an equal one lands behind the older: 200 into 300,
    // 200, 100 becomes the third entry.
    auto at = std::find_if(b->Runs.begin(), b->Runs.end(), [&](const Run& r) { return r.Score < score; });
    b->Runs.insert(at, {score, Analytics::UtcNow()});
    if (b->Runs.size() > MaxRunsPerBoard) b->Runs.resize(MaxRunsPerBoard);
    const auto write = Persist();
    const SteamAPICall call = NextCall();
    // The only player on this machine is first on every board they played.
    const int rankPrevious = previous > 0 ? 1 : 0;
    Post(
        [this, call, board, score, changed, write, rankPrevious] {
            auto h = uploadHandlers_.extract(call);
            if (!h.empty()) h.mapped()({write->Ok, board, score, changed, 1, rankPrevious}, false);
        },
        write);
    return call;
}

// 0 is what a refused call returns, so its handler is not kept.
void LocalSteamStore::OnFindResult(SteamAPICall call, CallResult<LeaderboardFindResult> handler) {
    if (call) findHandlers_[call] = std::move(handler);
}

void LocalSteamStore::OnScoresDownloaded(SteamAPICall call, CallResult<LeaderboardScoresDownloaded> handler) {
    if (call) downloadHandlers_[call] = std::move(handler);
}

void LocalSteamStore::OnScoreUploaded(SteamAPICall call, CallResult<LeaderboardScoreUploaded> handler) {
    if (call) uploadHandlers_[call] = std::move(handler);
}

void LocalSteamStore::ActivateGameOverlay(std::string_view dialog) {
    if (!IsUp()) return;
    if (OpenOverlay) OpenOverlay(dialog);
    Post([this] { OverlayActivated.Emit({true}); });
}

// The closing event goes through the same queue as the opening one, so listeners get them in the
// order they happened.
void LocalSteamStore::OverlayClosed() {
    Post([this] { OverlayActivated.Emit({false}); });
}

std::vector<LocalSteamStore::Run> LocalSteamStore::Runs(std::string_view board) const {
    for (const Board& b : boards_)
        if (b.Name == board) return b.Runs;
    return {};
}

// The flag decides, not the text: a time read from the file for a locked achievement is not shown.
std::string LocalSteamStore::UnlockTime(std::string_view achievement) const {
    auto it = achievements_.find(achievement);
    return it != achievements_.end() && it->second.Unlocked ? it->second.Time : std::string();
}

}  // namespace torvane
