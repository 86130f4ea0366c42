/*
 * Hand-built SDL events go through SdlInput::Translate, and the tests check the engine event that
 * comes back, or that none does. The builders zero an SDL_Event and fill in just the fields a case
 * needs, so no window or event queue takes part. Expected positions are drawable pixels counted up
 * from the bottom, which is why SetSizes comes before any position is checked. The finger test
 * keeps one SdlInput through all its events, because the pointer ids depend on which fingers are
 * still down.
 */
#include "engine/sdl/SdlInput.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace torvane {
namespace {

// SDL_Event is a union whose members all begin with the type, so writing e.type and then the
// e.button fields fills one and the same event.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

// SDL gives touch positions as fractions of the window from 0 to 1, with y growing downwards, so x
// and y here are not pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(SdlInput, MousePositionsBecomeWorldPixelsWithYUp) {
    SdlInput input;
    input.SetSizes({1280, 720}, {1280, 720});
    auto down = input.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->type, InputEvent::Type::PointerDown);
    // SDL counts y down from the top: 720 - 20 = 700.
    EXPECT_EQ(down->position, (Vec2{10, 700}));
    EXPECT_EQ(down->pointerId, 0);

    auto up = input.Translate(Mouse(SDL_MOUSEBUTTONUP, 0, 0));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->type, InputEvent::Type::PointerUp);
    // The top row maps to the full height, 720, not to 719.
    EXPECT_EQ(up->position, (Vec2{0, 720}));
}

TEST(SdlInput, WindowCoordinatesScaleToADenserDrawable) {
    SdlInput input;
    input.SetSizes({640, 360}, {1280, 720});
    auto e = input.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
    ASSERT_TRUE(e);
    // Each axis is scaled by 2 before the flip: 100 becomes 200, 60 becomes 120, and 720 - 120 =
    // 600.
    EXPECT_EQ(e->position, (Vec2{200, 600}));
}

// Window coordinates to the drawable's pixels at the scales displays use:
// 1:1 (X11), 2x (a Retina or HiDPI desktop), 1.5x (a fractional scale), a
// drawable stretched on one axis only, and a window not yet sized.
TEST(SdlInput, WindowPointsMapOntoTheDrawableAtItsScale) {
    struct Case {
        const char* scale;
        Vec2 window, pixels, point, world;
    };
    const Case cases[] = {
        {"1:1", {1280, 720}, {1280, 720}, {0, 0}, {0, 720}},
        {"1:1 far corner", {1280, 720}, {1280, 720}, {1280, 720}, {1280, 0}},
        {"2x", {1280, 720}, {2560, 1440}, {640, 360}, {1280, 720}},
        {"2x corner", {1280, 720}, {2560, 1440}, {1, 1}, {2, 1438}},
        {"1.5x", {1280, 720}, {1920, 1080}, {100, 200}, {150, 780}},
        {"axes apart", {1000, 500}, {2000, 500}, {250, 100}, {500, 400}},
        {"no window size yet", {0, 0}, {800, 600}, {10, 20}, {10, 580}},
    };
    // The arguments start with the point, unlike the fields of Case. In the 1.5x row, 200 becomes
    // 300 and 1080 - 300 = 780. A window size of zero must act as a scale of 1, giving 600 - 20 =
    // 580, since there is nothing to divide by.
    for (const Case& c : cases) EXPECT_EQ(SdlInput::WindowToWorld(c.point, c.window, c.pixels), c.world) << c.scale;
}

TEST(SdlInput, OnlyTheLeftButtonOfARealMouseTaps) {
    SdlInput input;
    EXPECT_FALSE(input.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)));
    // Mouse events SDL makes up from touches would double every tap.
    EXPECT_FALSE(input.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
}

TEST(SdlInput, FingersGetSmallPointerIdsThatAreReused) {
    SdlInput input;
    input.SetSizes({1000, 500}, {1000, 500});
    auto first = input.Translate(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, InputEvent::Type::PointerDown);
    // Half of 1000 is 500; a quarter of 500 is 125 from the top, so 375 from the bottom.
    EXPECT_EQ(first->position, (Vec2{500, 375}));
    // Finger ids start at 1 because 0 is the mouse's pointer.
    EXPECT_EQ(first->pointerId, 1);

    auto second = input.Translate(Finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pointerId, 2);

    auto lift = input.Translate(Finger(SDL_FINGERUP, 9001, 0.5f, 0.25f));
    ASSERT_TRUE(lift);
    EXPECT_EQ(lift->type, InputEvent::Type::PointerUp);
    EXPECT_EQ(lift->pointerId, 1);
    // A finger that was never seen landing is ignored.
    EXPECT_FALSE(input.Translate(Finger(SDL_FINGERMOTION, 9001, 0.6f, 0.25f)));
    auto third = input.Translate(Finger(SDL_FINGERDOWN, 7, 0, 0));
    ASSERT_TRUE(third);
    // Finger 42 still holds id 2, so the newcomer takes the 1 that the lifted finger freed.
    EXPECT_EQ(third->pointerId, 1);
}

TEST(SdlInput, KeysMapToTheGamesKeys) {
    const std::pair<SDL_Keycode, Key> cases[] = {
        {SDLK_ESCAPE, Key::Back}, {SDLK_AC_BACK, Key::Back}, {SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter},
        {SDLK_SPACE, Key::Space}, {SDLK_TAB, Key::Tab},      {SDLK_LEFT, Key::Left},    {SDLK_DOWN, Key::Down},
        {SDLK_F12, Key::F12},     {SDLK_a, Key::Other}};
    SdlInput input;
    for (auto [sym, key] : cases) {
        auto e = input.Translate(KeyEvent(SDL_KEYDOWN, sym));
        // A key the game has no use for, such as SDLK_a, still yields an event, with Key::Other.
        ASSERT_TRUE(e) << sym;
        EXPECT_EQ(e->type, InputEvent::Type::KeyDown);
        EXPECT_EQ(e->key, key) << sym;
    }
    auto tab = input.Translate(KeyEvent(SDL_KEYDOWN, SDLK_TAB, false, KMOD_LSHIFT));
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->shift);
}

TEST(SdlInput, HeldKeysRepeatOnlyWhenTheyMoveTheSelection) {
    SdlInput input;
    EXPECT_FALSE(input.Translate(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true)));
    EXPECT_FALSE(input.Translate(KeyEvent(SDL_KEYDOWN, SDLK_RETURN, true)));
    EXPECT_TRUE(input.Translate(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT, true)));
    EXPECT_TRUE(input.Translate(KeyEvent(SDL_KEYDOWN, SDLK_TAB, true)));
}

}  // namespace
}  // namespace torvane
