// Rewarded videos: the request, the reward on the prize machine and on the
// menu, the games-since-a-video count, and the desktop's video panel.
#include <gtest/gtest.h>

#include "engine/scene/Button.h"
#include "platform/AdManager.h"
#include "platform/LocalVideoAds.h"
#include "platform/support/PlatformWorld.h"
#include "progress/SaveLoadManager.h"

namespace torvane::testing {
namespace {

// Stands in for the SDK: it records what the manager asks of it and plays nothing. A test grants a
// reward by emitting Rewarded itself.
class FakeNetwork : public AdNetwork {
public:
    bool available = true;
    std::vector<std::string> shown;
    std::vector<bool> pauses;  // what the SDK heard, in order
    void Init(std::string_view key) override { this->key = key; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    bool IsRewardedVideoAvailable() const override { return available; }
    void ShowRewardedVideo(std::string_view placement) override { shown.emplace_back(placement); }
    std::string key;
};

// A world with one AdManager and 40 coins. The raw pointers own nothing: the node tree owns the
// manager, and the manager owns the network.
struct AdWorld {
    PlatformWorld w;
    LogCapture log;
    AdManager* ads = nullptr;
    FakeNetwork* network = nullptr;

    // With fake set to false no network is handed over and the manager uses the desktop's own
    // video. The network pointer then stays null, so those tests go through ads->Network().
    explicit AdWorld(bool fake = true, AdManager::AdNetworkType type = AdManager::AdNetworkType::Network) {
        // The manager wakes when its node enters the world: the network is
        // given to it before.
        auto detached = std::make_unique<Node>("AdManager");
        AdManager& a = detached->AddComponent<AdManager>();
        a.AdNetwork = type;
        if (fake) {
            auto net = std::make_unique<FakeNetwork>();
            // Taken before the move, because net is empty once the manager owns the network.
            network = net.get();
            a.UseNetwork(std::move(net));
        }
        w.GetWorld().SceneRoot().AddChild(std::move(detached));
        ads = &a;
        w.Frames(1);
        w.Currency->Coins = 40;
    }
    // Menu is static and its handlers capture a test's locals by reference. Left in place, they
    // would be called by a later test after those locals are gone.
    ~AdWorld() { AdManager::Menu = {}; }
    // A reward on the menu is paid only where this node exists, so tests that expect coins call
    // this first.
    void MenuCanvas() { w.GetWorld().SceneRoot().CreateChild("Canvas"); }
};

TEST(AdManager, ARequestIsReportedAndShowsTheDefaultPlacement) {
    AdWorld a;
    EXPECT_EQ(a.network->key, "4d07ca2e");
    a.ads->ShowRewardedAd();
    ASSERT_EQ(a.network->shown, std::vector<std::string>{"DefaultRewardedVideo"});
    const auto& events = a.w.GetAnalytics().Recorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Name, "showRewardedAd");
    ASSERT_EQ(events[0].Values.size(), 2u);
    EXPECT_EQ(events[0].Values[0].first, "location");
    EXPECT_EQ(std::get<std::string>(events[0].Values[0].second), "mainMenu");
    EXPECT_EQ(events[0].Values[1].first, "coins");
    // std::get checks the type along with the value: coins has to be recorded as a 64-bit integer
    // and not as text.
    EXPECT_EQ(std::get<std::int64_t>(events[0].Values[1].second), 40);

