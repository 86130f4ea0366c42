#pragma once
// Everything one running game shares: the clock, the scheduler, the random
// source, the scene tree (a scene root that scene loads replace and a
// persistent root for the long-lived singletons), the screen size, and
// non-owning pointers to the services. The backend drives it once per frame:
//   Advance(dt) -> Dispatch(input)... -> Update() -> Draw(list) -> EndFrame().
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Signal.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Input.h"
#include "engine/scene/Node.h"

namespace torvane {

class Localization;
class SettingsStore;
class AudioDevice;
class Files;
class Analytics;
class Links;
class ScreenCapture;
class TextMeasurer;
class SceneManager;
class Display;

// Services the game reaches through its world. Any may be null: callers check.
struct Services {
    Localization* localization = nullptr;
    SettingsStore* settings = nullptr;
    AudioDevice* audio = nullptr;
    Files* files = nullptr;
    Analytics* analytics = nullptr;
    Links* links = nullptr;
    ScreenCapture* capture = nullptr;
    TextMeasurer* text = nullptr;
    SceneManager* scenes = nullptr;
    Display* display = nullptr;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Clock& GetClock() { return clock_; }
    const Clock& GetClock() const { return clock_; }
    Scheduler& GetScheduler() { return scheduler_; }
    // The game's own draws: deals, scouting, the die, prizes. Seeded by --seed.
    Random& GetRandom() { return random_; }
    // Looks only (sound pitches, messy angles, move times, shakes, colours):
    // apart from GetRandom so that how often a frame draws them never shifts a
    // deal or a roll.
    Random& GetCosmeticRandom() { return cosmeticRandom_; }
    Services& GetServices() { return services_; }
    const Services& GetServices() const { return services_; }

    // The player's "reduced motion": no camera shake, no flying coins, no
    // particles. Only the look changes: what they stood for (a credit, a
    // draw of the game's Random) still happens. The animation speed is the
    // clock's (Clock::SetSpeed).
    bool ReducedMotion() const { return reducedMotion_; }
    void SetReducedMotion(bool on) { reducedMotion_ = on; }
    // The player's "Table Shake": off keeps the camera still after a loss
    // and changes nothing else.
    bool CameraShakeOn() const { return cameraShakeOn_ && !reducedMotion_; }
    void SetCameraShakeOn(bool on) { cameraShakeOn_ = on; }

    // The current scene's tree; replaced whole by scene loads. Both roots
    // stretch over the screen.
    Node& SceneRoot() { return *sceneRoot_; }
    const Node& SceneRoot() const { return *sceneRoot_; }
    // Survives scene loads; holds the long-lived singletons and overlays, and
    // draws over the scene.
    Node& PersistentRoot() { return *persistentRoot_; }
    const Node& PersistentRoot() const { return *persistentRoot_; }
    // Installs a new scene tree and wakes it. The old one is switched off at
    // once and deleted at the end of the frame. Scene loads go through the
    // SceneManager, which calls this between frames.
    void ReplaceSceneRoot(std::unique_ptr<Node> root);
    // How many scene trees have been installed: changes with every scene load.
    std::uint64_t SceneCount() const { return sceneCount_; }

    Vec2 ScreenSize() const { return screen_; }
    void SetScreenSize(Vec2 size);
    Signal<Vec2> ScreenResized;
    // The window gained (true) or lost (false) the input focus.
    Signal<bool> FocusChanged;
    // The app went out of sight (true: the window minimised, a phone's app
    // sent to the background) or came back (false).
    Signal<bool> ApplicationPaused;

    // --- the frame ---
    void Advance(float realSeconds) { clock_.Advance(realSeconds); }
    void Dispatch(const InputEvent& e);
    void Update();
    void Draw(DrawList& out) const;
    // Draws one subtree into `out` at the current place, even one marked as
    // drawn elsewhere (what a DrawSlot does).
    void DrawSubtree(const Node& n, DrawList& out) const;
    // Ends the frame: end-of-frame sequences, deferred destruction, then a
    // requested scene load (through Services::scenes).
    void EndFrame();
    // Advance + Update + EndFrame: a whole frame without drawing (tests, tools).
    void Step(float realSeconds);

    // Input routing: the event system installs itself here; the back key is
    // also raised as a signal for screens that listen for it.
    std::function<void(const InputEvent&)> InputHandler;
    Signal<> BackPressed;
    // An overlay open over every screen takes the back key first: when this
    // is set and returns true, BackPressed is not raised. An overlay keeps the
    // interceptor it replaces and puts it back when it closes.
    std::function<bool()> BackInterceptor;

    // Real seconds until a frame is needed: 0 = at once, nullopt = only on input.
    std::optional<double> SecondsUntilWake() const;
    // Grows whenever something visible changed; the renderer redraws when it moves.
    std::uint64_t Revision() const { return revision_; }
    void MarkDirty() { ++revision_; }

    // First node of that name, searching the scene then the persistent root
    // (inactive ones included). A tree walk: for set-up and tests, not per frame.
    Node* FindAnywhere(std::string_view name) const;

private:
    friend class Node;
    friend class Component;
    void Register(Component& c);
    void Unregister(Component& c);
    void SetUpdating(Component& c, bool wants, bool late);
    void QueueDestroy(Node& n);
    void QueueStart(Component& c);
    void DrawNode(const Node& n, DrawList& out, bool here = false) const;

    Clock clock_;
    Scheduler scheduler_{clock_};
    Random random_;
    Random cosmeticRandom_{0xc05e7e11cULL};
    Services services_;
    bool reducedMotion_ = false;
    bool cameraShakeOn_ = true;
    std::unique_ptr<Node> sceneRoot_;
    std::unique_ptr<Node> persistentRoot_;
    std::vector<std::unique_ptr<Node>> retired_;
    std::vector<Node*> destroyQueue_;
    template <typename Keep>
    static void Compact(std::vector<Component*>& list, int Component::*slot, Keep keep);
    std::vector<Component*> pendingStart_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    bool updateListsHaveGaps_ = false;
    Vec2 screen_{1280, 720};
    std::uint64_t revision_ = 1;
    std::uint64_t sceneCount_ = 0;
    bool inUpdate_ = false;
};

}  // namespace torvane
