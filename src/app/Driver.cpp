/*
 * Plays the game from a text script and reports what is on the screen as JSON. Run feeds lines to
 * Execute, which finds the command in a table and calls its handler; the handlers act by running
 * fixed-length frames on a DriveSurface, with or without input events. Answers go to the output
 * stream, and failures come back as an error text that Run prints with the line number before it
 * stops. Elements is the shared view of the buttons: tapping, dumping and settling all rest on it.
 * Script coordinates start at the top left with y downwards while the world's y points up, so
 * points and boxes are flipped on the way in and out. Run does not call Begin, which brings the
 * first screen up.
 */
#include "app/Driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

#include <fmt/format.h>

#include "app/CommandLine.h"
#include "engine/scene/Button.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "fx/Fader.h"
#include "fx/ScreenFader.h"
#include "game/FlipCard.h"
#include "game/GameArbiter.h"
#include "game/GameControl.h"
#include "game/Pile.h"
#include "menu/MainMenu.h"
#include "platform/Platform.h"
#include "progress/CurrencyManager.h"
#include "scene/GameManager.h"
#include "scene/OddsAssist.h"
#include "scene/TooltipWindow.h"

namespace torvane {

// --- the null backend ---

void HeadlessSurface::Frame(World& world, float delta, std::span<const InputEvent> input, bool) {
    // The clock moves first, then the input is delivered, then the world updates, so the update of
    // this frame already sees what the input changed. Nothing is drawn, which is why the last
    // parameter goes unused.
    world.Advance(delta);
    for (const InputEvent& e : input) world.Dispatch(e);
    world.Update();
    world.EndFrame();
}

// There is no real window that could refuse a size, so this always succeeds and leaves the error
// text alone.
bool HeadlessSurface::Resize(World& world, int width, int height, std::string&) {
    world.SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    return true;
}

bool HeadlessSurface::Shot(World&, const std::filesystem::path&, std::string& error) {
    error = "there is no window to take a picture of under --headless";
    return false;
}

namespace {

// The '\r' at the end is dropped so that scripts with Windows line endings work. The result is a
// view into the caller's text and lives only as long as that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Trimming at the top of each round swallows runs of blanks, so "10   20" gives two words and none
// of them is empty. The words are views into the line passed in.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    while (!(s = Trim(s)).empty()) {
        const auto end = s.find_first_of(" \t");
        out.push_back(s.substr(0, end));
        // The last word has no blank after it. Without this exit, remove_prefix would be called
        // with npos, which is undefined.
        if (end == std::string_view::npos) break;
        s.remove_prefix(end);
    }
    return out;
}

