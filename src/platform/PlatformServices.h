#pragma once
// Connects the platform layer to the game: the game table's GameHooks reach
// the active platform, the ad manager and the share sheet; the main menu's
// achievements button and signed-in check reach the platform; the prize
// machine's second try runs a rewarded video; GameControl makes the ad
// manager; the phone platforms make the game lay out for touch. Every
// hook checks that its target exists when it runs. The app calls Install
// once at start; tests that want the wiring call it too.
#include <string_view>

namespace torvane {

class Node;

namespace platform_services {

void Install();
// Takes every hook Install set away again (tests).
void Uninstall();
// The layer's long-lived parts under `root` (the app's start uses the
// persistent root): the platform selector with its five platforms, the share
// component and the notification controller.
void AddTo(Node& root);

}  // namespace platform_services
}  // namespace torvane
