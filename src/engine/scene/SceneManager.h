#pragma once
// The scene order and the loads between scenes. The app registers one builder
// per scene (Boot = 0, MainMenu = 1, Game = 2); a load is a request that the
// World applies at the end of the frame, never in the middle of one: the old
// scene is switched off and deleted, the builder makes the new tree and the
// world wakes it. The persistent root and its singletons are untouched.
// Owned by the app (one per World); reached through World::GetServices().scenes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Signal.h"

namespace torvane {

class Node;
class World;

class SceneManager {
public:
    enum Scene : int { Boot = 0, MainMenu = 1, Game = 2 };
    // Makes a scene's whole tree, outside the world; its components wake when
    // it is installed. May throw: the load then fails and the current scene stays.
    using Builder = std::function<std::unique_ptr<Node>(World&)>;

    // A requested load as its caller sees it. Background loads build at once
    // at the frame boundary too (our scenes are trees made in code, quick to
    // build), so `isDone` turns true at the end of the frame of the request.
    struct LoadOperation {
        int sceneIndex = -1;
        bool isDone = false;
        // False when the load failed or a later request replaced it.
        bool succeeded = false;
    };

    explicit SceneManager(World& world);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void Register(int index, Builder builder, std::string name = {});
    bool HasScene(int index) const;
    std::string SceneName(int index) const;

    // Asks for the scene at `index`; it replaces the current one at the end of
    // this frame. A later request in the same frame replaces this one. An index
    // that is not registered is refused with an error line.
    void LoadScene(int index);
    std::shared_ptr<const LoadOperation> LoadSceneAsync(int index);
    // One position later / earlier in the scene order than the active scene.
    void LoadNextScene() { LoadScene(ActiveSceneIndex() + 1); }
    void LoadPreviousScene() { LoadScene(ActiveSceneIndex() - 1); }

    // -1 until the first load has been applied.
    int ActiveSceneIndex() const { return active_; }
    // The scene the active one replaced; -1 when it is the run's first.
    int PreviousSceneIndex() const { return previous_; }
    bool HasPending() const { return pending_ != nullptr; }
    // Raised after a scene was installed, with its index.
    Signal<int> SceneLoaded;

    // Applies the pending request. World::EndFrame calls it; tests may call it
    // between frames.
    void ApplyPending();

private:
    struct Entry {
        Builder builder;
        std::string name;
    };
    std::shared_ptr<LoadOperation> Request(int index);

    World* world_;
    std::vector<Entry> scenes_;
    std::shared_ptr<LoadOperation> pending_;
    int active_ = -1;
    int previous_ = -1;
};

}  // namespace torvane
