#include "game/GameControl.h"

namespace torvane {

void GameControl::AwakeSingleton() {
    Log::Info("Creating AdManager");
    if (CreateAdManager) CreateAdManager(*this);
    TipsCompleted = {};
    if (PreparePageTexts) PreparePageTexts(*this);
    Log::Info("GameControl Awakened");
    PlatformActivated = false;
}

bool GameControl::IsMobile() {
    const GameControl* gc = Instance();
    if (DevelopmentBuild && gc && gc->simulateMobile) return true;
    return PlatformIsMobile ? PlatformIsMobile() : false;
}

const char* GameControl::ModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Boost: return "boost";
        case GameMode::Hardcore: return "hardcore";
        case GameMode::JumboDeck: return "jumbo";
        case GameMode::Zen: return "zen";
        case GameMode::Dungeon: return "dungeon";
    }
    return "hardcore";
}

}  // namespace torvane
