/*
 * Sets up and takes down one run of the game around a World: a catalogue of screens, the services
 * the world reaches through raw pointers, and the choice of the first screen. The constructor
 * fills the catalogue, Init resolves folders, settings, language and seed, AttachBackend lends the
 * devices, and Start makes the sound and loads a screen, so they are called in that order.
 * Failures that stop the start come back as an exit code with a text in error. Static hooks in the
 * menu classes point back into the App, and the destructor clears them.
 */
#include "app/App.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "app/GameSceneBuilder.h"
#include "app/MenuScene.h"
#include "app/PlatformScreens.h"
#include "app/ThemeScreens.h"
#include "engine/core/Log.h"
#include "engine/services/AssetFolder.h"
#include "engine/services/FileWriter.h"
#include "engine/scene/Node.h"
#include "fx/QuitScript.h"
#include "menu/MainMenu.h"
#include "menu/MusicManager.h"
#include "menu/SettingsMenu.h"
#include "menu/SoundEffectsController.h"
#include "platform/PlatformSelector.h"
#include "platform/PlatformServices.h"
#include "progress/SaveLoadManager.h"
#include "progress/WriteReports.h"
#include "scene/GameManager.h"

namespace torvane {

namespace fs = std::filesystem;

// A repeated name replaces the old entry and moves to the end of the list, so it also wins its
// index in AtIndex. Changing the vector invalidates pointers that Find or AtIndex handed out
// earlier.
void SceneCatalog::Add(std::string name, int index, SceneManager::Builder build) {
    std::erase_if(entries_, [&](const Entry& e) { return e.Name == name; });
    entries_.push_back({std::move(name), index, std::move(build)});
}

const SceneCatalog::Entry* SceneCatalog::Find(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.Name == name) return &e;
    return nullptr;
}

// Searches from the back so that the latest addition wins. A negative index finds nothing,
// although entries reached only by name store -1.
const SceneCatalog::Entry* SceneCatalog::AtIndex(int index) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->Index == index && index >= 0) return &*it;
    return nullptr;
}

std::vector<std::string> SceneCatalog::Names() const {
    std::vector<std::string> names;
    for (const auto& e : entries_) names.push_back(e.Name);
    std::sort(names.begin(), names.end());
    return names;
}

fs::path App::DefaultAssetDir() { return FindAssetFolder(); }

App::App(CommandLineOptions options, fs::path assetDir)
    : options_(std::move(options)), assetDir_(std::move(assetDir)) {
    scenes_ = std::make_unique<SceneManager>(world_);
    AddBuiltInScenes();
}

// The hooks hold lambdas that capture this App, so they are emptied before anything they use is
// destroyed. Store is cleared only while it still points at this App's settings.
App::~App() {
    MainMenu::Quit = nullptr;
    MainMenu::StoreLanguage = nullptr;
    QuitScript::QuitApplication = nullptr;
    if (SettingsMenu::Store == settings_.get()) SettingsMenu::Store = nullptr;
    // The scene trees go while the services are still there, and nothing
    // they do on the way out reaches a service that is gone.
    world_.ReplaceSceneRoot(nullptr);
    world_.EndFrame();
    // Every way out comes through here: what the game asked to save is on
    // disk before the process ends. Later writes are synchronous again.
    FileWriter::Stop();
    scenes_.reset();
    // The world is a member and outlives this body, while the scene manager is already gone, so
    // the pointers it holds are emptied here.
    world_.GetServices() = {};
}

// Order matters: a later entry with the same index takes that place from an earlier one.
void App::AddBuiltInScenes() {
    catalog_.Add("boot", SceneManager::Boot, BuildBootScene);
    catalog_.Add("menu", SceneManager::MainMenu, BuildMenuScene);
    AddGameScene(catalog_);
    AddPlatformScreens(catalog_);
    AddThemeScreens(catalog_);
}

std::string App::UnknownScene() const {
    std::string names;
    for (const auto& n : catalog_.Names()) names += (names.empty() ? "" : ", ") + n;
    return fmt::format("--scene: there is no screen called '{}' (screens: {})", options_.Scene.value_or(""), names);
}

