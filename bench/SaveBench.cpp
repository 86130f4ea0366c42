// One save and one load of a current file (collections of 1000 entries, all
// three managers present), through the real file path: build, write to a temp
// file, flush to disk, rename; read, parse, copy back.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/GameControl.h"
#include "progress/CurrencyManager.h"
#include "progress/SaveLoadManager.h"
#include "progress/StatManager.h"

namespace {
using namespace torvane;
namespace fs = std::filesystem;

class SaveFixture {
public:
    SaveFixture() {
        Log::SetConsoleEnabled(false);
        std::random_device rd;
        folder_ = fs::temp_directory_path() / ("torvane-bench-" + std::to_string(rd()));
        fs::create_directories(folder_);
        SaveLoadManager::SetDataDirectory(folder_);
        world_.SceneRoot().CreateChild("GameControl").AddComponent<GameControl>();
        auto& coins = world_.SceneRoot().CreateChild("CurrencyManager").AddComponent<CurrencyManager>();
        world_.SceneRoot().CreateChild("StatManager").AddComponent<StatManager>();
        coins.Coins = 1234;
        for (int id : {1, 2, 3, 5, 8, 13}) coins.PatternCollection[id] = 1;
        SaveLoadManager::Save(0);
    }
    ~SaveFixture() {
        SaveLoadManager::SetDataDirectory({});
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

private:
    fs::path folder_;
    World world_;
};

void BM_SaveCurrentFile(benchmark::State& state) {
    SaveFixture fixture;
    for (auto _ : state) benchmark::DoNotOptimize(SaveLoadManager::Save(0));
}
BENCHMARK(BM_SaveCurrentFile)->Unit(benchmark::kMicrosecond);

void BM_LoadCurrentFile(benchmark::State& state) {
    SaveFixture fixture;
    for (auto _ : state) benchmark::DoNotOptimize(SaveLoadManager::Load(0));
}
BENCHMARK(BM_LoadCurrentFile)->Unit(benchmark::kMicrosecond);

}  // namespace
