/*
 * Runs short scripts through the driver against a small hand-built screen and checks what was
 * pressed, printed and reported. The fixture builds the world once per test; its buttons add their
 * names to one string, which shows what was pressed and in what order. Scripts go in as text,
 * dumps come out as JSON lines on one stream and messages on another. Both streams keep growing
 * over the scripts of a test unless it clears them.
 */
#include "app/Driver.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/scene/Button.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/World.h"
#include "fx/Fader.h"

namespace torvane {
namespace {

// A screen of a few buttons on a 1000 x 500 world, pressed through the driver.
class DriverTest : public ::testing::Test {
protected:
    // World y runs up from the bottom and window y down from the top, so world y 400 is pixel y
    // 500 - 400 = 100. "Right" and "Other" share a text to make a tap by text ambiguous.
    DriverTest() {
        world.SetScreenSize({1000, 500});
        auto root = std::make_unique<Node>("Root");
        root->Rect().Stretch();
        root->AddComponent<EventSystem>();
        // Centred at window pixel (200, 100): world (200, 400).
        Add(*root, "Left", "Go", {200, 400});
        Add(*root, "Right", "Same", {600, 400});
        Add(*root, "Other", "Same", {800, 400});
        Add(*root, "Off", "Resting", {400, 200}).SetInteractable(false);
        Node& panel = root->CreateChild("PopUp");
        panel.SetTag(Driver::kPanelTag);
        world.ReplaceSceneRoot(std::move(root));
        world.Step(Driver::kStep);
    }

    // Both anchors sit at the parent's bottom left corner. As the root is stretched over the
    // world, the anchored position is then the button's centre in world coordinates.
    Button& Add(Node& parent, const std::string& name, const std::string& text, Vec2 centre) {
        Node& n = parent.CreateChild(name);
        n.Rect().SetAnchors({0, 0}, {0, 0});
        n.Rect().SetSizeDelta({100, 40});
        n.Rect().SetAnchoredPosition(centre);
        auto& image = n.AddComponent<Image>();
        auto& button = n.AddComponent<Button>();
        button.SetTargetGraphic(&image);
        // The name is captured by value because the handler runs long after this call has
        // returned.
        button.Clicked.Connect([this, name] { clicks += name + ";"; });
        n.CreateChild("Text").AddComponent<Label>().SetText(text);
        return button;
    }

    // Runs a script; returns the exit code.
    int Run(const std::string& script) {
        std::istringstream in(script);
        return driver.Run(in);
    }

    World world;
    HeadlessSurface surface;
    std::ostringstream out, err;
    // Must stay below the four members it is built from, as members are constructed in the order
    // they are declared.
    Driver driver{world, surface, out, err};
    std::string clicks;
};

TEST_F(DriverTest, TapPressesTheOneButtonByTextOrNameAndClickHitsAPixel) {
    // Comment lines and empty lines are skipped. Pixel (600, 100) is the centre of "Right"; (5, 5)
    // hits no button, which is not an error for a click.
    EXPECT_EQ(Run("tap Go\ntap-name Other\n# a comment\n\nclick 600 100\nclick 5 5\n"), 0) << err.str();
    EXPECT_EQ(clicks, "Left;Other;Right;");
}

TEST_F(DriverTest, BadLinesStopWithTheirLineNumber) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"dump\njump 3\n", "drive: line 2: unknown command 'jump'"},
        {"tap Nothing\n", "drive: line 1: no visible button reading 'Nothing'"},
        {"tap Same\n", "drive: line 1: 2 buttons reading 'Same' (Right, Other)"},
        {"tap Resting\n", "drive: line 1: the button reading 'Resting' is not enabled"},
        {"tap-name Gone\n", "drive: line 1: no visible button named 'Gone'"},
        {"click 1000 10\n", "drive: line 1: click: '1000 10' is not a point inside the 1000x500 window"},
        {"click 10\n", "drive: line 1: 'click' takes: click X Y"},
        {"key Hyper\n", "drive: line 1: key: 'Hyper' is not a key"},
        {"wait -1\n", "drive: line 1: wait: '-1' is not a number"},
        {"wait soon\n", "drive: line 1: wait: 'soon' is not a number"},
        {"resize 10x10\n", "drive: line 1: resize: '10x10' is not a size"},
        {"shot picture.jpg\n", "drive: line 1: shot: 'picture.jpg' is not a .png file name"},
        {"shot here.png\n", "drive: line 1: shot: there is no window"},
        {"dump now\n", "drive: line 1: 'dump' takes: dump"},
        {"drag 1 2 3\n", "drive: line 1: 'drag' takes: drag X1 Y1 X2 Y2"},
        {"drag 10 10 10 500\n", "drive: line 1: drag: '10 10 10 500' are not two points inside"},
    };
    for (const Case& c : cases) {
        // Emptied before each case so that the check below, which wants the message at position 0,
        // doesn't see the one before.
        err.str("");
        EXPECT_EQ(Run(c.script), 1) << c.script;
        EXPECT_EQ(err.str().rfind(c.message, 0), 0u) << c.script << " gave: " << err.str();
    }
    // No refused line may press anything: "tap Same" must not settle for the first match.
    EXPECT_EQ(clicks, "");
}