// The --scene name is checked first, so a mistyped one fails before any folder is created or the
// sound worker starts.
int App::Init(std::string& error) {
    if (options_.Scene && !catalog_.Find(*options_.Scene)) {
        error = UnknownScene();
        return 2;
    }
    std::string why;
    files_ = Files::Resolve(options_.DataDir, why);
    if (!files_) {
        error = options_.DataDir ? fmt::format("--data-dir: {}", why) : why;
        // A folder the player named is a command line mistake (2); failing to find a default one
        // is not (1).
        return options_.DataDir ? 2 : 1;
    }
    if (auto ec = files_->CreateFolders())
        Log::Errorf("The data folder {} cannot be made ({}); progress will not be kept", files_->DataDir().string(),
                    ec.message());

    SaveLoadManager::SetDataDirectory(files_->DataDir());
    // StartSound collects the result. A future from std::async waits in its destructor, so an App
    // that ends early still waits for the synthesis to finish.
    soundBank_ = std::async(std::launch::async, [] { return SoundBank::Build(); });
    settings_ = std::make_unique<SettingsStore>(files_->ConfigPath(SettingsStore::FileName));
    localization_.Load(assetDir_);
    // The player's last choice, unless the command line asks for another.
    if (!options_.Language)
        if (auto kept = Files::ReadFile(files_->ConfigPath(kLanguageFile)); kept.Ok()) {
            // StoreLanguage writes the code with a newline after it, so "de\n" has to become "de"
            // before the lookup. An empty file is passed over silently, and an unknown code only
            // warns, whereas an unknown --lang ends the start.
            std::string code = kept.Bytes;
            std::erase_if(code, [](char c) { return c == '\n' || c == '\r' || c == ' '; });
            if (!code.empty() && !localization_.SetLanguage(code))
                Log::Warningf("The kept language '{}' has no texts; using {}", code, localization_.CurrentLanguage());
        }
    if (options_.Language && !localization_.SetLanguage(*options_.Language)) {
        std::string available;
        for (const auto& code : localization_.Languages()) available += (available.empty() ? "" : ", ") + code;
        error = fmt::format("--lang: there are no texts for '{}' (available: {})", *options_.Language,
                            available.empty() ? "none" : available);
        return 2;
    }
    analytics_ = std::make_unique<Analytics>(files_->DataPath(Analytics::FileName));
    analytics_->SetEnabledCheck([] { return SettingsMenu::AnalyticsOn(); });
    links_ = std::make_unique<Links>();

    // Two 32-bit draws make one 64-bit seed, the first in the high half: draws of 1 and 2 give
    // 0x100000002. Seed is an optional, so an explicit 0 counts as given.
    const std::uint64_t seed = options_.Seed ? *options_.Seed
                                             : (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                                                   std::random_device{}();
    world_.GetRandom().Seed(seed);
    if (options_.Seed) Log::Infof("Random seed {}", seed);

    Services& s = world_.GetServices();
    s.files = &*files_;
    s.settings = settings_.get();
    s.localization = &localization_;
    s.analytics = analytics_.get();
    s.links = links_.get();
    s.scenes = scenes_.get();
    SettingsMenu::Store = settings_.get();
    SettingsMenu::ApplyMotion(world_);
    MainMenu::StoreLanguage = [this](const std::string& code) {
        const fs::path file = files_->ConfigPath(kLanguageFile);
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (auto failed = Files::WriteFileAtomic(file, code + "\n"))
            Log::Warningf("The language choice could not be kept for the next run: {}", failed.message());
    };
    return 0;
}

void App::WriteFilesOffTheFrame() {
    FileWriter::Start();
    world_.PersistentRoot().CreateChild("WriteReports").AddComponent<WriteReports>();
}

// Before Init there is no settings store, so this returns nullopt and RememberWindow does nothing.
std::optional<WindowPlacement> App::RememberedWindow() const {
    return settings_ ? ReadWindowPlacement(*settings_, kMinWindowWidth, kMinWindowHeight) : std::nullopt;
}

void App::RememberWindow(const WindowPlacement& placement) {
    if (settings_) WriteWindowPlacement(*settings_, placement);
}

// Must come before Start, because StartSound looks at the audio device just once and makes no
// sound objects when it is null.
void App::AttachBackend(const Backend& backend) {
    Services& s = world_.GetServices();
    s.audio = backend.Audio;
    s.capture = backend.Capture;
    s.text = backend.Text;
}

// Returning false lets Start fall back to the first scene in order. The scenes must already be
// registered, since this loads by index.
bool App::StartMode(GameControl::GameMode mode) {
    const SceneCatalog::Entry* game = catalog_.AtIndex(SceneManager::Game);
    if (!game) {
        Log::Warningf("--mode {}: there is no game screen yet; starting on the title", ModeArgument(mode));
        return false;
    }
    // The game screen reads the mode from the long-lived GameControl, which a
    // normal start makes in the boot scene; here it is made up front.
    GameControl* control = GameControl::Instance();
    if (!control) control = &world_.PersistentRoot().CreateChild("GameControl").AddComponent<GameControl>();
    control->Mode = mode;
    scenes_->LoadScene(SceneManager::Game);
    return true;
}

void App::StartSound() {
    AudioDevice* audio = world_.GetServices().audio;
    if (!audio || !soundBank_.valid()) return;
    // Blocks until the worker has finished. get() also empties the future, so a second call stops
    // at the valid() check above.
    const SoundBank::Ids ids = soundBank_.get().LoadInto(*audio);
    Node& root = world_.PersistentRoot();
    if (!SoundEffectsController::Instance())
        root.CreateChild("SoundEffectsController").AddComponent<SoundEffectsController>(ids.Effects);
    if (!MusicManager::Instance()) root.CreateChild("MusicManager").AddComponent<MusicManager>(ids.MenuMusic);
    // The menu starts and quiets its music, the game screen plays its own track.
    GameManager::GameTrack = ids.GameMusic;
}

int App::Start(std::string& error) {
    StartSound();
    // The platform branch for this run: the desktop store unless --platform picks another.
    PlatformSelector::BuildTarget =
        PlatformSelector::ParseTarget(options_.Platform.value_or("steam")).value_or(PlatformSelector::Target::Steam);
    platform_services::Install();
    platform_services::AddTo(world_.PersistentRoot());
    // Looks up the Quit member when called, not now, so the owner may set it after Start; while it
    // is empty, quitting does nothing.
    MainMenu::Quit = [this] {
        if (Quit) Quit();
    };
    QuitScript::QuitApplication = MainMenu::Quit;
    // Registers one entry per place: with two at the same index, AtIndex returns the later one and
    // the earlier fails the pointer comparison.
    for (const auto& e : catalog_.Entries())
        if (e.Index >= 0 && catalog_.AtIndex(e.Index) == &e) scenes_->Register(e.Index, e.Build, e.Name);

    if (options_.Scene) {
        const SceneCatalog::Entry* entry = catalog_.Find(*options_.Scene);
        if (!entry) {
            error = UnknownScene();
            return 2;
        }
        // A screen that holds a place goes through the scene manager. One with index -1, or one
        // whose place a later entry took, was never registered and is built straight into the
        // world.
        if (entry->Index >= 0 && catalog_.AtIndex(entry->Index) == entry)
            scenes_->LoadScene(entry->Index);
        else
            world_.ReplaceSceneRoot(entry->Build(world_));
    } else if (!options_.Mode || !StartMode(*options_.Mode)) {
        // Also reached when StartMode found no game screen. The loop stops at the lowest
        // registered index.
        int first = -1;
        for (int i = SceneManager::Boot; i <= SceneManager::Game && first < 0; ++i)
            if (scenes_->HasScene(i)) first = i;
        if (first < 0) {
            error = "there is no screen to start on";
            return 1;
        }
        scenes_->LoadScene(first);
    }
    // Applied now rather than at the end of the first frame, so that the very
    // first frame on screen already shows it.
    scenes_->ApplyPending();
    return 0;
}

}  // namespace torvane
