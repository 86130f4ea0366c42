#pragma once
// The how-to-play pages over any screen: one call opens them on top of
// whatever shows (the game screen's pause menu uses it), the back key or the
// close button shuts them, and they turn the same pages as the menu's
// how-to-play screen (GameControl's page number). The overlay lives on the
// persistent root, above the scene, and is made on first use.
//
// Screens that handle the back key themselves call CloseIfOpen first, so the
// key closes the pages before it does anything else.
#include "engine/scene/Component.h"

namespace torvane {

class World;

class HowToPlayOverlay : public Component {
public:
    static constexpr const char* kName = "HowToPlayOverlay";

    // Opens the overlay on the current page (made on first use).
    static HowToPlayOverlay* Open(World& world);
    // Closes it when it is open; true when it was (the back key is spent).
    static bool CloseIfOpen(World* world);
    static bool IsOpen(const World& world);

    void Close();
    void NextPage();
    void PreviousPage();
    // Writes the current page and its navigation text.
    void Redraw();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int languageConnection_ = 0;
    class Localization* language_ = nullptr;
};

}  // namespace torvane
