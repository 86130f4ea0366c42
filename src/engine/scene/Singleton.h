#pragma once
// The long-lived objects the game reaches through a static Instance(). The first
// one registers itself when it wakes (its node in a world: at once, or when the
// scene builder's tree is installed) and moves its node under the world's
// persistent root, so it survives scene loads; a later copy destroys its own
// node at the end of the frame and is never switched on. Keep singletons off a
// scene's root node itself: a root cannot move. Instance() may be null: every
// caller checks. Tests create and destroy them explicitly.
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {

template <typename T>
class Singleton : public Component {
public:
    static T* Instance() { return instance_; }
    // Registers a stand-in directly (tests); null clears.
    static void SetInstance(T* t) { instance_ = t; }

protected:
    // Name used in "A redundant X has been found and destroyed."; empty = silent.
    virtual std::string_view RedundantName() const { return {}; }
    // Whether the first instance should outlive scene loads.
    virtual bool Persistent() const { return true; }
    // Runs on the registered instance only, after registration.
    virtual void AwakeSingleton() {}

    // Set by Awake: false on a redundant copy (which is already being destroyed).
    bool IsRegistered() const { return instance_ == this; }

    void Awake() final {
        if (instance_ && instance_ != this) {
            if (auto name = RedundantName(); !name.empty())
                Log::Infof("A redundant {} has been found and destroyed.", name);
            GetNode().Destroy();
            return;
        }
        instance_ = static_cast<T*>(this);
        if (Persistent()) {
            if (World* w = GetWorld();
                w && GetNode().Parent() && !GetNode().IsDescendantOf(w->PersistentRoot()))
                GetNode().SetParent(&w->PersistentRoot());
        }
        AwakeSingleton();
    }
    void OnDestroy() override {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace torvane
