#pragma once
// The phone platforms: AndroidPlatform (Google Play Games services) and
// iOSPlatform (Game Center). Each signs the player in at creation, reads back
// which achievements the player holds, unlocks achievements, reports new
// per-mode bests to the service's boards and opens the service's screens,
// all through a SocialPlatform. Without one injected (a development run with
// --platform android|ios on the desktop) they use LocalSocialPlatform, which
// answers at once and shows our own panel for the service's screens.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "platform/SocialPlatform.h"

namespace torvane {

class MobilePlatform : public Platform {
public:
    ~MobilePlatform() override;

    // Before the object is first switched on (tests script a fake here).
    void UseSocial(std::unique_ptr<SocialPlatform> social);
    SocialPlatform* Social() const { return social_.get(); }

    bool IsAuthenticated() const override { return m_authenticated; }
    bool IsMobile() const override { return true; }
    void OpenRateGame() override;

    void ProcessAuthentication(bool success);
    void ProcessLoadedAchievementDescriptions(const std::vector<AchievementDescription>& descriptions);
    void ProcessLoadedAchievements(const std::vector<AchievementProgress>& achievements);

    bool m_authenticated = false;

protected:
    // What differs between the two services.
    virtual std::string_view ClassName() const = 0;
    virtual bool Lookup(const std::string& id, Achievement& out) = 0;
    virtual std::unique_ptr<SocialPlatform> MakeLocalSocial() = 0;
    virtual std::string_view RatePage() const = 0;

    void SignIn();
    void OnDescriptions(const std::vector<AchievementDescription>& descriptions);
    void OnAchievements(const std::vector<AchievementProgress>& achievements);
    // The score and board for the current mode; false: nothing is reported.
    virtual bool BoardFor(GameControl::GameMode mode, long long& score, std::string& board) = 0;
    bool UploadLeaderboardScore();

    std::unique_ptr<SocialPlatform> social_;
    // Bumped on destruction, so a late answer from the service finds us gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class AndroidPlatform : public MobilePlatform {
public:

    static bool GetAchievementIDFromGpgID(const std::string& platformAchievementID, Achievement& achievementID);

    void CheckAndUpdateLeaderboardScore(int newScore) override;
    void ShowLeaderboards() override;
    void ShowAchievements() override;
    using Platform::UnlockAchievement;
    void UnlockAchievement(Achievement_t& achievement);

    SocialPlatform* _pgPlatform = nullptr;

protected:
    void Created() override;
    void UnlockAchievement(Achievement ach) override;
    std::string_view ClassName() const override { return "AndroidPlatform"; }
    bool Lookup(const std::string& id, Achievement& out) override { return GetAchievementIDFromGpgID(id, out); }
    std::unique_ptr<SocialPlatform> MakeLocalSocial() override;
    std::string_view RatePage() const override;
    bool BoardFor(GameControl::GameMode mode, long long& score, std::string& board) override;
};

class iOSPlatform : public MobilePlatform {
public:
    // Game Center's ids (by enumeration value) and boards (by GameMode; empty:
    // that mode reports nothing).
    static const std::array<std::string_view, AchievementCount>& GameCenterAchievementIds();

    static bool GetAchievementIDFromiOSID(const std::string& iosID, Achievement& achievement);

    void CheckAndUpdateLeaderboardScore(int newScore) override;
    void ShowLeaderboards() override;
    void ShowAchievements() override;
    using Platform::UnlockAchievement;
    void UnlockAchievement(Achievement_t* achievement);

protected:
    void Created() override;
    void UnlockAchievement(Achievement ach) override;
    std::string_view ClassName() const override { return "iOSPlatform"; }
    bool Lookup(const std::string& id, Achievement& out) override { return GetAchievementIDFromiOSID(id, out); }
    std::unique_ptr<SocialPlatform> MakeLocalSocial() override;
    std::string_view RatePage() const override;
    bool BoardFor(GameControl::GameMode mode, long long& score, std::string& board) override;
};

}  // namespace torvane
