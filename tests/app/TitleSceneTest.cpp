/*
 * Boots the real app without a window and checks its title screen through simulated taps and keys.
 * The fixture's Boot builds the app on a temporary data folder, attaches headless audio and
 * capture, starts it and then creates the frame runner that Tap and Key rely on. Tests read the
 * results from the log, the recorded sounds, the node tree and the active scene. A Boot that
 * returns non-zero leaves no new runner, so a test may then look only at the code and the error
 * text.
 */
#include "app/TitleScene.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/headless/HeadlessAudio.h"
#include "engine/headless/HeadlessCapture.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/scene/Node.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

class TitleScreenTest : public ::testing::Test {
protected:
    // The process id keeps test processes running at once apart: pid 4321 gives torvane-app-4321.
    // Tests within one process share that path, so each must remove it.
    TitleScreenTest() : dir_(fs::temp_directory_path() / ("torvane-app-" + std::to_string(::getpid()))) {}
    ~TitleScreenTest() override {
        // The app goes before its data folder does, and the error_code overload keeps a failed
        // removal from throwing out of the destructor.
        app.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    int Boot(CommandLineOptions options, std::string& error) {
        options.DataDir = dir_;
        app = std::make_unique<App>(options);
        if (int code = app->Init(error)) return code;
        app->AttachBackend({&audio, &capture, nullptr});
        // Quitting is only counted here, so the test process survives the request.
        app->Quit = [this] { ++quits; };
        if (int code = app->Start(error)) return code;
        runner = std::make_unique<HeadlessRunner>(app->GetWorld(), Vec2{1280, 720});
        return 0;
    }
    void Tap(const Node& node) {
        const auto c = node.Rect().WorldCorners();
        // Corners 0 and 2 are taken as opposite: (100, 100) and (300, 200) give a tap at (200,
        // 150).
        const Vec2 centre = (c[0] + c[2]) * 0.5f;
        World& w = app->GetWorld();
        w.Dispatch({InputEvent::Type::PointerDown, centre});
        // Press and release land in separate frames, so the world steps once with the pointer held
        // down.
        runner->Frame();
        w.Dispatch({InputEvent::Type::PointerUp, centre});
        runner->Frame();
    }
    // The parameter type is qualified because this method's name hides the enum inside the class.
    void Key(torvane::Key key) {
        InputEvent e;
        e.type = InputEvent::Type::KeyDown;
        e.key = key;
        app->GetWorld().Dispatch(e);
        runner->Frame();
    }

    fs::path dir_;
    HeadlessAudio audio;
    HeadlessCapture capture;
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessRunner> runner;
    int quits = 0;
};

TEST_F(TitleScreenTest, TappingPlayClicksAndStartsAGame) {
    std::string error;
    ASSERT_EQ(Boot({}, error), 0) << error;
    runner->Run(2);
    Node* play = app->GetWorld().FindAnywhere("PlayButton");
    ASSERT_NE(play, nullptr);

    // The title is gone once the tap's frame ends: only its traces are read.
    LogCapture log;
    Tap(*play);
    EXPECT_EQ(log.Count("Play pressed on the title screen"), 1);
    EXPECT_EQ(audio.CountEffects("ButtonClick"), 1);
    const float pitch = audio.LastEffect()->Pitch;
    EXPECT_TRUE(pitch == 1.0f || (pitch >= 0.95f && pitch <= 1.05f)) << pitch;
    runner->Run(1);
    EXPECT_EQ(app->Manager().ActiveSceneIndex(), SceneManager::Game) << "no menu yet: Play goes into a game";
}

TEST_F(TitleScreenTest, EnterPressesPlay) {
    std::string error;
    ASSERT_EQ(Boot({}, error), 0) << error;
    runner->Run(2);
    LogCapture log;
    Key(Key::Enter);
    EXPECT_EQ(log.Count("Play pressed on the title screen"), 1) << "Play is the selected button";
}

TEST_F(TitleScreenTest, PlayBreathesWhileTheScreenIsUp) {
    std::string error;
    ASSERT_EQ(Boot({}, error), 0) << error;
    Node* play = app->GetWorld().FindAnywhere("PlayButton");
    ASSERT_NE(play, nullptr);
    // Both start outside the expected range, so the first frame replaces them.
    float smallest = 10, largest = 0;
    for (int i = 0; i < 180; ++i) {
        runner->Frame();
        smallest = std::min(smallest, play->Rect().LocalScale().x);
        largest = std::max(largest, play->Rect().LocalScale().x);
    }
    EXPECT_FLOAT_EQ(smallest, 1.0f);
    EXPECT_GT(largest, 1.03f);
    EXPECT_LE(largest, 1.06f + 1e-4f);
}

TEST_F(TitleScreenTest, TheBackKeyAsksTheAppToQuit) {
    std::string error;
    ASSERT_EQ(Boot({}, error), 0) << error;
    runner->Run(1);
    Key(Key::Back);
    EXPECT_EQ(quits, 1);
}

TEST_F(TitleScreenTest, StartingOnTheTitleByName) {
    CommandLineOptions o;
    o.Scene = "title";
    std::string error;
    ASSERT_EQ(Boot(o, error), 0) << error;
    // Boot steps no frame, so the button must already exist when Start returns.
    EXPECT_NE(app->GetWorld().FindAnywhere("PlayButton"), nullptr) << "up before the first frame";
}

TEST_F(TitleScreenTest, UnknownScreensAndLanguagesStopTheStartWithCodeTwo) {
    CommandLineOptions scene;
    scene.Scene = "credits-roll";
    std::string error;
    EXPECT_EQ(Boot(scene, error), 2);
    EXPECT_NE(error.find("'credits-roll'"), std::string::npos) << error;
    EXPECT_NE(error.find("title"), std::string::npos) << "names the screens there are: " << error;

    CommandLineOptions lang;
    lang.Language = "xx";
    // Emptied so that the next search cannot match text left by the first failure.
    error.clear();
    EXPECT_EQ(Boot(lang, error), 2);
    EXPECT_NE(error.find("--lang"), std::string::npos) << error;
}

TEST_F(TitleScreenTest, AModeStartsStraightIntoAGameOfThatMode) {
    CommandLineOptions o;
    o.Mode = GameControl::GameMode::Zen;
    std::string error;
    ASSERT_EQ(Boot(o, error), 0) << error;
    // No tap or frame comes between Boot and this check: Start alone must reach the game.
    EXPECT_EQ(app->Manager().ActiveSceneIndex(), SceneManager::Game);
    ASSERT_NE(GameControl::Instance(), nullptr);
    EXPECT_EQ(GameControl::Instance()->Mode, GameControl::GameMode::Zen);
    EXPECT_EQ(app->GetWorld().SceneRoot().GetComponentInChildren<TitleScreen>(true), nullptr);
}

}  // namespace
}  // namespace torvane