    // With no video ready the request ends in a log line, and the list of shown placements stays
    // at the one from before.
    a.network->available = false;
    a.ads->ShowRewardedAd();
    EXPECT_TRUE(a.log.Contains("No rewarded video was ready at the time of the button press"));
    EXPECT_EQ(a.network->shown.size(), 1u);
}

TEST(AdManager, ARewardOnThePrizeMachineDrawsForFreeAndElsewhereOnTheMenuPays100AndSaves) {
    AdWorld a;
    a.MenuCanvas();
    bool onPrizeMachine = true;
    int freeDraws = 0, refreshes = 0;
    // Reads the flag by reference, so changing onPrizeMachine later moves the player to another
    // screen without new handlers.
    AdManager::Menu.OnPrizeMachine = [&] { return onPrizeMachine; };
    AdManager::Menu.FreePrizeDraw = [&] { ++freeDraws; };
    AdManager::Menu.Refresh = [&] { ++refreshes; };
    // Starts above zero, so that the reset by the reward can be seen.
    a.w.Stats->GamesWithoutAdsCount = 4;

    a.network->Rewarded.Emit("DefaultRewardedVideo");
    EXPECT_EQ(freeDraws, 1);
    EXPECT_EQ(a.w.Currency->Coins, 40);
    EXPECT_EQ(a.w.Stats->GamesWithoutAdsCount, 0);
    EXPECT_TRUE(a.log.Contains("reward on prize machine screen"));

    onPrizeMachine = false;
    a.network->Rewarded.Emit("DefaultRewardedVideo");
    EXPECT_EQ(a.w.Currency->Coins, 140);
    // One refresh after two rewards: the free draw on the prize machine did not call it.
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(a.log.Contains("Total Coins after ad award: 140"));
    ASSERT_TRUE(SaveLoadManager::SaveFileExists(0));
    // Reads the coins back from slot 0, which shows that the reward was saved and not only added
    // in memory.
    EXPECT_EQ(SaveLoadManager::LoadGameSaveInfo(0).Coins, 140);
}

TEST(AdManager, WithoutTheMenusCanvasARewardPaysNothing) {
    AdWorld a;
    // MenuCanvas was not called, so this reward finds no Canvas and the coins stay at 40.
    a.network->Rewarded.Emit("DefaultRewardedVideo");
    EXPECT_EQ(a.w.Currency->Coins, 40);
    EXPECT_FALSE(a.log.Contains("Found Canvas for reward"));
}

TEST(AdManager, GamesAreCountedSinceTheLastVideo) {
    AdWorld a;
    a.ads->AddGamePlayed();
    a.ads->AddGamePlayed();
    EXPECT_EQ(a.w.Stats->GamesWithoutAdsCount, 2);
    // Called directly and without a Canvas: the count goes back to 0 even where no coins are paid.
    a.ads->GiveAdReward();
    EXPECT_EQ(a.w.Stats->GamesWithoutAdsCount, 0);
    a.ads->AddGamePlayed();
    EXPECT_EQ(a.w.Stats->GamesWithoutAdsCount, 1);
}

TEST(AdManager, CustomShowsNothing) {
    // The fake is handed over all the same, so its empty lists show that the manager itself held
    // the calls back.
    AdWorld a(true, AdManager::AdNetworkType::Custom);
    a.ads->ShowRewardedAd();
    a.w.GetWorld().ApplicationPaused.Emit(true);
    EXPECT_TRUE(a.network->shown.empty());
    EXPECT_TRUE(a.network->pauses.empty());
    EXPECT_TRUE(a.w.GetAnalytics().Recorded().empty());
}

// The window's own notifications reach the SDK, each change once: minimising
// also takes the focus, and the video resumes only with both back.
TEST(AdManager, TheAppsPauseAndResumeReachTheNetwork) {
    AdWorld a;
    World& world = a.w.GetWorld();
    world.FocusChanged.Emit(false);
    EXPECT_EQ(a.network->pauses, std::vector<bool>{true});
    world.FocusChanged.Emit(true);
    EXPECT_EQ(a.network->pauses, (std::vector<bool>{true, false}));

    // Cleared to count the second sequence by itself. Its five notifications give two entries: the
    // lost focus pauses, minimising adds nothing, the returning focus is not enough while
    // minimised, the restore resumes, and the repeated restore changes nothing.
    a.network->pauses.clear();
    world.FocusChanged.Emit(false);
    world.ApplicationPaused.Emit(true);
    world.FocusChanged.Emit(true);  // raised before the restore on some desktops
    EXPECT_EQ(a.network->pauses, std::vector<bool>{true}) << "still minimised";
    world.ApplicationPaused.Emit(false);
    world.ApplicationPaused.Emit(false);  // a restore from maximised
    EXPECT_EQ(a.network->pauses, (std::vector<bool>{true, false}));
}

TEST(AdManager, ASecondManagerRemovesItself) {
    AdWorld a;
    LogCapture log;
    // This node is already in the world, so the component wakes as it is added and no frame has to
    // run before the checks.
    a.w.GetWorld().SceneRoot().CreateChild("Another").AddComponent<AdManager>();
    EXPECT_TRUE(log.Contains("A redundant AdManager has been found and destroyed."));
    EXPECT_EQ(AdManager::Instance(), a.ads);
}

// The desktop's own video: watched to the end it pays; closed early it does not.
TEST(LocalVideoAds, WatchingToTheEndPaysAndClosingEarlyDoesNot) {
    AdWorld a(false);
    a.MenuCanvas();
    a.ads->ShowRewardedAd();
    Node* panel = a.w.GetWorld().PersistentRoot().Find("AdVideoPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(a.ads->Network()->IsRewardedVideoAvailable()) << "one video at a time";
    // The video lasts five seconds. These 30 frames of 0.1 reach 3 s, the next 25 reach 5.5 s,
    // past the end but with the panel still up, and the last 10 let the panel go, which is when
    // the 100 coins are paid.
    a.w.Frames(30, 0.1f);
    EXPECT_EQ(a.w.Currency->Coins, 40) << "three seconds in, nothing is paid yet";
    a.w.Frames(25, 0.1f);
    EXPECT_TRUE(a.log.Contains("RewardedVideoAdEndedEvent"));
    EXPECT_EQ(a.w.Currency->Coins, 40) << "paid as the panel goes, not under it";
    a.w.Frames(10, 0.1f);
    EXPECT_EQ(a.w.Currency->Coins, 140);
    EXPECT_EQ(a.w.GetWorld().PersistentRoot().Find("AdVideoPanel"), nullptr);
    EXPECT_TRUE(a.log.Contains("RewardedVideoAdClosedEvent"));

    a.ads->ShowRewardedAd();
    a.w.Frames(20, 0.1f);
    // Back closes the video after two seconds. The 60 frames that follow are longer than a whole
    // video, so a late payment would show in the coins.
    a.w.GetWorld().Dispatch({InputEvent::Type::KeyDown, {}, Key::Back});
    a.w.Frames(60, 0.1f);
    EXPECT_EQ(a.w.Currency->Coins, 140) << "a video closed early pays nothing";
    EXPECT_EQ(a.w.GetWorld().PersistentRoot().Find("AdVideoPanel"), nullptr);
}

TEST(LocalVideoAds, AMinimisedVideoStandsStillAndPlaysOnWhenRestored) {
    AdWorld a(false);
    a.MenuCanvas();
    a.ads->ShowRewardedAd();
    // Only frames outside the pause count: 2 s are watched, the 10 s while minimised add nothing,
    // 25 more frames make 4.5 s and the next 10 pass the five seconds. The final 10 let the panel
    // close and pay.
    a.w.Frames(20, 0.1f);
    a.w.GetWorld().ApplicationPaused.Emit(true);
    a.w.Frames(100, 0.1f);
    EXPECT_FALSE(a.log.Contains("RewardedVideoAdEndedEvent")) << "ten seconds away, two of five watched";
    EXPECT_NE(a.w.GetWorld().PersistentRoot().Find("AdVideoPanel"), nullptr);
    a.w.GetWorld().ApplicationPaused.Emit(false);
    a.w.Frames(25, 0.1f);
    EXPECT_FALSE(a.log.Contains("RewardedVideoAdEndedEvent"));
    a.w.Frames(10, 0.1f);
    EXPECT_TRUE(a.log.Contains("RewardedVideoAdEndedEvent"));
    a.w.Frames(10, 0.1f);
    EXPECT_EQ(a.w.Currency->Coins, 140);
}

TEST(LocalVideoAds, TheSettingCanMakeVideosUnavailableOrFail) {
    AdWorld a(false);
    // 0 makes the manager find no video ready, while -1 lets the request through and fails when
    // showing it, hence the two different messages. The setting takes effect on the next request,
    // with no new manager needed.
    a.w.Settings().SetInt(LocalVideoAds::SettingKey, 0);
    a.ads->ShowRewardedAd();
    EXPECT_TRUE(a.log.Contains("No rewarded video was ready at the time of the button press"));
    a.w.Settings().SetInt(LocalVideoAds::SettingKey, -1);
    a.ads->ShowRewardedAd();
    EXPECT_TRUE(a.log.Contains("Error for rewarded video the video could not be shown"));
    EXPECT_EQ(a.w.GetWorld().PersistentRoot().Find("AdVideoPanel"), nullptr);
}

}  // namespace
}  // namespace torvane::testing
