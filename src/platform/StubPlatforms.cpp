/*
 * Logs a line where a game service would open a screen, and switches its own node off on creation;
 * rating the game goes through the world's link service.
 */
#include "platform/StubPlatforms.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/Links.h"
#include "platform/StoreLinks.h"

namespace torvane {

void StubPlatform::Created() {
    Log::Info(awakeLine_);
    GetNode().SetActive(false);
}

void StubPlatform::ShowLeaderboards() {
    Log::Info(IsAuthenticated() ? "Showing Leaderboard UI" : "Web Leaderboards not authenticated, can't show");
}

void StubPlatform::ShowAchievements() {
    Log::Info(IsAuthenticated() ? "Showing Achievements UI Android" : "GPGS not authenticated, can't show");
}

void StubPlatform::OpenRateGame() {
    // Outside a world, or without a link service, the request is dropped.
    if (World* w = GetWorld())
        if (Links* links = w->GetServices().links) links->OpenLink(store_links::MakerSite);
}

}  // namespace torvane
