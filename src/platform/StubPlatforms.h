#pragma once
// Platforms for targets without a game service (a console build, the web
// build): they keep the game running. They never claim Instance(), never
// authenticate, mark unlocks without reporting them, and open the maker's site
// for "rate the game".
#include <string_view>

#include "platform/Platform.h"

namespace torvane {

class StubPlatform : public Platform {
public:
    void CheckAndUpdateLeaderboardScore(int) override {}
    void ShowLeaderboards() override;
    void ShowAchievements() override;
    void OpenRateGame() override;
    bool IsAuthenticated() const override { return m_authenticated; }

    using Platform::UnlockAchievement;
    void UnlockAchievement(Achievement_t& achievement) { achievement.m_bAchieved = true; }

protected:
    explicit StubPlatform(std::string_view awakeLine) : awakeLine_(awakeLine) {}
    void Created() override;
    void UnlockAchievement(Achievement ach) override { Entry(ach).m_bAchieved = true; }
    bool UploadLeaderboardScore() { return true; }

    bool m_authenticated = false;

private:
    std::string_view awakeLine_;
};

class SwitchPlatform : public StubPlatform {
public:
    SwitchPlatform() : StubPlatform("In SwitchPlatform Platform Awake") {}
};

class WebPlatform : public StubPlatform {
public:
    WebPlatform() : StubPlatform("In Web Platform Awake") {}
};

}  // namespace torvane