// The whole text must be a number: "1.5" and "1e3" pass, "1.5s" and "+1" do not. from_chars also
// reads "inf" and "nan", and the isfinite test keeps those out of the range checks and frame
// counts that follow.
std::optional<float> ParseNumber(std::string_view s) {
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Shift tells "Shift+Tab" from "Tab", which share one key code. Names are compared exactly,
// including case and blanks.
struct KeyName {
    std::string_view Name;
    Key Code;
    bool Shift = false;
};
// SDL's names for the keys the game listens to.
constexpr KeyName kKeys[] = {
    {"Escape", Key::Back}, {"AC Back", Key::Back}, {"Return", Key::Enter}, {"Keypad Enter", Key::Enter},
    {"Space", Key::Space}, {"Tab", Key::Tab},      {"Shift+Tab", Key::Tab, true},
    {"Left", Key::Left},   {"Right", Key::Right},  {"Up", Key::Up},
    {"Down", Key::Down},   {"F12", Key::F12},
};

std::string KeyNames() {
    std::string out;
    for (const auto& k : kKeys) out += (out.empty() ? "" : ", ") + std::string(k.Name);
    return out;
}

// The effective opacity of the button as drawn: its own graphic, or the
// first graphic below it when it has none.
float DrawnAlpha(const Button& button) {
    // When the target graphic exists but is switched off, the search goes on below the button
    // instead of giving up.
    if (const Graphic* g = button.TargetGraphic(); g && g->IsActiveAndEnabled()) return g->DrawColor().a;
    for (const Graphic* g : button.GetNode().GetComponentsInChildren<Graphic>())
        if (g->IsActiveAndEnabled()) return g->DrawColor().a;
    // With no graphic showing the button counts as fully transparent, and Elements then leaves it
    // out.
    return 0;
}

// The first shown label of a button, not looking into buttons inside it.
const Label* OwnLabel(const Node& node) {
    if (!node.ActiveSelf()) return nullptr;
    if (const Label* l = node.GetComponent<Label>(); l && l->Enabled()) return l;
    for (const auto& child : node.Children()) {
        // The label of a nested button belongs to that button. Without this skip, a panel that is
        // itself a button would answer to the text of a button inside it.
        if (child->GetComponent<Button>()) continue;
        if (const Label* l = OwnLabel(*child)) return l;
    }
    return nullptr;
}

// A node that is off hides its whole subtree, so the walk stops there. A disabled button is left
// out, but its children are still visited. Whether a button can be pressed is not asked here; that
// is Interactable, which Elements records.
void CollectButtons(const Node& node, std::vector<Button*>& out) {
    if (!node.ActiveSelf()) return;
    if (Button* b = node.GetComponent<Button>(); b && b->IsActiveAndEnabled()) out.push_back(b);
    for (const auto& child : node.Children()) CollectButtons(*child, out);
}

void CollectPanels(const Node& node, std::vector<std::string>& out) {
    if (!node.ActiveSelf()) return;
    if (node.Tag() == Driver::kPanelTag) out.push_back(node.Name());
    for (const auto& child : node.Children()) CollectPanels(*child, out);
}

// Every fader on a shown element, in draw order: its alpha, the alpha it
// settles at when shown, whether a fade or a tint runs. The screen fader's
// shown alpha is 0 (it covers the screen at 1).
void CollectFades(const Node& node, nlohmann::json& out) {
    if (!node.ActiveSelf()) return;
    // Three decimals, so 0.33333 becomes 0.333. This keeps float noise out of the dump and so out
    // of the text that Settle compares.
    const auto round = [](float a) { return std::round(a * 1000) / 1000; };
    // A fader whose alpha is below 0 is not listed.
    if (const Fader* f = node.GetComponent<Fader>(); f && f->Enabled() && f->Alpha() >= 0)
        out.push_back({{"name", node.Name()},
                       {"alpha", round(f->Alpha())},
                       {"full", round(f->MaxEndAlpha)},
                       {"fading", f->Fading()},
                       {"tinting", f->isColorFading()}});
    if (const ScreenFader* f = node.GetComponent<ScreenFader>(); f && f->Enabled())
        out.push_back({{"name", node.Name()},
                       {"alpha", round(f->Color().a)},
                       {"full", 0},
                       {"fading", f->Fading()},
                       {"tinting", false}});
    for (const auto& child : node.Children()) CollectFades(*child, out);
}

// Looks at fades only, not at tints, so a tint that runs forever does not keep Busy true. It stops
// at the first hit and skips hidden subtrees as the collectors do.
bool AnyFading(const Node& node) {
    if (!node.ActiveSelf()) return false;
    if (const Fader* f = node.GetComponent<Fader>(); f && f->Enabled() && f->Fading()) return true;
    if (const ScreenFader* f = node.GetComponent<ScreenFader>(); f && f->Enabled() && f->Fading()) return true;
    for (const auto& child : node.Children())
        if (AnyFading(*child)) return true;
    return false;
}

// The member names of the achievements the platform holds, or null without one.
nlohmann::json UnlockedAchievements() {
    const Platform* p = Platform::Instance();
    if (!p) return nullptr;
    nlohmann::json out = nlohmann::json::array();
    for (const auto& a : p->Achievements())
        if (a.m_bAchieved) out.push_back(Platform::AchievementName(a.m_eAchievementID));
    return out;
}

// Both arguments are evaluated before the call, so a false flag does not protect the second one.
// That is why callers repeat the null test in a conditional of their own, as in "menu ? ... :
// \"\"".
nlohmann::json OrNull(bool has, auto value) { return has ? nlohmann::json(value) : nlohmann::json(nullptr); }

}  // namespace

// --- the commands, in one table ---

struct DriverCommands {
    using Args = std::vector<std::string_view>;
    // One row of the command table. Run is a plain function pointer, so a handler cannot capture
    // anything; it gets the driver, the split words and the unsplit rest. It returns false after
    // filling in the error.
    struct Entry {
        std::string_view Name;
        std::string_view Usage;
        // Words after the name: exactly this many, or -1 for the rest of the line as one.
        int Words;
        bool (*Run)(Driver&, const Args&, std::string_view rest, std::string& error);
    };

