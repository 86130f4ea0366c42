// The game table's calls into the platform layer, through the real game
// screen: the end-of-game analytics event, and the achievements and board a
// finished game reaches through GameHooks.
#include <gtest/gtest.h>

#include "game/GameHooks.h"
#include "platform/LocalSteamStore.h"
#include "platform/PlatformPanel.h"
#include "platform/PlatformServices.h"
#include "platform/SteamPlatform.h"
#include "progress/StatManager.h"
#include "scene/PauseMenu.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {

using A = Platform::Achievement;

// Installs the platform wiring for one test and takes it away after.
struct InstalledHooks {
    InstalledHooks() { platform_services::Install(); }
    // As a local in the test body this runs before the fixture is torn down, so the platform
    // pointer is cleared while the world holding the platform still exists.
    ~InstalledHooks() {
        platform_services::Uninstall();
        Platform::SetInstance(nullptr);
    }
};

TEST_F(GameScreenTest, GameCompleteCarriesItsSevenKeysInOrder) {
    StartGame();
    GameArbiter& a = Arbiter();
    // With piles 2 to 8 emptied and a lone 3 in pile 1, a single win with a 14 clears the board
    // and ends the game.
    for (int i = 2; i <= 8; ++i) TrimTo(BoardPile(i), 0);
    Rig(BoardPile(1), {3}, PileBonusType::None);
    Play(HandCard(14), BoardPile(1));
    ASSERT_EQ(State(), GameState::Victory);
    // back() on an empty list is undefined, so this has to stop the test rather than just record a
    // failure.
    ASSERT_FALSE(analytics_.Recorded().empty());
    const AnalyticsEvent& e = analytics_.Recorded().back();
    ASSERT_EQ(e.Name, "gameComplete");
    std::vector<std::string> keys;
    // The values below are read by position, so the key order is settled first. std::get then also
    // checks the type each value was stored as.
    for (const auto& [key, value] : e.Values) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"mode", "score", "capturedCards", "coinsEarned", "pileBonusPoints",
                                              "endType", "totalGamesPlayed"}));
    EXPECT_EQ(std::get<std::string>(e.Values[0].second), "Hardcore");
    EXPECT_EQ(std::get<std::int64_t>(e.Values[1].second), a.Points);
    EXPECT_EQ(std::get<std::int64_t>(e.Values[2].second), a.TotalCardsCaptured);
    EXPECT_EQ(std::get<std::int64_t>(e.Values[3].second), Manager().CoinsEarnedThisGame);
    // The figure sent under pileBonusPoints is the arbiter's Chain.
    EXPECT_EQ(std::get<std::int64_t>(e.Values[4].second), a.Chain);
    EXPECT_EQ(std::get<std::string>(e.Values[5].second), "Victory");
    EXPECT_EQ(std::get<std::int64_t>(e.Values[6].second), Manager().TotalGamesCompleted);
}

// The desktop store's platform over an in-memory local store, on the persistent root.
SteamPlatform& DesktopPlatform(World& world, LocalSteamStore*& local) {
    Node& holder = world.PersistentRoot().CreateChild("SteamPlatform");
    // The holder stays inactive until the client is in place, so the component becomes active with
    // its store already set.
    holder.SetActive(false);
    auto& steam = holder.AddComponent<SteamPlatform>();
    LocalSteamStore::Options o;
    o.AppID = SteamPlatform::DesktopAppID;
    // The store is told the achievement and stat names the platform itself uses, so the two cannot
    // drift apart. The cast relies on the achievement values running from 0 to AchievementCount -
    // 1.
    for (int i = 0; i < Platform::AchievementCount; ++i)
        o.Achievements.emplace_back(Platform::AchievementName(static_cast<A>(i)));
    for (auto name : SteamPlatform::StatNames()) o.Stats.emplace_back(name);
    auto store = std::make_unique<LocalSteamStore>(o);
    // Taken before the move, which leaves store null. The platform owns the store from then on, so
    // local is a borrowed pointer and must not be deleted or outlive it.
    local = store.get();
    steam.UseClient(std::move(store));
    holder.SetActive(true);
    return steam;
}

TEST_F(GameScreenTest, AFinishedGameUnlocksItsAchievementsAndPostsTheNewBest) {
    InstalledHooks hooks;
    LocalSteamStore* local = nullptr;
    SteamPlatform& steam = DesktopPlatform(world_, local);
    // The game's hooks have to reach this very platform, or the checks below would look at one
    // that was never called.
    ASSERT_EQ(Platform::Instance(), &steam);

    StartGame();
    EXPECT_FALSE(steam.Entry(A::ACH_PLAY_1_GAME).m_bAchieved) << "nothing before the first game ends";
    for (int i = 2; i <= 8; ++i) TrimTo(BoardPile(i), 0);
    Rig(BoardPile(1), {3}, PileBonusType::None);
    Play(HandCard(14), BoardPile(1));
    ASSERT_EQ(State(), GameState::Victory);
    Frames(4);
    // The save that ended the game refreshed the mirror; the check after it unlocked.
    EXPECT_EQ(steam.GamesPlayed, 1);
    EXPECT_TRUE(steam.Entry(A::ACH_PLAY_1_GAME).m_bAchieved);
    // Piles emptied by TrimTo count here as well: only pile 1 was cleared by play.
    EXPECT_TRUE(steam.Entry(A::ACH_CLEAR_8_STACKS).m_bAchieved);
    bool achieved = false;
    // Entry reads the platform's own mirror; asking the local store as well shows that the unlock
    // was passed on.
    ASSERT_TRUE(local->GetAchievement("ACH_PLAY_1_GAME", achieved));
    EXPECT_TRUE(achieved);
    EXPECT_EQ(steam.Score, Arbiter().Points);
    const auto runs = local->Runs("Vardel Mode High Score");
    // Exactly one run means the best was posted once, and the assert guards the index below.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Score, Arbiter().Points);
    EXPECT_EQ(StatManager::Instance()->GamesWithoutAdsCount, 0) << "no ad manager here: the count is skipped";
}

TEST_F(GameScreenTest, ThePauseMenusLeaderboardOpensThePanelAndItsBackKeyLeavesThePauseMenuOpen) {
    InstalledHooks hooks;
    LocalSteamStore* local = nullptr;
    DesktopPlatform(world_, local);
    StartGame();
    Tap("PauseButton");
    PauseMenu& menu = *Find("PauseMenu")->GetComponent<PauseMenu>();
    ASSERT_TRUE(menu.Open());
    Frames(10);
    Tap("LeaderboardButton");
    Frames(1);
    // Looked up through the world, since the panel exists only while open: after the back key the
    // same call must give null.
    PlatformPanel* panel = PlatformPanel::Current(world_);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Shown(), PlatformPanel::Tab::Leaderboards);
    InputEvent back;
    back.type = InputEvent::Type::KeyDown;
    back.key = Key::Back;
    // One key press must close one layer. If the pause menu handled it too, the menu would be
    // closed by the check at the end.
    world_.Dispatch(back);
    Frames(2);
    EXPECT_EQ(PlatformPanel::Current(world_), nullptr);
    EXPECT_TRUE(menu.Open()) << "the back key closed the panel only";
}

}  // namespace
}  // namespace torvane::testing
