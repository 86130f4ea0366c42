// The platform's own panels as screens of their own, over the menu: for
// screenshots and for looking at them without playing up to them. Each opens
// on the first frame with the figures of the player's own data folder.
#include "app/App.h"
#include "app/PlatformScreens.h"
#include "app/MenuScene.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/GameControl.h"
#include "platform/AdManager.h"
#include "platform/Platform.h"
#include "platform/PlatformPanel.h"

namespace torvane {

namespace {

class OpensOnFirstFrame : public Component {
public:
    explicit OpensOnFirstFrame(std::function<void()> open) : open_(std::move(open)) {}

protected:
    void Start() override { open_(); }

private:
    std::function<void()> open_;
};

SceneManager::Builder Over(std::function<void(World&)> open) {
    return [open](World& world) {
        auto root = BuildMenuScene(world);
        World* w = &world;
        root->CreateChild("Opener").AddComponent<OpensOnFirstFrame>([open, w] { open(*w); });
        return root;
    };
}

}  // namespace

void AddPlatformScreens(SceneCatalog& catalog) {
    catalog.Add("achievements", -1, Over([](World&) {
                    if (Platform* p = Platform::Instance()) p->ShowAchievements();
                }));
    catalog.Add("statistics", -1, Over([](World& world) {
                    if (Platform* p = Platform::Instance()) p->ShowAchievements();
                    if (PlatformPanel* panel = PlatformPanel::Current(world)) panel->Show(PlatformPanel::Tab::Statistics);
                }));
    catalog.Add("leaderboards", -1, Over([](World&) {
                    if (Platform* p = Platform::Instance()) p->ShowLeaderboards();
                }));
    catalog.Add("video", -1, Over([](World& world) {
                    // The ad manager comes with GameControl; make one when nothing has yet.
                    if (!GameControl::Instance()) world.PersistentRoot().CreateChild("GameControl").AddComponent<GameControl>();
                    if (AdManager* ads = AdManager::Instance()) ads->ShowRewardedAd();
                }));
}

}  // namespace torvane