    // Finds the one button meant by an exact, case-sensitive match on its name or text, and
    // refuses to guess. No match, only disabled matches and several enabled matches each get a
    // message of their own. Press does the actual work.
    static bool Tap(Driver& d, bool byName, std::string_view wanted, std::string& error) {
        const char* what = byName ? "named" : "reading";
        std::vector<Driver::Element> matches;
        for (auto& e : d.Elements())
            if ((byName ? e.Name : e.Text) == wanted) matches.push_back(std::move(e));
        if (matches.empty()) {
            error = fmt::format("no visible button {} '{}'", what, wanted);
            return false;
        }
        // Disabled matches are dropped only after the first test, so that "not there" and "not
        // enabled" stay different errors. With one enabled and one disabled "OK", the enabled one
        // is pressed; with two enabled ones the names are listed to choose from.
        std::erase_if(matches, [](const Driver::Element& e) { return !e.Enabled; });
        if (matches.empty()) {
            error = fmt::format("the button {} '{}' is not enabled", what, wanted);
            return false;
        }
        if (matches.size() > 1) {
            std::string names;
            for (const auto& m : matches) names += (names.empty() ? "" : ", ") + m.Name;
            error = fmt::format("{} buttons {} '{}' ({}); tap-name one of them", matches.size(), what, wanted, names);
            return false;
        }
        return d.Press(matches.front(), error);
    }

    static bool Click(Driver& d, const Args& a, std::string_view, std::string& error) {
        const auto x = ParseNumber(a[0]), y = ParseNumber(a[1]);
        const Vec2 screen = d.world_.ScreenSize();
        // The far edges are outside: in a 1280x720 window x may reach just below 1280 and y just
        // below 720.
        if (!x || !y || *x < 0 || *y < 0 || *x >= screen.x || *y >= screen.y) {
            error = fmt::format("click: '{} {}' is not a point inside the {}x{} window", a[0], a[1],
                                static_cast<int>(screen.x), static_cast<int>(screen.y));
            return false;
        }
        // Flips y for the world: in a window 720 high, a script y of 100 becomes 620.
        const Vec2 p{*x, screen.y - *y};
        // The move comes first so that the pointer is already at the point when the press arrives.
        // All three events go into a single frame.
        const InputEvent events[] = {{InputEvent::Type::PointerMove, p},
                                     {InputEvent::Type::PointerDown, p},
                                     {InputEvent::Type::PointerUp, p}};
        d.Input(events);
        return true;
    }

