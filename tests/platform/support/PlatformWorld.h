#pragma once
// A world for the platform layer's tests: the long-lived managers and a fresh
// data folder (from ProgressWorld), the shipped texts, a Files service on the
// same folder, and an in-memory analytics sink. Platforms are made switched
// off, given their backend, then switched on, as the selector does.
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/services/Analytics.h"
#include "engine/services/Files.h"
#include "engine/services/Localization.h"
#include "engine/services/SettingsStore.h"
#include "platform/LocalSteamStore.h"
#include "platform/Platform.h"
#include "platform/SteamPlatform.h"
#include "progress/support/ProgressWorld.h"

namespace torvane::testing {

class PlatformWorld : public ProgressWorld {
public:
    PlatformWorld() : PlatformWorld(Options{}) {}
    explicit PlatformWorld(Options options)
        : ProgressWorld(options), files_(Folder().Path(), Folder().Path()) {
        localization_.Load(TORVANE_SOURCE_DIR "/assets");
        Services& s = GetWorld().GetServices();
        s.files = &files_;
        s.localization = &localization_;
        s.analytics = &analytics_;
        s.settings = &settings_;
    }
    ~PlatformWorld() { Platform::SetInstance(nullptr); }

    // A platform of type P on its own node, switched on after `prepare` gave
    // it its backend.
    template <typename P, typename Prepare>
    P& MakePlatform(Prepare prepare, const char* name = "Platform") {
        Node& n = GetWorld().SceneRoot().CreateChild(name);
        n.SetActive(false);
        P& p = n.AddComponent<P>();
        prepare(p);
        n.SetActive(true);
        return p;
    }

    // The local store's options as the desktop platform makes them, in memory
    // unless a file is given.
    static LocalSteamStore::Options StoreOptions(std::optional<std::filesystem::path> file = std::nullopt) {
        LocalSteamStore::Options o;
        o.File = std::move(file);
        o.AppID = SteamPlatform::DesktopAppID;
        for (int i = 0; i < Platform::AchievementCount; ++i)
            o.Achievements.emplace_back(Platform::AchievementName(static_cast<Platform::Achievement>(i)));
        for (auto name : SteamPlatform::StatNames()) o.Stats.emplace_back(name);
        return o;
    }

    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) GetWorld().Step(dt);
    }

    Files& GetFiles() { return files_; }
    Analytics& GetAnalytics() { return analytics_; }
    SettingsStore& Settings() { return settings_; }

private:
    Files files_;
    Localization localization_;
    Analytics analytics_;
    SettingsStore settings_;
};

}  // namespace torvane::testing
