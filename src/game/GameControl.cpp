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

const char* GameControl::GameModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Boost: return "Boost";
        case GameMode::Hardcore: return "Hardcore";
        case GameMode::JumboDeck: return "JumboDeck";
        case GameMode::Zen: return "Zen";
        case GameMode::Dungeon: return "Dungeon";
    }
    return "Hardcore";
}

const char* GameControl::ModeTermKey(GameMode mode) {
    switch (mode) {
        case GameMode::Boost: return "Boost Mode";
        case GameMode::Hardcore: return "Vardel Mode";
        case GameMode::JumboDeck: return "Jumbo Deck";
        case GameMode::Zen: return "Zen Mode";
        case GameMode::Dungeon: return "Dungeon Run";
    }
    return "Vardel Mode";
}

int GameControl::GetBoostTypesSelectedCount() const {
    return (boostOption1Active ? 1 : 0) + (boostOption2Active ? 1 : 0) + (boostOption3Active ? 1 : 0);
}

void GameControl::ResetPersistentAndDungeonValues() {
    PointsRunningTotal = 0;
    DungeonLevel = 1;
    DungeonDeckAndHandRemaining.clear();
    DungeonDeckRemainingHandSize = 0;
}

}  // namespace torvane