    // Press at the first point, move in steps over a few frames, release at
    // the second: what a press that slips off its button does.
    static bool Drag(Driver& d, const Args& a, std::string_view, std::string& error) {
        const Vec2 screen = d.world_.ScreenSize();
        std::optional<float> v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = ParseNumber(a[i]);
            // Even positions are x values checked against the width, odd ones are y values checked
            // against the height. All four are checked before the first event is sent, so a bad
            // line presses nothing.
            const float limit = i % 2 ? screen.y : screen.x;
            if (!v[i] || *v[i] < 0 || *v[i] >= limit) {
                error = fmt::format("drag: '{} {} {} {}' are not two points inside the {}x{} window", a[0], a[1], a[2],
                                    a[3], static_cast<int>(screen.x), static_cast<int>(screen.y));
                return false;
            }
        }
        const Vec2 from{*v[0], screen.y - *v[1]}, to{*v[2], screen.y - *v[3]};
        // The press gets a frame of its own, ahead of the moves, so the game handles the pointer
        // going down before it travels.
        const InputEvent down[] = {{InputEvent::Type::PointerMove, from}, {InputEvent::Type::PointerDown, from}};
        d.Input(down);
        constexpr int kMoves = 6;
        // Starts at 1 because the pointer is already at the start: t runs 1/6, 2/6 up to 1, which
        // is the end point. With the press and the release the drag takes eight frames.
        for (int i = 1; i <= kMoves; ++i) {
            const float t = static_cast<float>(i) / kMoves;
            const InputEvent move[] = {{InputEvent::Type::PointerMove, from + (to - from) * t}};
            d.Input(move);
        }
        const InputEvent up[] = {{InputEvent::Type::PointerUp, to}};
        d.Input(up);
        return true;
    }

    // The pointer moves there and stays (what it rests on may show a tooltip).
    static bool Hover(Driver& d, const Args& a, std::string_view, std::string& error) {
        const auto x = ParseNumber(a[0]), y = ParseNumber(a[1]);
        const Vec2 screen = d.world_.ScreenSize();
        if (!x || !y || *x < 0 || *y < 0 || *x >= screen.x || *y >= screen.y) {
            error = fmt::format("hover: '{} {}' is not a point inside the {}x{} window", a[0], a[1],
                                static_cast<int>(screen.x), static_cast<int>(screen.y));
            return false;
        }
        // No press and no release follow, so the pointer is left where it is for the next
        // commands.
        const InputEvent events[] = {{InputEvent::Type::PointerMove, Vec2{*x, screen.y - *y}}};
        d.Input(events);
        // The popup settles its place a frame after it opens.
        d.Advance(2 * Driver::kStep);
        return true;
    }

    // The table passes the rest of the line as the single word a[0], so that names with a blank
    // such as "Keypad Enter" arrive whole.
    static bool PressKey(Driver& d, const Args& a, std::string_view, std::string& error) {
        for (const auto& k : kKeys) {
            if (k.Name != a[0]) continue;
            InputEvent down;
            down.type = InputEvent::Type::KeyDown;
            down.key = k.Code;
            down.shift = k.Shift;
            // Copied from the press so that the release carries the same key and shift state. Both
            // are sent in one frame.
            InputEvent up = down;
            up.type = InputEvent::Type::KeyUp;
            const InputEvent events[] = {down, up};
            d.Input(events);
            return true;
        }
        error = fmt::format("key: '{}' is not a key the game knows ({})", a[0], KeyNames());
        return false;
    }

    static bool Resize(Driver& d, const Args& a, std::string_view, std::string& error) {
        // The same parser as for --window, so both take the same format and limits.
        const auto size = ParseWindowSize(a[0]);
        if (!size) {
            error = fmt::format("resize: '{}' is not a size WIDTHxHEIGHT from {}x{} to {}x{}", a[0], kMinWindowWidth,
                                kMinWindowHeight, kMaxWindowSide, kMaxWindowSide);
            return false;
        }
        if (!d.surface_.Resize(d.world_, size->Width, size->Height, error)) {
            error = "resize: " + error;
            return false;
        }
        // Runs a frame at the new size, so the next command does not work on a world that has not
        // been updated since the change.
        d.Advance(Driver::kStep);
        return true;
    }

    static bool Wait(Driver& d, const Args& a, std::string_view, std::string& error) {
        const auto seconds = ParseNumber(a[0]);
        // The upper limit also bounds the number of frames Advance has to run. 0 is allowed and
        // still runs one frame.
        if (!seconds || *seconds < 0 || *seconds > 3600) {
            error = fmt::format("wait: '{}' is not a number of seconds from 0 to 3600", a[0]);
            return false;
        }
        d.Advance(*seconds);
        return true;
    }

    // Runs frames until the screen has looked the same for kSettleQuiet of game time, or until
    // kSettleLimit is used up. Reaching the limit is not a failure: it writes a warning to the
    // error stream and the script goes on.
    static bool Settle(Driver& d, const Args&, std::string_view, std::string&) {
        float quiet = 0, spent = 0;
        std::string last = d.Fingerprint();
        int frames = 0;
        while (spent < Driver::kSettleLimit) {
            // With nothing busy and no wake-up time set there is nothing to wait for, so a still
            // screen can return without running a single frame. This test is made before each
            // frame, not just at the samples.
            if (!d.Busy() && !d.world_.SecondsUntilWake()) return true;  // nothing runs at all
            d.surface_.Frame(d.world_, Driver::kStep, {}, false);
            spent += Driver::kStep;
            // The fingerprint is a whole dump; looking every few frames keeps a
            // settle cheap (under the sanitizers it cost more than the frames).
            if (++frames % Driver::kSettleSampleFrames != 0) continue;
            std::string now = d.Fingerprint();
            // Each sample that matches the one before adds the time between samples. A difference,
            // or anything busy, puts the count back to 0, so the quiet time has to be unbroken.
            quiet = (now == last && !d.Busy()) ? quiet + Driver::kSettleSampleFrames * Driver::kStep : 0;
            last = std::move(now);
            if (quiet >= Driver::kSettleQuiet) break;
        }
        // One closing frame with the last-frame flag set, since the frames in the loop were run
        // without it.
        d.surface_.Frame(d.world_, Driver::kStep, {}, true);
        if (quiet < Driver::kSettleQuiet)
            d.err_ << fmt::format("drive: settle: still moving after {:g} s of game time; going on\n",
                                  Driver::kSettleLimit)
                   << std::flush;
        return true;
    }

    static bool Dump(Driver& d, const Args&, std::string_view, std::string&) {
        // One line of JSON, flushed at once, so a program reading the output through a pipe gets
        // its answer before the next command runs.
        d.out_ << d.Dump().dump() << '\n' << std::flush;
        return true;
    }

    static bool Shot(Driver& d, const Args&, std::string_view rest, std::string& error) {
        const std::filesystem::path file{std::string(rest)};
        std::error_code ec;
        const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        // The comparison is exact, so "a.PNG" is refused. The name is the rest of the line and may
        // contain blanks.
        if (file.extension() != ".png") {
            error = fmt::format("shot: '{}' is not a .png file name", rest);
            return false;
        }
        // Tested up front so that a missing folder gets a clear message of its own instead of
        // whatever the surface reports.
        if (!std::filesystem::is_directory(folder, ec)) {
            error = fmt::format("shot: folder '{}' does not exist", folder.string());
            return false;
        }
        if (!d.surface_.Shot(d.world_, file, error)) {
            error = "shot: " + error;
            return false;
        }
        return true;
    }

    // What the screen reads: every shown label with its text, for figures
    // that are not on a button (a score, a coin count).
    static void CollectTexts(const Node& node, const Vec2& screen, nlohmann::json& out) {
        if (!node.ActiveSelf()) return;
        // Labels under 5 percent opacity count as invisible, the same limit Elements uses for
        // buttons.
        if (const Label* l = node.GetComponent<Label>(); l && l->IsActiveAndEnabled() && l->DrawColor().a >= 0.05f) {
            const auto corners = node.Rect().WorldCorners();
            // Builds the upright box around the corners, so it also holds for a rotated or
            // mirrored label, where the first corner need not be the lowest.
            Vec2 lo = corners[0], hi = corners[0];
            for (const Vec2& c : corners) {
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
            }
            std::string text = l->PlainText();
            // A label partly on the screen is kept, one wholly outside is dropped. The box is
            // flipped to script coordinates: with a height of 720, a label from y 600 to 640 gets
            // top 80 and height 40.
            if (!text.empty() && hi.x > 0 && hi.y > 0 && lo.x < screen.x && lo.y < screen.y)
                out.push_back({{"name", node.Name()},
                               {"text", std::move(text)},
                               {"rect",
                                {static_cast<int>(std::round(lo.x)), static_cast<int>(std::round(screen.y - hi.y)),
                                 static_cast<int>(std::round(hi.x - lo.x)), static_cast<int>(std::round(hi.y - lo.y))}}});
        }
        for (const auto& child : node.Children()) CollectTexts(*child, screen, out);
    }

    static bool Texts(Driver& d, const Args&, std::string_view, std::string&) {
        // Starts as an array so that a screen without labels prints [] and not null.
        nlohmann::json out = nlohmann::json::array();
        CollectTexts(d.world_.SceneRoot(), d.world_.ScreenSize(), out);
        CollectTexts(d.world_.PersistentRoot(), d.world_.ScreenSize(), out);
        d.out_ << out.dump() << '\n' << std::flush;
        return true;
    }

    // Execute searches this table and also builds its list of known commands from it, in this
    // order, so a new row is all a command needs to be found. -1 suits arguments that may hold
    // blanks, such as button texts and file names; those still must not be empty.
    static constexpr Entry kTable[] = {
        {"tap", "tap TEXT", -1,
         [](Driver& d, const Args&, std::string_view rest, std::string& e) { return Tap(d, false, rest, e); }},
        {"tap-name", "tap-name NAME", -1,
         [](Driver& d, const Args&, std::string_view rest, std::string& e) { return Tap(d, true, rest, e); }},
        {"click", "click X Y", 2, Click},
        {"hover", "hover X Y", 2, Hover},
        {"drag", "drag X1 Y1 X2 Y2", 4, Drag},
        {"key", "key NAME", -1,
         [](Driver& d, const Args&, std::string_view rest, std::string& e) { return PressKey(d, {rest}, rest, e); }},
        {"resize", "resize WxH", 1, Resize},
        {"wait", "wait SECONDS", 1, Wait},
        {"settle", "settle", 0, Settle},
        {"dump", "dump", 0, Dump},
        {"texts", "texts", 0, Texts},
        {"shot", "shot FILE.png", -1, Shot},
        {"quit", "quit", 0,
         [](Driver& d, const Args&, std::string_view, std::string&) {
             // Returns true so that Run sees no error. Run tests stopped_ before it reads another
             // line.
             d.Stop();
             return true;
         }},
    };
};

