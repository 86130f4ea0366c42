#pragma once
// The script driver: plays the real game from a script of commands, one a
// line, so that tests, screenshots, benchmarks and players' own tools drive the
// same game a player sees. `torvane --drive FILE|-` runs it over the window;
// with --headless over the null backend (same scenes, nothing drawn).
//
//   tap TEXT        press the one visible, enabled button reading TEXT
//   tap-name NAME   press the one visible, enabled button of that element name
//   click X Y       pointer press and release at window pixel X, Y (top left)
//   hover X Y       the pointer moves to window pixel X, Y and stays there
//   drag X1 Y1 X2 Y2  press at one pixel, move over a few frames, release at the other
//   key NAME        a key by its SDL name: Escape, Return, Space, Tab, Up, ...
//   resize WxH      the window's (or the headless screen's) new size
//   wait SECONDS    game time in fixed steps, as fast as the machine goes
//   settle          steps until nothing moves any more (at most 30 s)
//   dump            one JSON line of the screen's state and pressable elements
//                   ("tooltip": the text of the tooltip shown, or null;
//                   "fades": every shown fader's alpha and whether it fades;
//                   "places": every card's place by element name)
//   shot FILE.png   the window as a PNG (not under --headless)
//   quit            ends the drive; also: blank lines and "# comments"
//
// Each reply (a dump line on standard output, an error on standard error) is
// flushed before the next line is read, so another program can drive the game
// through a pipe. A bad line stops the drive with "drive: line N: ..." and a
// non-zero exit; the save is never touched by the driver itself.
//
// Commands and dump fields live in one table each (Driver.cpp); a new one is
// one entry there.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/scene/Input.h"

namespace torvane {

class Button;
class Node;
class World;

// What the driver steps the game on: the window or the null backend.
class DriveSurface {
public:
    virtual ~DriveSurface() = default;
    // One frame of `delta` game seconds with `input` (world pixels) handed to
    // the world first. `present`: the frame must reach the screen (the last
    // frame of a command); other frames may skip drawing.
    virtual void Frame(World& world, float delta, std::span<const InputEvent> input, bool present) = 0;
    // New window size in pixels; false with `error` when it cannot be had.
    virtual bool Resize(World& world, int width, int height, std::string& error) = 0;
    // The window as it shows now, as a PNG.
    virtual bool Shot(World& world, const std::filesystem::path& file, std::string& error) = 0;
};

// The null backend: frames without drawing, a screen that is just a size.
class HeadlessSurface : public DriveSurface {
public:
    void Frame(World& world, float delta, std::span<const InputEvent> input, bool present) override;
    bool Resize(World& world, int width, int height, std::string& error) override;
    bool Shot(World& world, const std::filesystem::path& file, std::string& error) override;
};

class Driver {
public:
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr float kSettleLimit = 30.0f;
    // How long nothing may change before `settle` calls the screen still.
    static constexpr float kSettleQuiet = 0.5f;
    // `settle` compares the screen every this many frames.
    static constexpr int kSettleSampleFrames = 5;

    // An element a player can press, as `dump` lists it (window pixels,
    // origin top left).
    struct Element {
        std::string Name;
        std::string Text;
        Rect Box;
        bool Enabled = false;
        bool Focused = false;
        Button* Target = nullptr;
    };

    // Dump lines go to `out`, errors and notes to `err`.
    Driver(World& world, DriveSurface& surface, std::ostream& out, std::ostream& err);

    // Runs every line of `script`; 0 when it ran through (or quit), 1 after
    // the first failing line, reported as "drive: line N: ...".
    int Run(std::istream& script);
    // One line; false with `error` when it failed.
    bool Execute(std::string_view line, std::string& error);
    // Ends the drive after the current command (the game asked to quit).
    void Stop() { stopped_ = true; }
    bool Stopped() const { return stopped_; }

    // The state `dump` prints.
    nlohmann::json Dump() const;
    // Every visible button, in draw order.
    std::vector<Element> Elements() const;
    // Names of the shown panels: active elements tagged kPanelTag.
    std::vector<std::string> Panels() const;
    static constexpr const char* kPanelTag = "Panel";

    // Whether anything the driver should wait for is still running; screens
    // add their own (a menu transition, cards in flight).
    static inline std::vector<std::function<bool(World&)>> BusyChecks;

    // Steps until the first screen is up (boot hands over to the menu in its
    // first frames), so a script starts where a player does.
    void Begin();
    // Frames of kStep; the last one is presented.
    void Advance(float seconds);
    // One presented frame with this input.
    void Input(std::span<const InputEvent> input);

private:
    friend struct DriverCommands;
    bool Press(const Element& element, std::string& error);
    std::string Fingerprint() const;
    bool Busy() const;

    World& world_;
    DriveSurface& surface_;
    std::ostream& out_;
    std::ostream& err_;
    bool stopped_ = false;
};

}  // namespace torvane
