#pragma once
// Chooses the one active platform at start-up. Every scene that can start the
// application carries a selector with one object per platform (all switched
// off); the first selector of the run switches on the build's target and
// marks GameControl::PlatformActivated, later ones switch their own copies
// off so the first platform stays Instance(). Its three operations are bound
// to buttons and do nothing without a platform.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace torvane {

class PlatformSelector : public Component {
public:
    enum class Target { Steam, iOS, Android, Web, Switch };

    // The build's target: the desktop store here; the command line's
    // --platform picks another branch for development.
    static inline Target BuildTarget = Target::Steam;
    // "steam", "ios", "android", "web", "switch"; nullopt for any other name.
    static std::optional<Target> ParseTarget(std::string_view name);

    PlatformSelector() = default;
    PlatformSelector(NodeRef steam, NodeRef ios, NodeRef android, NodeRef web, NodeRef console)
        : _steamPlatform(std::move(steam)), _iosPlatform(std::move(ios)), _androidPlatform(std::move(android)),
          _webPlatform(std::move(web)), _switchPlatform(std::move(console)) {}

    NodeRef _steamPlatform, _iosPlatform, _androidPlatform, _webPlatform, _switchPlatform;

    static void ShowLeaderboardUI();
    static void ShowAchievementsUI();
    static void OpenRateGame();

protected:
    void Awake() override;
};

// A "PlatformSelector" node under `parent` with its five platform objects.
Node& BuildPlatformSelector(Node& parent);

}  // namespace torvane
