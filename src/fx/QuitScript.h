#pragma once
// Quits the game on the back key (Escape, the phone's back button) or from a
// button, for a screen whose only way back is out: the boot screen's
// damaged-save notice carries one. What quitting means is the app's: it
// installs QuitApplication.
#include <functional>

#include "engine/scene/Component.h"

namespace torvane {

class QuitScript : public Component {
public:
    static inline std::function<void()> QuitApplication;

    // Logs "Exiting Application" and quits at once.
    void QuitGame() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int connection_ = 0;
};

}  // namespace torvane
