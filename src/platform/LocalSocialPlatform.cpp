/*
 * Plays the part of an online game service on the local machine: sign-in succeeds at once,
 * completed achievements and best scores are kept in maps, and the two Show methods open
 * PlatformPanel on their tab. Results reach the done callback before the method returns, so
 * callers must be ready for it to run inside their call.
 */
#include "platform/LocalSocialPlatform.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "platform/Platform.h"
#include "platform/PlatformPanel.h"

namespace torvane {

// The order of the ids matters: an id's index is cast to Platform::Achievement to find its name
// and notice. The owner is held by pointer and must outlive this object.
LocalSocialPlatform::LocalSocialPlatform(Platform& owner, std::vector<std::string> achievementIds)
    : owner_(&owner), ids_(std::move(achievementIds)) {}

void LocalSocialPlatform::Authenticate(std::function<void(bool)> done) {
    if (done) done(true);
}

void LocalSocialPlatform::LoadAchievementDescriptions(std::function<void(std::vector<AchievementDescription>)> done) {
    std::vector<AchievementDescription> list;
    const World* world = owner_->GetWorld();
    // Stops at the shorter of the id list and the enum, so a list of another length indexes past
    // neither.
    for (std::size_t i = 0; i < ids_.size() && i < Platform::AchievementCount; ++i) {
        const auto member = Platform::AchievementName(static_cast<Platform::Achievement>(i));
        const std::string description = PlatformPanel::AchievementText(world, member, true);
        list.push_back({ids_[i], PlatformPanel::AchievementText(world, member, false), description, description});
    }
    if (done) done(std::move(list));
}

void LocalSocialPlatform::LoadAchievements(std::function<void(std::vector<AchievementProgress>)> done) {
    std::vector<AchievementProgress> list;
    for (const auto& [id, complete] : completed_) list.push_back({id, complete ? 100.0 : 0.0, complete, {}});
    if (done) done(std::move(list));
}

// Only 100 percent or more is recorded. A known id at 50 answers true but stores nothing, and an
// unknown id answers false.
void LocalSocialPlatform::ReportProgress(const std::string& id, double percent, bool, std::function<void(bool)> done) {
    const bool known = std::find(ids_.begin(), ids_.end(), id) != ids_.end();
    if (known && percent >= 100.0) {
        completed_[id] = true;
        // The service's own banner; ours is the unlock notice.
        for (std::size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] == id) PlatformPanel::ShowUnlocked(owner_->GetWorld(), static_cast<Platform::Achievement>(i));
    }
    if (done) done(known);
}

void LocalSocialPlatform::ReportScore(long long score, const std::string& board, std::function<void(bool)> done) {
    // A new board starts at 0, and a lower score leaves the best alone: 300 after 500 keeps 500.
    long long& best = scores_[board];
    best = std::max(best, score);
    if (done) done(!board.empty());
}

void LocalSocialPlatform::ShowAchievementsUI() {
    if (World* w = owner_->GetWorld())
        PlatformPanel::Open(*w, [o = owner_] { return PlatformPanel::Collect(*o, nullptr); }, PlatformPanel::Tab::Achievements);
}

void LocalSocialPlatform::ShowLeaderboardUI() {
    if (World* w = owner_->GetWorld())
        PlatformPanel::Open(*w, [o = owner_] { return PlatformPanel::Collect(*o, nullptr); }, PlatformPanel::Tab::Leaderboards);
}

}  // namespace torvane
