#pragma once
// A world holding the three long-lived managers the save touches, a fresh
// data folder for the save files and a stopped clock the test moves by hand.
// Undoes every static it sets (data folder, clock, random names) on the way out.
#include <chrono>
#include <memory>

#include "engine/scene/World.h"
#include "game/GameControl.h"
#include "progress/CurrencyManager.h"
#include "progress/GameSaveInfo.h"
#include "progress/SaveLoadManager.h"
#include "progress/StatManager.h"
#include "progress/support/SaveFixtures.h"

namespace torvane::testing {

class ProgressWorld {
public:
    struct Options {
        bool Currency = true;
        bool Stats = true;
        bool Control = true;
    };

    ProgressWorld() : ProgressWorld(Options{}) {}
    explicit ProgressWorld(Options options) {
        // A fixed moment, so every run sees the same dates.
        now_ = std::chrono::sys_days{std::chrono::year{2024} / 1 / 15} + std::chrono::hours{12};
        ProgressClock::SetSource([this] { return now_; });
        SaveLoadManager::SetDataDirectory(folder_.Path());
        if (options.Control)
            Control = &world_.SceneRoot().CreateChild("GameControl").AddComponent<GameControl>();
        if (options.Currency)
            Currency = &world_.SceneRoot().CreateChild("CurrencyManager").AddComponent<CurrencyManager>();
        if (options.Stats) Stats = &world_.SceneRoot().CreateChild("StatManager").AddComponent<StatManager>();
    }
    ~ProgressWorld() {
        SaveLoadManager::SetDataDirectory({});
        SaveLoadManager::RandomFileName = nullptr;
        ProgressClock::SetSource(nullptr);
    }
    ProgressWorld(const ProgressWorld&) = delete;
    ProgressWorld& operator=(const ProgressWorld&) = delete;

    World& GetWorld() { return world_; }
    const TempFolder& Folder() const { return folder_; }
    std::filesystem::path SlotPath(int slot = 0) const { return SaveLoadManager::SaveSlotPath(slot); }

    void AdvanceMinutes(double minutes) {
        now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double, std::ratio<60>>(minutes));
    }

    // Everything the managers would save, as a record: equal snapshots mean
    // the managers hold the same progress.
    static GameSaveInfo Snapshot() {
        GameSaveInfo info;
        info.SetValues();
        return info;
    }

    GameControl* Control = nullptr;
    CurrencyManager* Currency = nullptr;
    StatManager* Stats = nullptr;

private:
    TempFolder folder_;
    World world_;
    std::chrono::system_clock::time_point now_;
};

}  // namespace torvane::testing
