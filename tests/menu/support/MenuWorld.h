#pragma once
// A world for the theme and prize-machine tests: the progress managers with a
// save folder (ProgressWorld), the shipped texts, settings in memory, the
// theme manager with its effects, and a screen background like the scenes'.
#include <filesystem>

#include "engine/scene/Image.h"
#include "engine/services/Localization.h"
#include "engine/services/SettingsStore.h"
#include "menu/ThemeManager.h"
#include "progress/support/ProgressWorld.h"

namespace torvane::testing {

class MenuWorld : public ProgressWorld {
public:
    MenuWorld() : localization_(std::filesystem::path(TORVANE_SOURCE_DIR) / "assets") {
        World& w = GetWorld();
        w.GetServices().localization = &localization_;
        w.GetServices().settings = &settings_;
        Node& background = w.SceneRoot().CreateChild("Background");
        BuildThemeBackground(background);
        Node& portrait = background.CreateChild("Portrait");
        portrait.CreateChild("Surface").AddComponent<Image>();
        Node& filler = background.CreateChild("LandscapeFiller");
        filler.CreateChild("Surface").AddComponent<Image>();
        background.CreateChild("PrizePortrait").SetActive(false);
        AddThemeEffectsSlot(background);
        Themes = BuildThemeManager(w.SceneRoot()).GetComponent<ThemeManager>();
        Step();
    }
    ~MenuWorld() { Customizer::SetFolder({}); }

    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) GetWorld().Step(dt);
    }
    void Run(float seconds, float dt = 1.0f / 60.0f) { Step(static_cast<int>(seconds / dt + 0.5f), dt); }

    Node& Background() { return *GetWorld().SceneRoot().Find("Background"); }
    SettingsStore& Settings() { return settings_; }
    Localization& Texts() { return localization_; }

    ThemeManager* Themes = nullptr;

private:
    Localization localization_;
    SettingsStore settings_;
};

}  // namespace torvane::testing
