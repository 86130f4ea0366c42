#pragma once
// The device's social-platform interface the phone platforms talk to (Google
// Play Games services on Android, Game Center on iOS): sign the local player
// in, load the achievement descriptions and the player's achievements, report
// progress and scores, open the service's own screens. Written from what the
// platforms need. Answers come through the callbacks, in any order and never
// inside the call on a real device; every callback runs on the game thread.
#include <functional>
#include <string>
#include <vector>

namespace torvane {

struct AchievementDescription {
    std::string Id;
    std::string Title;
    std::string AchievedDescription;
    std::string UnachievedDescription;
};

struct AchievementProgress {
    std::string Id;
    double PercentCompleted = 0;
    bool Completed = false;
    std::string LastReportedDate;
};

class SocialPlatform {
public:
    virtual ~SocialPlatform() = default;

    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    // An empty list means the load failed or there is nothing.
    virtual void LoadAchievementDescriptions(std::function<void(std::vector<AchievementDescription>)> done) = 0;
    virtual void LoadAchievements(std::function<void(std::vector<AchievementProgress>)> done) = 0;
    // `done` may be empty: the result is then not observed.
    virtual void ReportProgress(const std::string& id, double percent, bool showBanner,
                                std::function<void(bool)> done) = 0;
    virtual void ReportScore(long long score, const std::string& board, std::function<void(bool)> done) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
};

}  // namespace torvane