// --- the driver ---

Driver::Driver(World& world, DriveSurface& surface, std::ostream& out, std::ostream& err)
    : world_(world), surface_(surface), out_(out), err_(err) {}

// Runs one script line. Blank lines and lines starting with '#' succeed without doing anything.
// Otherwise "tap  New Game" splits into the name "tap" and the rest "New Game", with the blanks
// between them gone.
bool Driver::Execute(std::string_view line, std::string& error) {
    line = Trim(line);
    if (line.empty() || line.front() == '#') return true;
    const auto space = line.find_first_of(" \t");
    const std::string_view name = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
    for (const auto& c : DriverCommands::kTable) {
        if (c.Name != name) continue;
        const auto words = Words(rest);
        // The count must match exactly, so "click 10" and "settle now" are both refused with the
        // usage text before the handler runs. Handlers can therefore index their words without
        // checking how many there are.
        const bool fits = c.Words < 0 ? !rest.empty() : static_cast<int>(words.size()) == c.Words;
        if (!fits) {
            error = fmt::format("'{}' takes: {}", name, c.Usage);
            return false;
        }
        return c.Run(*this, words, rest, error);
    }
    std::string known;
    for (const auto& c : DriverCommands::kTable) known += (known.empty() ? "" : ", ") + std::string(c.Name);
    error = fmt::format("unknown command '{}' (commands: {})", name, known);
    return false;
}

