/*
 * Keeps a table of scene builders by index and at most one pending load. Request only records the
 * load; ApplyPending later builds the tree, hands it to the world and reports through the shared
 * LoadOperation and SceneLoaded. A failed build leaves the active scene and its index as they
 * were.
 */
#include "engine/scene/SceneManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace torvane {

SceneManager::SceneManager(World& world) : world_(&world) {
    world.GetServices().scenes = this;
}

SceneManager::~SceneManager() {
    // Clears the service entry only if it still points here, so a manager registered later keeps
    // its place.
    if (world_->GetServices().scenes == this) world_->GetServices().scenes = nullptr;
}

void SceneManager::Register(int index, Builder builder, std::string name) {
    if (index < 0) {
        Log::Errorf("Scene index {} cannot be registered", index);
        return;
    }
    // Skipped indexes become entries without a builder, which HasScene reports as absent.
    // Registering 5 first makes six entries, with 0 to 4 empty.
    if (static_cast<std::size_t>(index) >= scenes_.size()) scenes_.resize(index + 1);
    if (name.empty()) {
        switch (index) {
            case Boot:
                name = "Boot";
                break;
            case MainMenu:
                name = "MainMenu";
                break;
            case Game:
                name = "Game";
                break;
            default:
                name = "Scene" + std::to_string(index);
                break;
        }
    }
    scenes_[index] = {std::move(builder), std::move(name)};
}

bool SceneManager::HasScene(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < scenes_.size() && scenes_[index].builder;
}

std::string SceneManager::SceneName(int index) const {
    return HasScene(index) ? scenes_[index].name : std::string{};
}

std::shared_ptr<SceneManager::LoadOperation> SceneManager::Request(int index) {
    auto op = std::make_shared<LoadOperation>();
    op->sceneIndex = index;
    // A refused request comes back already done and not succeeded, and leaves an earlier pending
    // load in place.
    if (!HasScene(index)) {
        Log::Errorf("Scene {} is not in the scene order", index);
        op->isDone = true;
        return op;
    }
    if (pending_) pending_->isDone = true;  // replaced: done, not succeeded
    pending_ = op;
    return op;
}

void SceneManager::LoadScene(int index) {
    Request(index);
}

std::shared_ptr<const SceneManager::LoadOperation> SceneManager::LoadSceneAsync(int index) {
    return Request(index);
}

void SceneManager::ApplyPending() {
    if (!pending_) return;
    // Taken first: a scene that asks for another load while waking is served
    // at the end of the next frame.
    auto op = std::move(pending_);
    pending_.reset();
    const Entry& entry = scenes_[op->sceneIndex];
    std::unique_ptr<Node> root;
    try {
        root = entry.builder(*world_);
    } catch (const std::exception& e) {
        Log::Errorf("Building scene {} failed: {}", entry.name, e.what());
    } catch (...) {
        Log::Errorf("Building scene {} failed with an unknown error", entry.name);
    }
    // A builder that threw and one that returned null both end here, before any state has changed.
    if (!root) {
        Log::Errorf("Scene {} was not loaded; the current scene stays", entry.name);
        op->isDone = true;
        return;
    }
    // Both indexes change before the new tree is installed, so components waking in it already
    // read the new scene as active. Reloading a scene makes previous and active equal.
    previous_ = active_;
    active_ = op->sceneIndex;
    world_->ReplaceSceneRoot(std::move(root));
    // The operation is completed before the signal, so listeners find it done.
    op->succeeded = true;
    op->isDone = true;
    SceneLoaded.Emit(active_);
}

}  // namespace torvane
