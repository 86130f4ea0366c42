/*
 * Fills the static hooks of the game, menu, prize machine and ad manager with lambdas, so those
 * parts reach the platform layer without including it. The lambdas look up the current instances
 * on each call, which lets Install run before any of those objects exist. The one piece of state
 * kept here is the prize machine's pending answer, stored when a video is requested and consumed
 * when the ad manager reports the reward. Uninstall clears that answer along with the hooks.
 */
#include "platform/PlatformServices.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/GameControl.h"
#include "game/GameHooks.h"
#include "menu/MainMenu.h"
#include "menu/PrizeMachine.h"
#include "platform/AdManager.h"
#include "platform/IntentBridge.h"
#include "platform/NativeShareScript2.h"
#include "platform/NotificationController.h"
#include "platform/Platform.h"
#include "platform/PlatformSelector.h"

namespace torvane::platform_services {

namespace {

// The prize machine's answer for the video it asked for, until the video pays.
std::function<void(bool)>& PendingFreeDraw() {
    // A single slot: a second request replaces an answer that is still waiting.
    static std::function<void(bool)> pending;
    return pending;
}

MainMenu* Menu() { return MainMenu::Instance(); }

}  // namespace

void Install() {
    GameHooks::CheckAchievementConditions = [] {
        if (Platform* p = Platform::Instance()) p->CheckAchievementConditions();
    };
    GameHooks::SetRunLength = [](int run) {
        if (Platform* p = Platform::Instance()) p->RunLength = run;
    };
    // The platform reads the mode from GameControl, as the game end set it.
    GameHooks::CheckAndUpdateLeaderboardScore = [](GameControl::GameMode, int score) {
        if (Platform* p = Platform::Instance()) p->CheckAndUpdateLeaderboardScore(score);
    };
    GameHooks::AddGamePlayed = [] {
        if (AdManager* ads = AdManager::Instance()) ads->AddGamePlayed();
    };
    GameHooks::ShowLeaderboards = [] { PlatformSelector::ShowLeaderboardUI(); };
    GameHooks::HasLeaderboards = [] { return Platform::Instance() != nullptr; };
    GameHooks::Share = [](const std::string& text, const std::string& picture) {
        const GameControl* gc = GameControl::Instance();
        // The share needs a world to run in, so without a GameControl, or with one outside a
        // world, the request is dropped.
        World* world = gc ? gc->GetWorld() : nullptr;
        if (!world) return;
        DesktopShareBridge bridge(*world);
        bridge.StartChooser(ShareIntent::For(picture, text, {}));
    };
    GameControl::CreateAdManager = [](GameControl& gc) {
        // The existence check makes repeated calls harmless: a second one finds the first manager
        // and adds no node.
        if (!AdManager::Instance()) gc.GetNode().CreateChild("AdManager").AddComponent<AdManager>();
    };
    // The main menu's achievements button and its signed-in check.
    MainMenu::ShowAchievements = [] { PlatformSelector::ShowAchievementsUI(); };
    MainMenu::PlatformSignedIn = [] {
        const Platform* p = Platform::Instance();
        // No platform counts as signed in; only a platform that exists and is not authenticated
        // gives false.
        return !p || p->IsAuthenticated();
    };
    // The prize machine's second try: a rewarded video, then the free draw.
    PrizeMachine::ShowRewardedAd = [](std::function<void(bool)> paid) {
        AdManager* ads = AdManager::Instance();
        if (!ads) {
            // With no ad manager no video can pay, so the caller hears false at once instead of
            // waiting.
            if (paid) paid(false);
            return;
        }
        // Stored before the ad starts, so a reward reported from inside ShowRewardedAd already
        // finds its answer.
        PendingFreeDraw() = std::move(paid);
        ads->ShowRewardedAd();
    };
    // A video the prize machine asked for pays its draw; the machine checks
    // it is still the screen up.
    AdManager::Menu.OnPrizeMachine = [] {
        return (Menu() && Menu()->GetMenuState() == MainMenu::MenuState::PrizeMachine) ||
               static_cast<bool>(PendingFreeDraw());
    };
    AdManager::Menu.FreePrizeDraw = [] {
        // The exchange empties the slot before the call. One video therefore pays one draw, and a
        // new request made from inside paid is not wiped afterwards.
        if (auto paid = std::exchange(PendingFreeDraw(), {})) paid(true);
    };
    AdManager::Menu.Refresh = [] {
        if (Menu()) Menu()->RefreshUI();
    };
    AdManager::Menu.ShowCustomAd = [] {
        if (Menu()) Menu()->GoToCustomAd();
    };
    GameControl::PlatformIsMobile = [] {
        const Platform* p = Platform::Instance();
        return p && p->IsMobile();
    };
}

void Uninstall() {
    GameHooks::CheckAchievementConditions = nullptr;
    GameHooks::SetRunLength = nullptr;
    GameHooks::CheckAndUpdateLeaderboardScore = nullptr;
    GameHooks::AddGamePlayed = nullptr;
    GameHooks::ShowLeaderboards = nullptr;
    GameHooks::HasLeaderboards = nullptr;
    GameHooks::Share = nullptr;
    MainMenu::ShowAchievements = nullptr;
    MainMenu::PlatformSignedIn = nullptr;
    PrizeMachine::ShowRewardedAd = nullptr;
    // A waiting answer is dropped without being called.
    PendingFreeDraw() = nullptr;
    AdManager::Menu = {};
    GameControl::CreateAdManager = nullptr;
    GameControl::PlatformIsMobile = nullptr;
}

void AddTo(Node& root) {
    BuildPlatformSelector(root);
    BuildShareComponent(root);
    root.CreateChild("NotificationController").AddComponent<NotificationController>();
}

}  // namespace torvane::platform_services