// Returns the exit status: 1 at the first line that fails, leaving the rest of the script unread,
// and 0 at the end of the script or after a quit.
int Driver::Run(std::istream& script) {
    std::string line;
    int number = 0;
    while (!stopped_ && std::getline(script, line)) {
        // Counts blank and comment lines as well, so the number in an error matches the line in an
        // editor.
        ++number;
        std::string error;
        if (!Execute(line, error)) {
            err_ << "drive: line " << number << ": " << error << '\n' << std::flush;
            return 1;
        }
    }
    return 0;
}

void Driver::Begin() {
    SceneManager* scenes = world_.GetServices().scenes;
    // Starts as true so that at least one frame runs. Each round clears the flag and the signal
    // sets it again when a scene is loaded, which earns one more frame for that scene to start in.
    // The loop ends after a frame that loaded nothing with nothing pending, or after ten frames.
    bool loaded = true;
    const int connection = scenes ? scenes->SceneLoaded.Connect([&loaded](int) { loaded = true; }) : 0;
    // A scene installed at the end of a frame starts in the next one.
    for (int i = 0; i < 10 && (loaded || (scenes && scenes->HasPending())); ++i) {
        loaded = false;
        surface_.Frame(world_, kStep, {}, true);
    }
    // The handler holds a reference to the local flag, so it must be removed before this function
    // returns; a later scene load would otherwise write to a dead variable.
    if (scenes) scenes->SceneLoaded.Disconnect(connection);
    // And through the first screen's change, so its buttons are there.
    for (float spent = 0; Busy() && spent < 5; spent += kStep) surface_.Frame(world_, kStep, {}, false);
    // The loop above runs its frames without the last-frame flag, so one more with it ends the
    // start-up.
    surface_.Frame(world_, kStep, {}, true);
}

void Driver::Advance(float seconds) {
    // Rounds to the nearest whole frame with a minimum of one: 2.4 steps run 2 frames, 2.6 run 3,
    // and 0 runs 1.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / kStep)));
    // Only the final frame is flagged as the last.
    for (int i = 0; i < frames; ++i) surface_.Frame(world_, kStep, {}, i + 1 == frames);
}

// All the events given are delivered within one frame. A gesture that has to span frames, such as
// a drag, calls this once for each frame.
void Driver::Input(std::span<const InputEvent> input) { surface_.Frame(world_, kStep, input, true); }

bool Driver::Press(const Element& element, std::string& error) {
    const Vec2 screen = world_.ScreenSize();
    // The box is in script coordinates, so its centre is flipped back: x 100, y 80, width 200,
    // height 40 in a window 720 high gives the world point 200, 620.
    const Vec2 centre{element.Box.x + element.Box.w * 0.5f, screen.y - (element.Box.y + element.Box.h * 0.5f)};
    const EventSystem* events = EventSystem::Of(world_);
    if (!events) {
        error = "the screen takes no input right now";
        return false;
    }
    // Events go to whatever is on top at that point, so a press on a covered button would reach
    // something else. Asking first turns that into an error that names the cover.
    if (events->HandlerAt(centre) != element.Target) {
        const Graphic* top = events->Raycast(centre);
        error = fmt::format("'{}' is covered by '{}' at its centre", element.Name,
                            top ? top->GetNode().Name() : std::string("nothing"));
        return false;
    }
    const InputEvent press[] = {{InputEvent::Type::PointerMove, centre},
                                {InputEvent::Type::PointerDown, centre},
                                {InputEvent::Type::PointerUp, centre}};
    Input(press);
    return true;
}