TEST_F(DriverTest, ADragClicksOnlyWhereItWasPressedAndReleased) {
    // Within "Left", then from "Left" off onto "Right".
    EXPECT_EQ(Run("drag 180 95 220 105\ndrag 200 100 600 100\n"), 0) << err.str();
    // "Left" spans pixels 150 to 250 by 80 to 120, so the first drag starts and ends inside it.
    // The second is released on "Right", and neither button counts that as a click.
    EXPECT_EQ(clicks, "Left;");
}

TEST_F(DriverTest, DumpShowsEachFadeAndSettleWaitsItOut) {
    Node& veil = world.SceneRoot().CreateChild("Veil");
    veil.AddComponent<Image>();
    auto& fader = veil.AddComponent<Fader>();
    world.Step(Driver::kStep);
    fader.Fade(Fader::FadeDirection::Out, 2.0f);
    // One second into a two second fade gives alpha 1 - 1/2 = 0.5 in the first dump. Settle then
    // waits for the rest, so the second dump shows 0.
    ASSERT_EQ(Run("wait 1\ndump\nsettle\ndump\n"), 0) << err.str();
    std::istringstream lines(out.str());
    std::string line;
    std::vector<nlohmann::json> fades;
    while (std::getline(lines, line)) {
        const auto dump = nlohmann::json::parse(line);
        for (const auto& f : dump["fades"])
            if (f["name"] == "Veil") fades.push_back(f);
    }
    ASSERT_EQ(fades.size(), 2u) << out.str();
    EXPECT_TRUE(fades[0]["fading"]);
    EXPECT_NEAR(fades[0]["alpha"].get<float>(), 0.5f, 0.05f);
    EXPECT_EQ(fades[0]["full"], 1.0);
    EXPECT_FALSE(fades[1]["fading"]);
    EXPECT_EQ(fades[1]["alpha"], 0.0);
    EXPECT_FALSE(fades[1]["tinting"]);
}

TEST_F(DriverTest, DumpListsVisibleButtonsInWindowPixelsAndThePanels) {
    ASSERT_EQ(Run("tap Go\ndump\n"), 0) << err.str();
    const auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["window"], nlohmann::json({1000, 500}));
    EXPECT_EQ(j["panels"], nlohmann::json({"PopUp"}));
    for (const char* field : {"scene", "menuState", "gameState", "mode", "coins", "points", "chain", "hand", "piles",
                              "tutorialStage", "language"})
        EXPECT_TRUE(j.contains(field)) << field;
    // The disabled button is listed too, as the last of the four. The panel has no button and
    // appears only under "panels".
    ASSERT_EQ(j["elements"].size(), 4u);
    const auto& left = j["elements"][0];
    EXPECT_EQ(left["name"], "Left");
    EXPECT_EQ(left["text"], "Go");
    // The rectangle is the top left corner and the size: x is 200 - 50 = 150, and y is 500 - 400 -
    // 20 = 80.
    EXPECT_EQ(left["rect"], nlohmann::json({150, 80, 100, 40}));
    EXPECT_EQ(left["enabled"], true);
    EXPECT_EQ(left["focused"], true);  // the press selected it
    EXPECT_EQ(j["elements"][3]["enabled"], false);
}

