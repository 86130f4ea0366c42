#pragma once
// Quits the game on the back key (Escape, the phone's back button) or from a
// button. What quitting means is the app's: it installs QuitApplication.
#include <functional>

#include "engine/scene/Component.h"

namespace torvane {

class QuitScript : public Component {
public:
    static inline std::function<void()> QuitApplication;

    void QuitGame() const {
        if (QuitApplication) QuitApplication();
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int connection_ = 0;
};

}  // namespace torvane
