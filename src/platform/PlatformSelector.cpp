/*
 * Switches on one platform object per run and passes three button actions to whichever platform is
 * active. BuildPlatformSelector creates the inactive platform nodes and hands references to them
 * to the selector, whose Awake compares BuildTarget with each. GameControl::PlatformActivated
 * carries the decision across scenes, so BuildTarget has to be set before the first selector
 * wakes.
 */
#include "platform/PlatformSelector.h"

#include "engine/core/Log.h"
#include "game/GameControl.h"
#include "platform/MobilePlatforms.h"
#include "platform/Platform.h"
#include "platform/SteamPlatform.h"
#include "platform/StubPlatforms.h"

namespace torvane {

// Matching is exact and case-sensitive: "ios" gives Target::iOS, while "iOS" or an empty name
// gives nullopt.
std::optional<PlatformSelector::Target> PlatformSelector::ParseTarget(std::string_view name) {
    if (name == "steam") return Target::Steam;
    if (name == "ios") return Target::iOS;
    if (name == "android") return Target::Android;
    if (name == "web") return Target::Web;
    if (name == "switch") return Target::Switch;
    return std::nullopt;
}

void PlatformSelector::Awake() {
    Log::Info("PlatformSelector Awakened");
    GameControl* gc = GameControl::Instance();
    auto set = [](const NodeRef& n, bool on) {
        if (Node* node = n.Get()) node->SetActive(on);
    };
    if (gc && gc->PlatformActivated) {
        Log::Info("Platform Already Selected, deactivating duplicates");
        for (const NodeRef* n : {&_steamPlatform, &_iosPlatform, &_androidPlatform, &_webPlatform, &_switchPlatform})
            set(*n, false);
        return;
    }
    Log::Info("Selecting Platform");
    const Target t = BuildTarget;
    // The switch only logs; the set calls below do the choosing, so a new target needs an entry in
    // both.
    switch (t) {
        case Target::Steam: Log::Info("PLATFORM: STEAM"); break;
        case Target::iOS: Log::Info("PLATFORM: IOS"); break;
        case Target::Android: Log::Info("PLATFORM: ANDROID"); break;
        case Target::Web: Log::Info("PLATFORM: WEB"); break;
        case Target::Switch: Log::Info("PLATFORM: SWITCH"); break;
    }
    set(_steamPlatform, t == Target::Steam);
    set(_iosPlatform, t == Target::iOS);
    set(_androidPlatform, t == Target::Android);
    set(_switchPlatform, t == Target::Switch);
    set(_webPlatform, t == Target::Web);
    // Without a GameControl the choice still takes effect but is not recorded, so a later selector
    // would choose again.
    if (gc) gc->PlatformActivated = true;
}

void PlatformSelector::ShowLeaderboardUI() {
    if (Platform* p = Platform::Instance()) p->ShowLeaderboards();
}

void PlatformSelector::ShowAchievementsUI() {
    if (Platform* p = Platform::Instance()) p->ShowAchievements();
}

void PlatformSelector::OpenRateGame() {
    if (Platform* p = Platform::Instance()) p->OpenRateGame();
}

namespace {

template <typename P>
NodeRef PlatformObject(Node& selector, const char* name) {
    Node& n = selector.CreateChild(name);
    // The node goes inactive before P is added, so the component joins a node that is already off.
    n.SetActive(false);
    n.AddComponent<P>();
    return NodeRef(&n);
}

}  // namespace

Node& BuildPlatformSelector(Node& parent) {
    Node& node = parent.CreateChild("PlatformSelector");
    // The objects exist, switched off, before the selector wakes and decides
    // which of them switches on.
    NodeRef steam = PlatformObject<SteamPlatform>(node, "SteamPlatform");
    NodeRef ios = PlatformObject<iOSPlatform>(node, "iOSPlatform");
    NodeRef android = PlatformObject<AndroidPlatform>(node, "AndroidPlatform");
    NodeRef web = PlatformObject<WebPlatform>(node, "WebPlatform");
    NodeRef console = PlatformObject<SwitchPlatform>(node, "SwitchPlatform");
    // All five arguments are NodeRefs, so the compiler cannot catch a swap; the order must match
    // the constructor's.
    node.AddComponent<PlatformSelector>(steam, ios, android, web, console);
    return node;
}

}  // namespace torvane