// Lists the buttons a player could see, scene before persistent nodes, including those that cannot
// be pressed. Box is in script coordinates. Target is a plain pointer into the world, so an
// element should be used before more frames run; Tap does so at once.
std::vector<Driver::Element> Driver::Elements() const {
    std::vector<Button*> buttons;
    CollectButtons(world_.SceneRoot(), buttons);
    CollectButtons(world_.PersistentRoot(), buttons);
    const Vec2 screen = world_.ScreenSize();
    const EventSystem* events = EventSystem::Of(world_);
    std::vector<Element> out;
    for (Button* b : buttons) {
        // A button faded below 5 percent is treated as absent, so a script cannot tap it before it
        // appears.
        if (DrawnAlpha(*b) < 0.05f) continue;
        const auto corners = b->GetNode().Rect().WorldCorners();
        Vec2 lo = corners[0], hi = corners[0];
        for (const Vec2& c : corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
        // Leaves out buttons wholly outside the screen and those squeezed to less than one unit in
        // either direction. A button partly on the screen stays in.
        if (hi.x <= 0 || hi.y <= 0 || lo.x >= screen.x || lo.y >= screen.y || hi.x - lo.x < 1 || hi.y - lo.y < 1)
            continue;
        Element e;
        e.Name = b->GetNode().Name();
        // Without a label of its own the text stays empty; such a button can still be reached by
        // tap-name.
        if (const Label* label = OwnLabel(b->GetNode())) e.Text = label->PlainText();
        e.Box = {std::round(lo.x), std::round(screen.y - hi.y), std::round(hi.x - lo.x), std::round(hi.y - lo.y)};
        e.Enabled = b->Interactable();
        e.Focused = events && events->Selected() == b;
        e.Target = b;
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<std::string> Driver::Panels() const {
    std::vector<std::string> out;
    CollectPanels(world_.SceneRoot(), out);
    CollectPanels(world_.PersistentRoot(), out);
    return out;
}

// Describes the whole state as one object. The keys are the same on every screen: a value whose
// source does not exist right now is null, so a reader can tell "no board" from "0 points".
nlohmann::json Driver::Dump() const {
    using nlohmann::json;
    json j = json::object();
    const SceneManager* scenes = world_.GetServices().scenes;
    j["scene"] = scenes && scenes->ActiveSceneIndex() >= 0 ? json(scenes->SceneName(scenes->ActiveSceneIndex()))
                                                           : json(nullptr);
    const MainMenu* menu = MainMenu::Instance();
    j["menuState"] = OrNull(menu != nullptr, menu ? MainMenu::MenuStateName(menu->GetMenuState()) : "");
    const GameManager* gm = GameManager::Instance();
    j["gameState"] = OrNull(gm != nullptr, gm ? std::string(GameStateName(gm->State())) : "");
    const GameControl* gc = GameControl::Instance();
    j["mode"] = OrNull(gc != nullptr, gc ? GameControl::GameModeName(gc->Mode) : "");
    const CurrencyManager* cm = CurrencyManager::Instance();
    j["coins"] = OrNull(cm != nullptr, cm ? cm->Coins : 0);
    // Without a game manager there is no board either, so every board value below tests just this
    // one pointer.
    const GameArbiter* board = gm ? gm->GameBoard : nullptr;
    j["points"] = OrNull(board != nullptr, board ? board->Points : 0);
    j["chain"] = OrNull(board != nullptr, board ? board->Chain : 0);
    j["deal"] = OrNull(board != nullptr, board ? board->DealNumber : 0u);
    json hand = json::array(), piles = json::array();
    // Empty slots in the hand are skipped here, whereas "places" keeps them as null. A missing
    // pile counts as 0, so positions in the list still match the board's piles.
    if (board) {
        if (board->Hand)
            for (const FlipCard* card : board->Hand->Cards)
                if (card) hand.push_back(card->Number);
        for (const Pile* pile : board->Piles) piles.push_back(pile ? pile->GetCount() : 0);
    }
    j["hand"] = board ? hand : json(nullptr);
    j["piles"] = board ? piles : json(nullptr);
    json odds(nullptr);
    // Stays null unless odds are being shown. Within the list, an entry without a value becomes
    // null so that the others keep their positions.
    if (const OddsAssist* assist = OddsAssist::Instance(); assist && !assist->Shown().empty()) {
        odds = json::array();
        for (const auto& chance : assist->Shown()) odds.push_back(chance ? json(*chance) : json(nullptr));
    }
    j["odds"] = std::move(odds);
    // With these every card can be accounted for: hand + piles + discard + deck = deckSize.
    j["discard"] = OrNull(board != nullptr && board->Discard, board && board->Discard ? board->Discard->GetCount() : 0);
    j["deck"] = OrNull(board != nullptr, board ? board->CardsLeftInDeck() : 0);
    j["deckSize"] = OrNull(board != nullptr, board ? board->DeckSize() : 0);
    // The same by name, so a card in two places (or in none) shows.
    json places(nullptr);
    if (board) {
        const auto names = [](auto first, auto last) {
            json out = json::array();
            for (; first != last; ++first) out.push_back(*first ? json((*first)->GetNode().Name()) : json(nullptr));
            return out;
        };
        const auto pileNames = [&](const Pile* pile) {
            return pile ? names(pile->Cards.begin(), pile->Cards.end()) : json::array();
        };
        json boardPiles = json::array();
        for (const Pile* pile : board->Piles) boardPiles.push_back(pileNames(pile));
        // Cards before this index have been dealt and the deck is what follows: with DealIndex 5
        // the names start at the sixth card. The clamp keeps the start from going below 0 or past
        // the deck size.
        const auto dealt = std::clamp(board->DealIndex, 0, board->DeckSize());
        places = {{"hand", pileNames(board->Hand)},
                  {"piles", std::move(boardPiles)},
                  {"discard", pileNames(board->Discard)},
                  {"deck", names(board->Cards.begin() + dealt, board->Cards.end())}};
    }
    j["places"] = std::move(places);
    j["tutorialStage"] = OrNull(gm != nullptr, gm ? gm->TutorialStage : 0);
    const Localization* loc = world_.GetServices().localization;
    j["language"] = OrNull(loc != nullptr, loc ? loc->CurrentLanguage() : "");
    j["panels"] = Panels();
    json fades = json::array();
    CollectFades(world_.SceneRoot(), fades);
    CollectFades(world_.PersistentRoot(), fades);
    j["fades"] = std::move(fades);
    const std::string* tooltip = TooltipWindow::Shown();
    j["tooltip"] = tooltip ? json(*tooltip) : json(nullptr);
    j["achievements"] = UnlockedAchievements();
    const Vec2 screen = world_.ScreenSize();
    j["window"] = {static_cast<int>(screen.x), static_cast<int>(screen.y)};
    json elements = json::array();
    for (const Element& e : Elements())
        elements.push_back({{"name", e.Name},
                            {"text", e.Text},
                            {"rect", {static_cast<int>(e.Box.x), static_cast<int>(e.Box.y), static_cast<int>(e.Box.w),
                                      static_cast<int>(e.Box.h)}},
                            {"enabled", e.Enabled},
                            {"focused", e.Focused}});
    j["elements"] = std::move(elements);
    return j;
}

// What a player would see change: screens, states, texts and fades, but not
// the gentle pulses that never stop.
std::string Driver::Fingerprint() const {
    nlohmann::json j = Dump();
    // Positions are dropped, so a button that only moves or swells does not count as a change.
    for (auto& e : j["elements"]) e.erase("rect");
    // An endless tint never settles; its fades still count.
    for (auto& f : j["fades"])
        if (f["tinting"] && !f["fading"]) f.erase("alpha");
    std::string out = j.dump();
    std::vector<Button*> buttons;
    CollectButtons(world_.SceneRoot(), buttons);
    CollectButtons(world_.PersistentRoot(), buttons);
    // The dump does not hold the opacity of buttons, so it is added here in steps of 0.05: 0.52
    // and 0.54 both give 10, while 0.56 gives 11. Small pulses inside a step go unnoticed. The
    // buttons come unfiltered, so nearly transparent ones count too.
    for (const Button* b : buttons) out += std::to_string(static_cast<int>(DrawnAlpha(*b) * 20));
    return out;
}

// True while something is under way that a script should wait out: a scene change, a menu
// transition, moving cards, a fade or one of the added checks. A manager that does not exist
// counts as idle. Begin and Settle both wait on it.
bool Driver::Busy() const {
    if (const SceneManager* scenes = world_.GetServices().scenes; scenes && scenes->HasPending()) return true;
    if (const MainMenu* menu = MainMenu::Instance(); menu && menu->GetMenuState() == MainMenu::MenuState::Transitioning)
        return true;
    if (const GameManager* gm = GameManager::Instance(); gm && gm->GameBoard && !gm->GameBoard->CardsDoneMoving())
        return true;
    // A fade may follow a still moment (a badge waits, then fades): it ends first.
    if (AnyFading(world_.SceneRoot()) || AnyFading(world_.PersistentRoot())) return true;
    // Extra conditions kept in a list, where one true answer is enough. They take a World they may
    // change while this method is const, hence the cast.
    for (const auto& check : BusyChecks)
        if (check(const_cast<World&>(world_))) return true;
    return false;
}

}  // namespace torvane
