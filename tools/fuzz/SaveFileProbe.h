#pragma once
// The whole load path for any input, shared by the fuzz target
// fuzz_save_file and the scene test that replays its corpus: the input
// becomes the save slot's file in a scratch data folder (or, after a marker,
// something odd in its place), a game screen is started straight into a game
// as `--mode` does, and the game is played to its end on the loaded values.
// What must hold:
//   - a file the reader takes loads: no damaged copy, and the game end's save
//     holds the loaded counts moved on by one game, never wrapped or negative;
//   - anything else (a damaged file, a FIFO, a folder, a file over the size
//     cap) is kept aside whole beside the slot and the game saves afresh;
//   - with no usable data folder the game still plays, saving nothing;
//   - the game ends, every time.
// Markers at the start of an input: "#fifo", "#dir", "#big" (over the size
// cap), "#folder-is-file" (a file where the data folder belongs).
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "app/GameSceneBuilder.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/services/BinaryReader.h"
#include "engine/services/Files.h"
#include "game/GameControl.h"
#include "progress/CurrencyManager.h"
#include "progress/SaveLoadManager.h"
#include "progress/StatManager.h"
#include "scene/GameManager.h"

namespace torvane::fuzz {

class SaveFileProbe {
public:
    // `scratch` is emptied and reused for every input.
    explicit SaveFileProbe(std::filesystem::path scratch) : scratch_(std::move(scratch)) {}
    ~SaveFileProbe() {
        std::error_code ec;
        std::filesystem::remove_all(scratch_, ec);
    }
    SaveFileProbe(const SaveFileProbe&) = delete;
    SaveFileProbe& operator=(const SaveFileProbe&) = delete;

    // Null when every property held, else what broke.
    std::optional<std::string> Run(std::string_view input) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::remove_all(scratch_, ec);
        fs::create_directories(scratch_);
        const fs::path data = scratch_ / "data";
        const fs::path slot = data / "SavedGame0.obsave";

        enum class Kind { File, Fifo, Folder, Big, NoFolder } kind = Kind::File;
        if (input.starts_with("#fifo"))
            kind = Kind::Fifo;
        else if (input.starts_with("#dir"))
            kind = Kind::Folder;
        else if (input.starts_with("#big"))
            kind = Kind::Big;
        else if (input.starts_with("#folder-is-file"))
            kind = Kind::NoFolder;
        if (kind == Kind::NoFolder) {
            Files::WriteFileAtomic(data, input);
        } else {
            fs::create_directories(data);
            if (kind == Kind::Fifo)
                ::mkfifo(slot.c_str(), 0600);
            else if (kind == Kind::Folder)
                fs::create_directory(slot);
            else
                Files::WriteFileAtomic(slot, input);
            if (kind == Kind::Big) fs::resize_file(slot, SaveLoadManager::MaxSaveFileBytes + 1);
        }

        // What the reader makes of it, before the game sees it.
        std::optional<GameSaveInfo> readable;
        if (kind == Kind::File && input.size() <= SaveLoadManager::MaxSaveFileBytes) {
            try {
                int version = 0;
                readable = SaveLoadManager::ReadSaveBytes(input, version);
            } catch (const BinaryReadError&) {
            }
        }

        const std::optional<std::string> broken = PlayFirstGame(data);
        if (broken) return broken;

