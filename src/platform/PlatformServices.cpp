#include "platform/PlatformServices.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/GameControl.h"
#include "game/GameHooks.h"
#include "platform/AdManager.h"
#include "platform/IntentBridge.h"
#include "platform/NativeShareScript2.h"
#include "platform/NotificationController.h"
#include "platform/Platform.h"
#include "platform/PlatformSelector.h"

namespace torvane::platform_services {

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
        World* world = gc ? gc->GetWorld() : nullptr;
        if (!world) return;
        DesktopShareBridge bridge(*world);
        bridge.StartChooser(ShareIntent::For(picture, text, {}));
    };
    GameControl::CreateAdManager = [](GameControl& gc) {
        if (!AdManager::Instance()) gc.GetNode().CreateChild("AdManager").AddComponent<AdManager>();
    };
    GameControl::PlatformIsMobile = [] {
        const Platform* p = Platform::Instance();
        return p && p->IsMobile();
    };
}

void AddTo(Node& root) {
    BuildPlatformSelector(root);
    BuildShareComponent(root);
    root.CreateChild("NotificationController").AddComponent<NotificationController>();
}

}  // namespace torvane::platform_services
