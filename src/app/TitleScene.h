#pragma once
#include <functional>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/services/Audio.h"

namespace torvane {

class Node;
class World;
class Button;

// The title screen shown until the main menu takes its place: the game's
// name over its emblem, a line under it and a Play button that pulses gently
// and clicks. The controller sits on the scene's root; BuildTitleScene makes
// the whole tree (the app's scene catalogue calls it). Escape on this screen
// asks the app to quit.
class TitleScreen : public Component {
public:
    // Called when the player presses Play; the app points it at the next
    // screen once there is one.
    std::function<void()> PlayPressed;
    // Called on the back key.
    std::function<void()> BackPressed;

    // What the Play button does: log, click, and hand over to PlayPressed.
    void OnPlay();
    int PlayCount() const { return plays_; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    void PlayClick();

    Button* play_ = nullptr;
    int clickedConnection_ = 0;
    int backConnection_ = 0;
    int plays_ = 0;
    ClipId click_ = kNoClip;
    AudioDevice* clickDevice_ = nullptr;
};

// The title screen's tree, for a reference resolution of 1920 x 1080 that
// scales to any window shape.
std::unique_ptr<Node> BuildTitleScene(World& world);

}  // namespace torvane
