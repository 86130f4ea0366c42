// The phone platforms over a scripted social platform: sign-in, the two loads
// in either order, unknown ids, unlocks, score reports, the service screens.
#include <gtest/gtest.h>

#include "platform/MobilePlatforms.h"
#include "platform/support/PlatformWorld.h"

namespace torvane::testing {
namespace {

using A = Platform::Achievement;
using Mode = GameControl::GameMode;

// Holds every answer until the test releases it, so order and failure are the test's.
class FakeSocial : public SocialPlatform {
public:
    // An empty slot means the platform has not made that request, which the tests check before
    // they call it. A later request overwrites the earlier callback.
    std::function<void(bool)> auth;
    std::function<void(std::vector<AchievementDescription>)> descriptions;
    std::function<void(std::vector<AchievementProgress>)> achievements;
    struct Report {
        std::string id;
        double percent;
        bool banner;
    };
    std::vector<Report> progress;
    // Score reports in order of arrival, as the score and then the board's id, so back() is the
    // newest.
    std::vector<std::pair<long long, std::string>> scores;
    int achievementScreens = 0, leaderboardScreens = 0;

    void Authenticate(std::function<void(bool)> done) override { auth = std::move(done); }
    void LoadAchievementDescriptions(std::function<void(std::vector<AchievementDescription>)> done) override {
        descriptions = std::move(done);
    }
    void LoadAchievements(std::function<void(std::vector<AchievementProgress>)> done) override {
        achievements = std::move(done);
    }
    // The callback is left unnamed and dropped, so an unlock report gets no answer here. Whatever
    // the platform does after a report, such as marking the entry, it does without confirmation.
    void ReportProgress(const std::string& id, double percent, bool banner, std::function<void(bool)>) override {
        progress.push_back({id, percent, banner});
    }
    // Unlike sign-in and the loads, a score report is answered with success inside the call, so
    // what the platform logs on success can be checked on the next line. The callback may be
    // empty, hence the test before calling it.
    void ReportScore(long long score, const std::string& board, std::function<void(bool)> done) override {
        scores.emplace_back(score, board);
        if (done) done(true);
    }
    void ShowAchievementsUI() override { ++achievementScreens; }
    void ShowLeaderboardUI() override { ++leaderboardScreens; }
};

// One phone platform in its own world, with its social service replaced by the fake. The log
// capture is a member built before the constructor body runs, so it also catches what the platform
// logs while it is being made.
template <typename P>
struct Phone {
    PlatformWorld w;
    LogCapture log;
    // Borrowed: ownership goes to the platform through UseSocial, so this pointer is good only
    // while the platform keeps the fake.
    FakeSocial* social = nullptr;
    P* platform = nullptr;

