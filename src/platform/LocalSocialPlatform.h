#pragma once
// The phone game service's stand-in for development runs on the desktop
// (--platform android|ios): signs in at once, knows the build's achievement
// ids, remembers what was reported during the run, and shows our own panel
// for the service's achievement and leaderboard screens. Nothing is kept
// after the run: the phone services keep that on their side.
#include <map>
#include <string>
#include <vector>

#include "platform/SocialPlatform.h"

namespace torvane {

class Platform;

class LocalSocialPlatform : public SocialPlatform {
public:
    LocalSocialPlatform(Platform& owner, std::vector<std::string> achievementIds);

    void Authenticate(std::function<void(bool)> done) override;
    void LoadAchievementDescriptions(std::function<void(std::vector<AchievementDescription>)> done) override;
    void LoadAchievements(std::function<void(std::vector<AchievementProgress>)> done) override;
    void ReportProgress(const std::string& id, double percent, bool showBanner, std::function<void(bool)> done) override;
    void ReportScore(long long score, const std::string& board, std::function<void(bool)> done) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;

private:
    Platform* owner_;
    std::vector<std::string> ids_;
    std::map<std::string, bool> completed_;
    std::map<std::string, long long> scores_;
};

}  // namespace torvane
