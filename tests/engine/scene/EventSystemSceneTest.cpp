/*
 * Sends pointer and key events through a World and checks which component hears them and how
 * buttons react. The sending helpers dispatch an event and then step the world one frame, so work
 * left to the frame is done before a test looks at counters, recorded names or button state.
 * Targets are found by position and draw order, so where nodes sit and the order in which they are
 * created decide the outcome.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace torvane {
namespace {

// A plain handler such as a card: records what reached it.
class Tappable : public Component, public PointerHandler {
public:
    std::vector<std::string> got;
    void OnPointerEnter(const PointerEventData&) override { got.push_back("enter"); }
    void OnPointerExit(const PointerEventData&) override { got.push_back("exit"); }
    void OnPointerDown(const PointerEventData&) override { got.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { got.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { got.push_back("click"); }
};

// A 1280 x 720 screen with a canvas at scale 1 and an event system; frames of 1/60 s.
struct EventTest : ::testing::Test {
    World world;
    Node& canvas = world.SceneRoot().CreateChild("Canvas");
    EventSystem& events = world.SceneRoot().CreateChild("EventSystem").AddComponent<EventSystem>();

    EventTest() {
        canvas.AddComponent<Canvas>().SetReferenceResolution({1280, 720});
        world.Step(1 / 60.0f);
    }
    // A button with its own image, centred at `at` (screen pixels), 100 x 50.
    Button& MakeButton(const char* name, Vec2 at, Node* parent = nullptr) {
        Node& n = (parent ? *parent : canvas).CreateChild(name);
        n.Rect().Place({0, 0}, {100, 50}, at);
        // Moving the pivot to the centre makes the anchored position mean the centre, so the
        // position is set again afterwards. A button at (300, 300) then covers x from 250 to 350
        // and y from 275 to 325.
        n.Rect().SetPivot({0.5f, 0.5f});
        n.Rect().SetAnchoredPosition(at);
        n.AddComponent<Image>();
        return n.AddComponent<Button>();
    }
    // Pointer 0, the default, plays the mouse, which goes on hovering after a release; the touch
    // test passes 1 for a finger.
    void Send(InputEvent::Type type, Vec2 at, int pointer = 0) {
        InputEvent e;
        e.type = type;
        e.position = at;
        e.pointerId = pointer;
        world.Dispatch(e);
        world.Step(1 / 60.0f);
    }
    void Tap(Vec2 at) {
        Send(InputEvent::Type::PointerDown, at);
        Send(InputEvent::Type::PointerUp, at);
    }
    // Inside the fixture this method hides the enum of the same name, so the parameter type must
    // be qualified. Key::Tab in the tests still works, because a name before :: is looked up
    // without regard to functions.
    void Key(torvane::Key k, bool shift = false) {
        InputEvent e;
        e.type = InputEvent::Type::KeyDown;
        e.key = k;
        e.shift = shift;
        world.Dispatch(e);
        world.Step(1 / 60.0f);
    }
};

// The connected callback holds this, so a Counter must not be copied or moved in place of the
// original, and must outlive any click of its button.
struct Counter {
    int clicks = 0;
    explicit Counter(Button& b) {
        b.Clicked.Connect([this] { ++clicks; });
    }
};

TEST_F(EventTest, AClickNeedsPressAndReleaseOverTheSameButton) {
    Button& ok = MakeButton("Ok", {300, 300});
    Counter c(ok);
    int released = 0;
    ok.PointerReleased.Connect([&] { ++released; });

    Tap({310, 290});
    EXPECT_EQ(c.clicks, 1);

    Send(InputEvent::Type::PointerDown, {300, 300});
    EXPECT_TRUE(ok.IsPressed());
    Send(InputEvent::Type::PointerUp, {700, 300});  // dragged off before letting go
    EXPECT_EQ(c.clicks, 1);
    EXPECT_EQ(released, 2);  // the release still goes to the pressed button
    EXPECT_FALSE(ok.IsPressed());

    Send(InputEvent::Type::PointerDown, {700, 300});
    Send(InputEvent::Type::PointerUp, {300, 300});  // pressed elsewhere
    EXPECT_EQ(c.clicks, 1);
}

TEST_F(EventTest, TheTopmostTargetTakesTheEventAndBlocksWhatIsUnder) {
    Button& below = MakeButton("Below", {300, 300});
    Button& above = MakeButton("Above", {320, 300});  // later sibling: drawn on top
    Counter b(below), a(above);
    // At x = 330 both buttons are under the pointer, as they span 250 to 350 and 270 to 370; at
    // 255 only the lower one is.
    Tap({330, 300});
    EXPECT_EQ(a.clicks, 1);
    EXPECT_EQ(b.clicks, 0);
    Tap({255, 300});  // only the lower one is there
    EXPECT_EQ(b.clicks, 1);

    // An icon inside a button hands the tap to its button.
    Node& icon = above.GetNode().CreateChild("Icon");
    icon.Rect().Place({0.5f, 0.5f}, {20, 20});
    icon.AddComponent<Image>();
    Tap({320, 300});
    EXPECT_EQ(a.clicks, 2);

    struct Layer {
        const char* name;
        void (*make)(Node&);
        bool blocks;
    };
    // A target stops the tap even when it does nothing with it, as the disabled button shows. A
    // label, an image that is not a raycast target and an inactive node let it through.
    const Layer layers[] = {
        {"panel image", [](Node& n) { n.AddComponent<Image>(); }, true},
        {"image not a target", [](Node& n) { n.AddComponent<Image>().raycastTarget = false; }, false},
        {"label", [](Node& n) { n.AddComponent<Label>().SetText("over"); }, false},
        {"hidden panel",
         [](Node& n) {
             n.AddComponent<Image>();
             n.SetActive(false);
         },
         false},
        {"disabled button",
         [](Node& n) {
             n.AddComponent<Image>();
             n.AddComponent<Button>().SetInteractable(false);
         },
         true},
    };
    for (const auto& layer : layers) {
        Node& cover = canvas.CreateChild("Cover");
        cover.Rect().Stretch();
        layer.make(cover);
        // Clicks add up across the cases, so each one compares the difference.
        const int before = a.clicks;
        Tap({320, 300});
        EXPECT_EQ(a.clicks - before, layer.blocks ? 0 : 1) << layer.name;
        // The cover must be gone before the next case, or a blocking one would still hide the
        // button; the step lets the removal take effect.
        cover.Destroy();
        world.Step(1 / 60.0f);
    }

    // The persistent root draws over the scene, so its overlays block too.
    Node& overlay = world.PersistentRoot().CreateChild("Overlay");
    overlay.Rect().Stretch();
    overlay.AddComponent<Image>();
    const int before = a.clicks;
    Tap({320, 300});
    EXPECT_EQ(a.clicks, before);
}

TEST_F(EventTest, HoverPressAndInteractableSetTheTint) {
    Button& ok = MakeButton("Ok", {300, 300});
    Image& image = *ok.GetNode().GetComponent<Image>();
    std::vector<std::string> got;
    ok.PointerEntered.Connect([&] { got.push_back("enter"); });
    ok.PointerExited.Connect([&] { got.push_back("exit"); });
    const Button::Colors colors = ok.GetColors();

    Send(InputEvent::Type::PointerMove, {300, 300});
    EXPECT_TRUE(ok.IsHovered());
    EXPECT_EQ(image.Tint(), colors.highlighted);
    Send(InputEvent::Type::PointerDown, {300, 300});
    EXPECT_EQ(image.Tint(), colors.pressed);
    // The drawn colour combines the image's own colour with the tint, and with a white image that
    // is the tint itself.
    EXPECT_EQ(image.DrawColor(), colors.pressed);  // the image's own colour is untouched
    EXPECT_EQ(image.GetColor(), Color::White());
    Send(InputEvent::Type::PointerUp, {300, 300});
    Send(InputEvent::Type::PointerMove, {900, 300});
    EXPECT_EQ(got, (std::vector<std::string>{"enter", "exit"}));

    Counter c(ok);
    ok.SetInteractable(false);
    // The tint changes within the call, with no frame in between.
    EXPECT_EQ(image.Tint(), colors.disabled);
    Tap({300, 300});
    EXPECT_EQ(c.clicks, 0);
}

TEST_F(EventTest, AnyHandlerHearsThePointerAndTouchesStopHovering) {
    Node& card = canvas.CreateChild("Card");
    card.Rect().Place({0, 0}, {100, 140}, {100, 100});
    card.AddComponent<Image>();
    auto& tap = card.AddComponent<Tappable>();

    // A press anywhere, even on nothing, counts for the frame that handles it.
    EXPECT_FALSE(events.PointerPressedThisFrame());
    // Built and dispatched by hand, because Send would also step the world, and after that step
    // the flag is already down again.
    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    down.position = {900, 600};
    world.Dispatch(down);
    EXPECT_TRUE(events.PointerPressedThisFrame());
    world.Step(1 / 60.0f);
    EXPECT_FALSE(events.PointerPressedThisFrame());
    Send(InputEvent::Type::PointerUp, {900, 600});

    Send(InputEvent::Type::PointerDown, {150, 150}, 1);  // a finger
    Send(InputEvent::Type::PointerUp, {150, 150}, 1);
    // A finger does not hover before it touches or after it lifts, so enter arrives with the press
    // and exit follows the click.
    EXPECT_EQ(tap.got, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

TEST_F(EventTest, KeyboardMovesTheSelectionAndPresses) {
    //   [left] [middle] [right]
    //          [below]
    Button& left = MakeButton("Left", {200, 400});
    Button& middle = MakeButton("Middle", {400, 400});
    Button& right = MakeButton("Right", {600, 400});
    // Set slightly to the right of the middle button, so Down has to accept a neighbour that is
    // not exactly below.
    Button& below = MakeButton("Below", {420, 250});
    Counter c(middle);

    // With nothing selected, Tab takes the first button.
    Key(Key::Tab);
    EXPECT_EQ(events.Selected(), &left);
    EXPECT_TRUE(left.IsSelected());
    Key(Key::Tab);
    EXPECT_EQ(events.Selected(), &middle);
    EXPECT_FALSE(left.IsSelected());
    Key(Key::Tab, true);
    EXPECT_EQ(events.Selected(), &left);
    Key(Key::Right);
    EXPECT_EQ(events.Selected(), &middle);  // the nearest, not the farthest
    Key(Key::Down);
    EXPECT_EQ(events.Selected(), &below);
    Key(Key::Down);
    EXPECT_EQ(events.Selected(), &below);  // nothing further down: stays
    Key(Key::Up);
    EXPECT_EQ(events.Selected(), &middle);
    Key(Key::Enter);
    Key(Key::Space);
    EXPECT_EQ(c.clicks, 2);

    // Non-interactable buttons are skipped; Tab wraps around.
    right.SetInteractable(false);
    // Tab follows the order in which the buttons were created, while the arrow keys go by
    // position. From middle it passes over the disabled right button to below, and from there back
    // to left.
    Key(Key::Tab);
    EXPECT_EQ(events.Selected(), &below);
    Key(Key::Tab);
    EXPECT_EQ(events.Selected(), &left);

    // A selected button that goes away leaves no dangling selection.
    left.GetNode().Destroy();
    world.Step(1 / 60.0f);
    EXPECT_EQ(events.Selected(), nullptr);
    Key(Key::Enter);  // harmless
    // The search starts afresh: left is gone, so middle is now the first button that can be
    // selected.
    Key(Key::Tab);
    EXPECT_EQ(events.Selected(), &middle);
}

TEST_F(EventTest, TheLastEnabledSystemHandlesInput) {
    EXPECT_EQ(EventSystem::Of(world), &events);
    EventSystem& second = world.PersistentRoot().CreateChild("Events2").AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::Of(world), &second);
    events.SetEnabled(false);  // the first one does not uninstall the second
    EXPECT_EQ(EventSystem::Of(world), &second);
    // With both systems disabled there is none left to find, so Of returns null.
    second.SetEnabled(false);
    EXPECT_EQ(EventSystem::Of(world), nullptr);
    Tap({10, 10});  // no handler: nothing breaks

    // The back key reaches the world's signal whoever handles input.
    int backs = 0;
    world.BackPressed.Connect([&] { ++backs; });
    Key(Key::Back);
    EXPECT_EQ(backs, 1);
}

}  // namespace
}  // namespace torvane