    Phone() {
        // The fake goes in through the setup callback because the platform asks for sign-in while
        // it is being made: tests find auth already filled when this constructor returns. The raw
        // pointer has to be taken before the move, which leaves the unique_ptr empty.
        platform = &w.MakePlatform<P>([this](P& p) {
            auto fake = std::make_unique<FakeSocial>();
            social = fake.get();
            p.UseSocial(std::move(fake));
        });
    }
};

// The service's ids as issued: a shared prefix and two characters per achievement.
std::string GpgId(A a) {
    // Indexed by the enum's value, so the order here must follow Platform::Achievement.
    // ACH_CLEAR_8_STACKS is 0 and takes the first suffix, ACH_ROLL_THE_DICE is 15 and takes "EA".
    // A new achievement needs a new entry, or the lookup reads past the end of the array.
    static const char* const kSuffixes[] = {"AQ", "Ag", "Aw", "BA", "BQ", "Bg", "Bw", "CA", "CQ",
                                            "Cg", "Cw", "DA", "DQ", "Dg", "Dw", "EA", "EQ", "Eg"};
    return std::string("CgkIxPm8qKoQEAIQ") + kSuffixes[static_cast<std::size_t>(a)];
}

TEST(AndroidPlatform, AFailedSignInOnlyLogsAndLeavesThePlayerSignedOut) {
    Phone<AndroidPlatform> phone;
    // Stops the test if no sign-in was requested, since calling an empty std::function throws.
    ASSERT_TRUE(phone.social->auth);
    phone.social->auth(false);
    EXPECT_TRUE(phone.log.Contains("Failed to authenticate"));
    EXPECT_FALSE(phone.platform->IsAuthenticated());
    // Still empty, so a refused sign-in must not start the description load.
    EXPECT_FALSE(phone.social->descriptions);
    phone.platform->ShowAchievements();
    EXPECT_TRUE(phone.log.Contains("GPGS not authenticated, can't show"));
    EXPECT_EQ(phone.social->achievementScreens, 0);
}

TEST(AndroidPlatform, TheTwoLoadsMayAnswerInEitherOrderAndUnknownIdsAreSkipped) {
    // A new Phone is built for each order, so entries filled in the first pass cannot make the
    // second one succeed.
    for (const bool achievementsFirst : {false, true}) {
        Phone<AndroidPlatform> phone;
        phone.social->auth(true);
        EXPECT_TRUE(phone.log.Contains("Authenticated, checking achievements"));
        // Both requests are out before either is answered, which is what lets the test choose the
        // order of the answers below.
        ASSERT_TRUE(phone.social->descriptions && phone.social->achievements);
        // One id the game knows and one it does not. The stranger must be passed over without
        // touching an entry.
        const std::vector<AchievementDescription> descriptions = {
            {GpgId(A::ACH_ROLL_THE_DICE), "Fortune's Roll", "Rolled it", "Roll the die"},
            {"CgkInotours0000000", "Stranger", "?", "?"}};
        // Three cases: a known id that is complete, a known id that is not, and a complete one the
        // game does not know. The log line checked below counts all three, so the count is taken
        // before unknown ids are dropped.
        const std::vector<AchievementProgress> held = {{GpgId(A::ACH_ROLL_THE_DICE), 100, true, "2026-01-02"},
                                                       {GpgId(A::ACH_PLAY_1_GAME), 0, false, ""},
                                                       {"CgkInotours0000001", 100, true, ""}};
        if (achievementsFirst) {
            phone.social->achievements(held);
            phone.social->descriptions(descriptions);
        } else {
            phone.social->descriptions(descriptions);
            phone.social->achievements(held);
        }
        Platform& p = *phone.platform;
        // The streamed flag prints 0 or 1 on failure and tells which order broke.
        EXPECT_TRUE(p.Entry(A::ACH_ROLL_THE_DICE).m_bAchieved) << achievementsFirst;
        // After the load m_strName holds the service's id, not the title "Fortune's Roll" that
        // came with it. Unlocks depend on this where the id is read from the entry.
        EXPECT_EQ(p.Entry(A::ACH_ROLL_THE_DICE).m_strName, GpgId(A::ACH_ROLL_THE_DICE));
        EXPECT_EQ(p.Entry(A::ACH_ROLL_THE_DICE).m_strDescription, "Rolled it");
        EXPECT_FALSE(p.Entry(A::ACH_PLAY_1_GAME).m_bAchieved);
        EXPECT_EQ(p.Entry(A::ACH_CLEAR_8_STACKS).m_strName, "Title") << "an unknown id must not land on entry 0";
        EXPECT_TRUE(phone.log.Contains("Got 3 achievements from Social"));
        EXPECT_TRUE(phone.log.Contains("Achievement ACH_ROLL_THE_DICE achieved: True"));
    }
}

TEST(AndroidPlatform, AnUnlockReportsFullProgressForTheServicesId) {
    Phone<AndroidPlatform> phone;
    // Two modes played meets one condition, ACH_PLAY_OTHER_MODE, so a single report is expected.
    // Sign-in is left unanswered in this test, and the report goes out all the same.
    phone.platform->ModesPlayed = 2;
    phone.platform->CheckAchievementConditions();
    ASSERT_EQ(phone.social->progress.size(), 1u);
    EXPECT_EQ(phone.social->progress[0].id, GpgId(A::ACH_PLAY_OTHER_MODE));
    EXPECT_EQ(phone.social->progress[0].percent, 100.0);
    phone.platform->CheckAchievementConditions();
    EXPECT_EQ(phone.social->progress.size(), 1u) << "marked achieved: not offered again";
    Platform::Achievement id;
    // A failed lookup still writes entry 0's id into the out parameter. Callers must go by the
    // returned bool, or an unknown id would pass for ACH_CLEAR_8_STACKS.
    EXPECT_FALSE(AndroidPlatform::GetAchievementIDFromGpgID("nope", id));
    EXPECT_EQ(id, A::ACH_CLEAR_8_STACKS);
}

TEST(AndroidPlatform, EachModesBestGoesToItsOwnBoardOnlyWhenItBeatsTheLoadedOne) {
    Phone<AndroidPlatform> phone;
    phone.w.Control->Mode = Mode::Boost;
    // The loaded best is 250: a score of 200 is logged and dropped, while 300 beats it and is
    // sent.
    phone.platform->ScoreBoost = 250;
    phone.platform->CheckAndUpdateLeaderboardScore(200);
    EXPECT_TRUE(phone.log.Contains("lb best: 250 vs new score: 200"));
    EXPECT_TRUE(phone.social->scores.empty());
    phone.platform->CheckAndUpdateLeaderboardScore(300);
    ASSERT_EQ(phone.social->scores.size(), 1u);
    EXPECT_EQ(phone.social->scores[0].first, 300);
    EXPECT_EQ(phone.social->scores[0].second, "CgkIxPm8qKoQEAIQFQ");
    EXPECT_TRUE(phone.log.Contains("Reported score successfully"));
    phone.w.Control->Mode = Mode::Dungeon;
    // The Dungeon figure was left at its default, so 40 is enough for a report. The 300 from Boost
    // does not count against it.
    phone.platform->CheckAndUpdateLeaderboardScore(40);
    EXPECT_EQ(phone.social->scores.back().second, "CgkIxPm8qKoQEAIQFw");
}

TEST(iOSPlatform, ANewBestOfAnyModeCountsAgainstTheOneScoreAndZenReportsNothing) {
    Phone<iOSPlatform> phone;
    iOSPlatform& p = *phone.platform;
    // Traced through the calls: Score starts at 100, Zen raises it to 150 without a report,
    // JumboDeck's 120 falls short of 150, and 180 is sent to JumboDeck's board. The order of the
    // calls matters, as each one is compared with what the earlier ones left behind.
    p.Score = 100;
    phone.w.Control->Mode = Mode::Zen;
    p.CheckAndUpdateLeaderboardScore(150);
    EXPECT_EQ(p.Score, 150);
    EXPECT_TRUE(phone.social->scores.empty());
    phone.w.Control->Mode = Mode::JumboDeck;
    p.CheckAndUpdateLeaderboardScore(120);
    EXPECT_TRUE(phone.social->scores.empty()) << "120 does not beat the 150 of this run";
    p.CheckAndUpdateLeaderboardScore(180);
    ASSERT_EQ(phone.social->scores.size(), 1u);
    EXPECT_EQ(phone.social->scores[0], (std::pair<long long, std::string>{180, "highscoremode2"}));
    EXPECT_TRUE(Platform::ConditionHolds(A::ACH_SCORE_TIER_2, p.Figures, 1)) << "on iOS any mode's best is Score";
}

TEST(iOSPlatform, UnlocksUseTheGameCenterIdOnceTheDescriptionsLoaded) {
    Phone<iOSPlatform> phone;
    iOSPlatform& p = *phone.platform;
    p.DiceRolled = 1;
    p.CheckAchievementConditions();
    ASSERT_EQ(phone.social->progress.size(), 1u);
    EXPECT_EQ(phone.social->progress[0].id, "Title") << "before the descriptions, the placeholder is all it has";
    // On iOS the unlock asks the service to show its own banner.
    EXPECT_TRUE(phone.social->progress[0].banner);

    phone.social->auth(true);
    // An empty id, a known one and an unknown one. Neither the first nor the last may overwrite
    // entry 0, whose name must still be the placeholder afterwards.
    phone.social->descriptions({{"", "", "", ""},
                                {"scout_an_ace", "Eyes on the Ace", "Seen", "Scout one"},
                                {"not_ours", "?", "?", "?"}});
    EXPECT_TRUE(phone.log.Contains("hit default in check iosID!"));
    EXPECT_EQ(p.Entry(A::ACH_CLEAR_8_STACKS).m_strName, "Title");
    // An empty list is a valid answer: it is logged, and unlocking must go on working after it.
    phone.social->achievements({});
    EXPECT_TRUE(phone.log.Contains("No achievements returned"));
    p.ScoutedAce = 1;
    p.CheckAchievementConditions();
    EXPECT_EQ(phone.social->progress.back().id, "scout_an_ace");
    // nullptr selects the overload that takes a pointer, since it does not convert to the enum.
    // The call is logged and returns without a report.
    p.UnlockAchievement(nullptr);
    EXPECT_TRUE(phone.log.Contains("achievement sent to unlock was null"));
    // The screen opens here because auth(true) was answered above.
    p.ShowAchievements();
    EXPECT_EQ(phone.social->achievementScreens, 1);
    EXPECT_TRUE(phone.log.Contains("Showing Achievements UI iOS"));
}

TEST(iOSPlatform, IdsMapBothWays) {
    // Left uninitialised on purpose of the contract: lookups write it whether they succeed or
    // fail.
    Platform::Achievement id;
    ASSERT_TRUE(iOSPlatform::GetAchievementIDFromiOSID("demon", id));
    EXPECT_EQ(id, A::ACH_SCOUT_A_DEMON);
    ASSERT_TRUE(iOSPlatform::GetAchievementIDFromiOSID("5_clears", id));
    EXPECT_EQ(id, A::ACH_5_VICTORIES);
    // One letter more than the valid "demon", so ids have to match as a whole and not by their
    // beginning.
    EXPECT_FALSE(iOSPlatform::GetAchievementIDFromiOSID("demons", id));
    EXPECT_EQ(id, A::ACH_CLEAR_8_STACKS);
    // Every achievement maps back from its Google Play id.
    for (int i = 0; i < Platform::AchievementCount; ++i) {
        // An assertion rather than an expectation, so the loop stops at the first id that does not
        // map and prints its index.
        ASSERT_TRUE(AndroidPlatform::GetAchievementIDFromGpgID(GpgId(static_cast<A>(i)), id)) << i;
        EXPECT_EQ(id, static_cast<A>(i));
    }
}

}  // namespace
}  // namespace torvane::testing