TEST_F(DriverTest, HiddenAndCoveredButtonsAreNotPressed) {
    world.FindAnywhere("Left")->SetActive(false);
    // A sheet over "Right" takes its presses.
    Node& cover = world.SceneRoot().CreateChild("Sheet");
    // The sheet spans x 450 to 750 around the centre of "Right". Its Image is enough to catch the
    // press, without a Button.
    cover.Rect().SetAnchors({0, 0}, {0, 0});
    cover.Rect().SetSizeDelta({300, 300});
    cover.Rect().SetAnchoredPosition({600, 400});
    cover.AddComponent<Image>();
    world.Step(Driver::kStep);
    EXPECT_EQ(Run("tap Go\n"), 1);
    EXPECT_EQ(Run("tap-name Right\n"), 1);
    EXPECT_NE(err.str().find("'Right' is covered by 'Sheet'"), std::string::npos) << err.str();
    EXPECT_EQ(clicks, "");
}

TEST_F(DriverTest, WaitAdvancesGameTimeInFixedStepsAndQuitEndsTheScript) {
    const double before = world.GetClock().Time();
    // The line after quit would end the script with code 1 if it were read, so code 0 shows that
    // it was not.
    EXPECT_EQ(Run("wait 2\nquit\nunknown command after quit\n"), 0) << err.str();
    EXPECT_NEAR(world.GetClock().Time() - before, 2.0, 1e-3);
    EXPECT_TRUE(driver.Stopped());
}

TEST_F(DriverTest, KeysReachTheScreenAndResizeChangesTheWindow) {
    int backs = 0;
    world.BackPressed.Connect([&] { ++backs; });
    EXPECT_EQ(Run("key Escape\nkey Tab\nkey Return\nresize 640x480\ndump\n"), 0) << err.str();
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(clicks, "Left;");  // Tab selected the first button, Return pressed it
    EXPECT_EQ(nlohmann::json::parse(out.str())["window"], nlohmann::json({640, 480}));
}

// Counts on a label for `frames` frames, then stops.
class Counter : public Component {
public:
    explicit Counter(int frames) : frames_(frames) {}

protected:
    void Awake() override { SetWantsUpdate(true); }
    void Update() override {
        // The count is tested before it is lowered: starting from 60 the label reads 59 down to 0,
        // and the next update finds 0 and turns updates off.
        if (frames_-- <= 0) return SetWantsUpdate(false);
        if (Label* l = GetNode().GetComponentInChildren<Label>()) l->SetText(std::to_string(frames_));
    }

private:
    int frames_;
};

TEST_F(DriverTest, SettleWaitsUntilNothingChangesAndSaysWhenItGivesUp) {
    const double start = world.GetClock().Time();
    EXPECT_EQ(Run("settle\n"), 0);
    EXPECT_LT(world.GetClock().Time() - start, 0.1);  // nothing ran

    // Sixty frames come to about a second of game time, which is what the bounds below rest on.
    world.FindAnywhere("Left")->AddComponent<Counter>(60);
    double before = world.GetClock().Time();
    EXPECT_EQ(Run("settle\n"), 0);
    EXPECT_EQ(nlohmann::json::parse(driver.Dump().dump())["elements"][0]["text"], "0");
    // It ends when the counter stops, or at most the quiet time later.
    EXPECT_GE(world.GetClock().Time() - before, 1.0);
    EXPECT_LE(world.GetClock().Time() - before, 1.0 + Driver::kSettleQuiet + 0.05);
    EXPECT_EQ(err.str(), "");

    // Far more frames than the limit allows. Giving up is only a warning: the script still ends
    // with code 0.
    world.FindAnywhere("Right")->AddComponent<Counter>(1000000);
    before = world.GetClock().Time();
    EXPECT_EQ(Run("settle\n"), 0);
    EXPECT_NEAR(world.GetClock().Time() - before, Driver::kSettleLimit, 0.1);
    EXPECT_NE(err.str().find("settle: still moving after 30 s"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace torvane
