/*
 * Checks when the scene manager swaps scenes and what survives a swap. The fixture registers three
 * builders whose roots carry a Probe, which records its hooks in a journal, and a Loader, which
 * can request a scene from inside Update. A request is just noted; the swap comes at the end of
 * the next World::Step, so tests ask, call Frame, then look. Failed and replaced requests must
 * leave the running scene alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SceneTestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace torvane {
namespace {

using testing::Journal;
using testing::Lines;
using testing::Probe;

// Asks for a scene load from inside its Update, like a menu's play button.
class Loader : public Component {
public:
    // Negative means nothing to load.
    int target = -1;

protected:
    void Awake() override { SetWantsUpdate(true); }
    void Update() override {
        // The target is reset as it is read, so one assignment asks for one load.
        if (target >= 0) GetWorld()->GetServices().scenes->LoadScene(std::exchange(target, -1));
    }
};

struct ScenesTest : ::testing::Test {
    Journal j;  // outlives the world, whose probes write into it
    World world;
    SceneManager scenes{world};
    // Counts builder runs per scene index, which shows whether a replaced request was built after
    // all.
    int builds[3] = {};

    // The builders capture this, so they must not be called after the fixture is gone. The
    // captured name points to a string literal and stays valid when the array goes.
    ScenesTest() {
        const char* names[] = {"Boot", "MainMenu", "Game"};
        for (int i = 0; i < 3; ++i)
            scenes.Register(i, [this, i, name = names[i]](World&) {
                ++builds[i];
                auto root = std::make_unique<Node>(name);
                root->AddComponent<Probe>(j, name, true);
                root->AddComponent<Loader>();
                return root;
            });
    }
    void Frame() { world.Step(1 / 60.0f); }
};

TEST_F(ScenesTest, LoadsAreAppliedAtTheEndOfTheFrame) {
    EXPECT_EQ(scenes.ActiveSceneIndex(), -1);
    scenes.LoadScene(SceneManager::Boot);
    EXPECT_EQ(world.SceneRoot().Name(), "SceneRoot");  // not yet
    EXPECT_EQ(world.SecondsUntilWake(), 0.0);          // a pending load wakes the loop
    Frame();
    EXPECT_EQ(world.SceneRoot().Name(), "Boot");
    EXPECT_EQ(scenes.ActiveSceneIndex(), 0);
    // No Start or Update yet: the scene arrived after this frame's updates.
    EXPECT_EQ(j.Take(), (Lines{"Boot:Awake", "Boot:OnEnable"}));

    // Asked for in the middle of a frame, the old scene still finishes that frame.
    Frame();
    // Throws away Boot's Start and first Update, so that the next Take shows the swap alone.
    j.Take();
    world.SceneRoot().GetComponent<Loader>()->target = SceneManager::MainMenu;
    Frame();
    // The new scene wakes before the old one is destroyed, but after it is disabled.
    EXPECT_EQ(j.Take(), (Lines{"Boot:Update", "Boot:OnDisable", "MainMenu:Awake", "MainMenu:OnEnable",
                               "Boot:OnDestroy"}));
    Frame();
    EXPECT_EQ(j.Take(), (Lines{"MainMenu:Start", "MainMenu:Update"}));
}

TEST_F(ScenesTest, MovesAlongTheOrderAndKeepsThePersistentRoot) {
    Node& keeper = world.PersistentRoot().CreateChild("GameControl");
    std::vector<int> loaded;
    scenes.SceneLoaded.Connect([&](int i) { loaded.push_back(i); });
    scenes.LoadScene(SceneManager::MainMenu);
    Frame();
    scenes.LoadNextScene();
    Frame();
    EXPECT_EQ(scenes.ActiveSceneIndex(), SceneManager::Game);
    scenes.LoadPreviousScene();
    Frame();
    EXPECT_EQ(scenes.ActiveSceneIndex(), SceneManager::MainMenu);
    EXPECT_EQ(loaded, (std::vector<int>{1, 2, 1}));
    // The same address, not merely the same name: the node was kept rather than rebuilt.
    EXPECT_EQ(world.PersistentRoot().Find("GameControl"), &keeper);

    LogCapture log;
    scenes.LoadNextScene();
    // Next is counted from the active scene, not from the pending one. Both calls therefore ask
    // for scene 2, and the second does not ask for 3.
    scenes.LoadNextScene();  // the later request replaces the earlier
    Frame();
    // One build from the first visit and one for the two requests together.
    EXPECT_EQ(builds[2], 2);
    scenes.LoadNextScene();  // beyond the last scene
    Frame();
    EXPECT_EQ(scenes.ActiveSceneIndex(), SceneManager::Game);
    EXPECT_TRUE(log.Contains("Scene 3 is not in the scene order"));
}

TEST_F(ScenesTest, BackgroundLoadsReportWhenDone) {
    auto op = scenes.LoadSceneAsync(SceneManager::Game);
    EXPECT_FALSE(op->isDone);
    bool resumed = false;
    // The operation is passed by value, so the coroutine frame holds its own share across
    // suspension. The flag is a reference and has to outlive the wait.
    auto wait = [](std::shared_ptr<const SceneManager::LoadOperation> op, bool& resumed) -> Sequence {
        co_await WaitUntil([op] { return op->isDone; });
        resumed = true;
    };
    // Placed under the persistent root, because a swap would destroy a waiter in the scene
    // together with its sequence.
    Node& waiter = world.PersistentRoot().CreateChild("Waiter");
    waiter.StartSequence(wait(op, resumed));
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->succeeded);
    EXPECT_FALSE(resumed);  // sequences see it in the next frame
    Frame();
    EXPECT_TRUE(resumed);

    auto replaced = scenes.LoadSceneAsync(SceneManager::Boot);
    auto last = scenes.LoadSceneAsync(SceneManager::MainMenu);
    // The earlier operation is finished as failed at once, without a frame, so code waiting on it
    // does not hang.
    EXPECT_TRUE(replaced->isDone);
    EXPECT_FALSE(replaced->succeeded);
    Frame();
    EXPECT_TRUE(last->succeeded);
    EXPECT_EQ(builds[0], 0);  // the replaced scene was never built

    LogCapture log;
    // An index outside the order fails on the spot, with one error logged.
    auto missing = scenes.LoadSceneAsync(7);
    EXPECT_TRUE(missing->isDone);
    EXPECT_FALSE(missing->succeeded);
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
}

TEST_F(ScenesTest, AFailingBuilderLeavesTheCurrentScene) {
    scenes.LoadScene(SceneManager::MainMenu);
    Frame();
    Node* menu = &world.SceneRoot();
    LogCapture log;
    struct Case {
        const char* name;
        SceneManager::Builder builder;
    };
    // The throwing builder spells out its return type, since a lambda that only throws would be
    // deduced as void.
    const Case cases[] = {
        {"throws", [](World&) -> std::unique_ptr<Node> { throw std::runtime_error("no table"); }},
        {"returns nothing", [](World&) { return std::unique_ptr<Node>(); }},
    };
    for (const auto& c : cases) {
        // Registering an index again replaces its builder.
        scenes.Register(SceneManager::Game, c.builder);
        auto op = scenes.LoadSceneAsync(SceneManager::Game);
        Frame();
        EXPECT_TRUE(op->isDone) << c.name;
        EXPECT_FALSE(op->succeeded) << c.name;
        EXPECT_EQ(&world.SceneRoot(), menu) << c.name;
        EXPECT_EQ(scenes.ActiveSceneIndex(), SceneManager::MainMenu) << c.name;
    }
    EXPECT_TRUE(log.Contains("Building scene Game failed: no table"));
    // Both failures end in this message, once each; the exception's text is logged in addition.
    EXPECT_EQ(log.Count("Scene Game was not loaded; the current scene stays"), 2);
}

TEST_F(ScenesTest, ALoadAskedForWhileWakingWaitsForTheNextFrame) {
    scenes.Register(SceneManager::Boot, [this](World& w) {
        ++builds[0];
        // Asked for while Boot is still being built. The manager has to keep this request apart
        // from the one it is serving, or it would be lost when that one completes.
        w.GetServices().scenes->LoadScene(SceneManager::MainMenu);  // straight on
        return std::make_unique<Node>("Boot");
    });
    scenes.LoadScene(SceneManager::Boot);
    Frame();
    EXPECT_EQ(world.SceneRoot().Name(), "Boot");
    Frame();
    EXPECT_EQ(world.SceneRoot().Name(), "MainMenu");
}

}  // namespace
}  // namespace torvane
