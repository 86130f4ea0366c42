#pragma once
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/Audio.h"
#include "engine/services/Files.h"
#include "engine/services/Links.h"
#include "engine/services/Localization.h"
#include "engine/services/SettingsStore.h"
#include "engine/services/WindowPlacement.h"
#include "menu/SoundBank.h"

namespace torvane {

class AudioDevice;
class ScreenCapture;
class TextMeasurer;

// The screens the app knows, by name, and their places in the scene order:
// "boot", "menu" and "game" at SceneManager::Boot, MainMenu and Game (the
// latest entry at a place wins it). --scene NAME starts on any of them, --mode on the one at
// Game.
class SceneCatalog {
public:
    struct Entry {
        std::string Name;
        int Index = -1;  // place in the scene order; -1: reached only by name
        SceneManager::Builder Build;
    };

    void Add(std::string name, int index, SceneManager::Builder build);
    const Entry* Find(std::string_view name) const;
    // The latest entry at that place in the scene order, or null.
    const Entry* AtIndex(int index) const;
    std::vector<std::string> Names() const;
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// One run of the game, apart from its window: the world, the services it
// reaches (folders, settings, texts, analytics, links, scenes), the scene
// catalogue, and the start-up that the command line asks for. main() makes
// it, lends it the backend's devices and runs the frame loop over its world;
// tests do the same with the headless backend.
class App {
public:
    struct Backend {
        AudioDevice* Audio = nullptr;
        ScreenCapture* Capture = nullptr;
        TextMeasurer* Text = nullptr;  // null: the headless approximation
    };

    explicit App(CommandLineOptions options, std::filesystem::path assetDir = DefaultAssetDir());
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Finds the folders, reads the settings and the texts, seeds the random
    // source. 0 when the game can start; otherwise the exit code, with the
    // reason in `error`: 2 for a value the command line got wrong (a language
    // with no texts, a screen the catalogue does not have: add screens before
    // this), 1 when no data folder can be found.
    int Init(std::string& error);
    // The save slots and the play records are written by a thread of their
    // own from here on (FileWriter); the app waits for them when it ends. The
    // game binary asks for it; tests that build an App stay synchronous.
    void WriteFilesOffTheFrame();
    // The devices the backend offers; any may be null. Owned by the caller,
    // who keeps them alive as long as the app.
    void AttachBackend(const Backend& backend);
    // Puts the first screen up: --scene, else the game of --mode, else the
    // first scene in order. 0 on success, else the exit code and `error`.
    int Start(std::string& error);

    World& GetWorld() { return world_; }
    SceneCatalog& Scenes() { return catalog_; }
    SceneManager& Manager() { return *scenes_; }
    const CommandLineOptions& Options() const { return options_; }
    const std::filesystem::path& AssetDir() const { return assetDir_; }
    Files* GetFiles() { return files_ ? &*files_ : nullptr; }

    // The window the last run closed with, for the window to open as (after
    // Init; nullopt on a first run or when what is kept is damaged).
    std::optional<WindowPlacement> RememberedWindow() const;
    // Keeps the window's placement for the next run.
    void RememberWindow(const WindowPlacement& placement);

    // What quitting means; main() points it at the frame loop. The title's
    // back key calls it.
    std::function<void()> Quit;

    // The player's language, kept in the config folder between runs.
    static constexpr const char* kLanguageFile = "language";

    // The asset folder: $TORVANE_ASSET_DIR when set, else the installed copy,
    // else the one this build was made from (FindAssetFolder).
    static std::filesystem::path DefaultAssetDir();

private:
    void AddBuiltInScenes();
    std::string UnknownScene() const;
    bool StartMode(GameControl::GameMode mode);
    // The sound bank, the effects controller and the menu music on the
    // persistent root; the game track follows the game scene.
    void StartSound();

    CommandLineOptions options_;
    std::filesystem::path assetDir_;
    std::optional<Files> files_;
    std::unique_ptr<SettingsStore> settings_;
    Localization localization_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<Links> links_;
    SceneCatalog catalog_;
    // After the services: the world goes first, while they still exist.
    World world_;
    std::unique_ptr<SceneManager> scenes_;
    // Synthesised on a worker while the window opens.
    std::future<SoundBank> soundBank_;
};

}  // namespace torvane