        if (kind == Kind::NoFolder) return std::nullopt;
        const fs::path aside = slot.string() + ".damaged";
        if (readable) {
            if (fs::exists(aside)) return "a readable save was kept aside";
            const std::optional<GameSaveInfo> saved = ReadBack(slot);
            if (!saved) return "the game end's save does not read back";
            return CheckMovedOn(*readable, *saved);
        }
        if (!fs::exists(aside) && !fs::is_symlink(aside)) return "an unreadable save was not kept aside";
        if (kind == Kind::File && ReadAll(aside) != input)
            return "the kept copy differs from the damaged file";
        if (kind == Kind::Fifo && !fs::is_fifo(aside)) return "the FIFO was not kept aside as it was";
        if (kind == Kind::Big && fs::file_size(aside) != SaveLoadManager::MaxSaveFileBytes + 1)
            return "the oversized file was not kept aside whole";
        const std::optional<GameSaveInfo> fresh = ReadBack(slot);
        if (!fresh) return "the fresh save does not read back";
        if (fresh->TotalGamesCompleted != 1) return "the fresh save does not hold the one game played";
        return std::nullopt;
    }

private:
    // The game screen on the headless backend with fresh managers, ended at
    // its first turn (QuickEnd), which runs the game end's sums and save.
    static std::optional<std::string> PlayFirstGame(const std::filesystem::path& data) {
        World world;
        SceneManager scenes(world);
        world.GetServices().scenes = &scenes;
        HeadlessRunner runner(world, Vec2{1920, 1080});
        runner.SetDrawing(false);
        world.GetRandom().Seed(1);
        auto& control = world.PersistentRoot().CreateChild("GameControl").AddComponent<GameControl>();
        world.PersistentRoot().CreateChild("CurrencyManager").AddComponent<CurrencyManager>();
        world.PersistentRoot().CreateChild("StatManager").AddComponent<StatManager>();
        control.TipsCompleted.fill(true);
        control.QuickEnd = true;
        SaveLoadManager::SetDataDirectory(data);
        scenes.Register(SceneManager::Game, BuildGameScene, "game");
        scenes.LoadScene(SceneManager::Game);
        scenes.ApplyPending();
        const bool ended = runner.StepUntil(
            [] {
                const GameManager* gm = GameManager::Instance();
                return gm && (gm->State() == GameState::GameOver || gm->State() == GameState::Victory);
            },
            4000, 0.5f);
        world.ReplaceSceneRoot(nullptr);
        world.EndFrame();
        world.GetServices() = {};
        SaveLoadManager::SetDataDirectory({});
        if (!ended) return std::string("the first game on the loaded values never ended");
        return std::nullopt;
    }

    // One game later: counts on by one from the loaded (a negative count read
    // as 0), held at the int's limit; coins never fewer than were loaded.
    static std::optional<std::string> CheckMovedOn(const GameSaveInfo& loaded, const GameSaveInfo& saved) {
        const auto onePlus = [](std::int32_t v) {
            return static_cast<std::int32_t>(std::min<std::int64_t>(
                std::max<std::int64_t>(v, 0) + 1, std::numeric_limits<std::int32_t>::max()));
        };
        if (saved.TotalGamesCompleted != onePlus(loaded.TotalGamesCompleted))
            return fmt::format("{} games loaded, {} saved after one more", loaded.TotalGamesCompleted,
                               saved.TotalGamesCompleted);
        if (saved.Coins < std::max(loaded.Coins, 0))
            return fmt::format("{} coins loaded, {} saved after a game", loaded.Coins, saved.Coins);
        for (std::int32_t v :
             {saved.TotalClears, saved.BestScore, saved.DiceRolled, saved.GamesWithoutAdsCount})
            if (v < 0) return fmt::format("a count saved negative: {}", v);
        return std::nullopt;
    }

    static std::string ReadAll(const std::filesystem::path& path) {
        return Files::ReadFile(path, SaveLoadManager::MaxSaveFileBytes).Bytes;
    }

    static std::optional<GameSaveInfo> ReadBack(const std::filesystem::path& slot) {
        const Files::ReadResult read = Files::ReadFile(slot, SaveLoadManager::MaxSaveFileBytes);
        if (!read.Ok()) return std::nullopt;
        try {
            int version = 0;
            return SaveLoadManager::ReadSaveBytes(read.Bytes, version);
        } catch (const BinaryReadError&) {
            return std::nullopt;
        }
    }

    std::filesystem::path scratch_;
};

}  // namespace torvane::fuzz
