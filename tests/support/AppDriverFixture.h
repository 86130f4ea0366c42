#pragma once
// The real app on the headless backend over a fresh data folder, with the
// script driver attached: the scene tests of the menus, the themes and the
// platform layer play it as a player would. Only tests linking the app use it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/App.h"
#include "app/Driver.h"
#include "engine/headless/HeadlessAudio.h"
#include "engine/headless/HeadlessCapture.h"
#include "engine/services/Display.h"
#include "game/GameControl.h"
#include "menu/MainMenu.h"
#include "support/TempFiles.h"

namespace torvane::testing {

class AppDriverTest : public ::testing::Test {
protected:
    using State = MainMenu::MenuState;

    ~AppDriverTest() override {
        driver.reset();
        app.reset();
    }

    // Starts a run on `folder` (its save and settings), up to its first
    // screen. Quitting is counted in `quits`; `display`, when set, stands in
    // for the window's.
    void Launch(CommandLineOptions options = {}) {
        MainMenu::ResetTitleForTests();
        options.DataDir = folder.Path();
        driver.reset();
        app = std::make_unique<App>(options);
        std::string error;
        ASSERT_EQ(app->Init(error), 0) << error;
        app->AttachBackend({&audio, &capture, nullptr});
        app->GetWorld().GetServices().display = display;
        app->Quit = [this] { ++quits; };
        ASSERT_EQ(app->Start(error), 0) << error;
        driver = std::make_unique<Driver>(app->GetWorld(), surface, out, err);
        driver->Begin();
    }
    // Runs script lines; every one must succeed.
    void Script(const std::string& lines) {
        std::istringstream in(lines);
        ASSERT_EQ(driver->Run(in), 0) << err.str();
    }
    State Screen() const { return MainMenu::Instance()->GetMenuState(); }
    // Past the title, on the main buttons, with the tutorial done.
    void ToMenu(bool tutorialDone = true) {
        if (tutorialDone) GameControl::Instance()->TutorialCompleted = true;
        Script("tap-name TitleTapArea\nsettle\n");
        ASSERT_EQ(Screen(), State::Menu);
    }

    TempFolder folder;
    HeadlessAudio audio;
    HeadlessCapture capture;
    std::unique_ptr<App> app;
    HeadlessSurface surface;
    std::ostringstream out, err;
    std::unique_ptr<Driver> driver;
    int quits = 0;
    Display* display = nullptr;
};

}  // namespace torvane::testing
