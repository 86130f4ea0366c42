#!/usr/bin/env python3
"""Random play through the script driver, with the game's invariants checked
after every step.

Presses are aimed at what the screen offers (the dump's elements): in a game
at the turn's own choices (a hand card, then a pile or the die; push or cash
in; the way on from the results), so that games really reach their end; in
the menus at the elements pressed least so far, so that every screen is
reached. Keys, drags, stray clicks, waits and resizes are mixed in. A quit
starts the game again on the same data, now and then with the save damaged
first. After every step: points and coins never negative, every card in
exactly one place, the game and menu states among the known ones; after a
settle also nothing pressable outside the window and no fade left half way.
On a menu screen it has stayed on long it presses Escape, which must leave.

A failing run writes the commands that led there as a driver script (its
"# session" lines mark each start of the game); --replay plays such a script
again with the same checks, which is how tests/e2e/regressions/ runs.

    monkey.py TORVANE [--steps N] [--seconds S] [--seed S] [--mode MODE]
                      [--scene SCREEN] [--tour STEPS] [--damaged] [--window]
                      [--keep FILE] [--json FILE]
    monkey.py TORVANE --replay FILE
"""
import argparse
import json
import os
import random
import shlex
import subprocess
import sys
import tempfile
import time

GAME_STATES = {"Initializing", "TurnStarting", "WaitingForPlayer", "Advancing", "GameOver",
               "Comparing", "Victory", "PushOrStop", "PlayingAd", "MainMenu"}
MENU_STATES = {"Title", "Menu", "GameModes", "Settings", "Collection", "Credits", "GameOver",
               "Transitioning", "Languages", "HowToPlay", "PrizeMachine", "MessagePanel",
               "BoostSelect", "StoryView", "CustomAd"}
ENDED = ("Victory", "GameOver")
MODES = ("boost", "hardcore", "jumbo", "zen", "dungeon")
# Screens Escape leaves, and how many steps on one screen call for a look.
HAS_A_WAY_BACK = MENU_STATES - {"Title", "Menu", "Transitioning"}
STUCK = 120
KEYS = ["Escape", "Tab", "Shift+Tab", "Return", "Space", "Up", "Down", "Left", "Right"]
SIZES = ["1280x720", "1920x1080", "1024x768", "640x360", "360x640", "768x1024", "2560x1440"]
SAVE_FILE = "SavedGame0.obsave"
# How far a settled alpha may lie from its end and still count as there.
ALPHA_SLACK = 0.01


class Fault(Exception):
    pass


class Drive:
    """One run of the game through a pipe; every line sent is kept in `log`."""

    def __init__(self, torvane, data_dir, session, window, log):
        args = [torvane, "--drive", "-", "--data-dir", data_dir, "--seed", str(session["seed"])]
        if session.get("mode"):
            args += ["--mode", session["mode"]]
        if session.get("scene"):
            args += ["--scene", session["scene"]]
        if not window:
            args.append("--headless")
        if session.get("damaged"):
            damage_save(data_dir)
        self.log = log
        self.log.append("# session " + " ".join("%s=%s" % kv for kv in sorted(session.items())))
        # The game's log goes to a file: a pipe nobody reads fills and stops it.
        self.err = tempfile.TemporaryFile(mode="w+")
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.err, text=True, bufsize=1)

    def errors(self):
        self.err.seek(0)
        return self.err.read()

    def send(self, line):
        self.log.append(line)
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise Fault("the game stopped: " + self.stopped())

    def dump(self):
        self.send("dump")
        reply = self.proc.stdout.readline()
        if not reply:
            raise Fault("the game stopped: " + self.stopped())
        try:
            return json.loads(reply)
        except json.JSONDecodeError:
            raise Fault("the dump is not JSON: " + reply[:200])

    def stopped(self):
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        err = self.errors()
        lines = [l for l in err.splitlines()
                 if "drive:" in l or "ERROR" in l or "error" in l or "Sanitizer" in l or "runtime error" in l]
        return "exit status %s; %s" % (self.proc.returncode, " | ".join(lines[-6:]) or err[-800:])

    def quit_cleanly(self):
        """The game quit by itself (a quit button): whether it ended well."""
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            return False
        return self.proc.returncode == 0 and not sanitizer_report(self.errors())

    def close(self):
        try:
            self.send("quit")
        except Fault:
            pass
        try:
            self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Fault("the game did not quit")
        if self.proc.returncode != 0:
            raise Fault("the game ended with status %d: %s" % (self.proc.returncode, self.stopped()))
        report = sanitizer_report(self.errors())
        if report:
            raise Fault("a sanitizer spoke: " + report)


def sanitizer_report(err):
    lines = [l for l in err.splitlines() if "Sanitizer" in l or "runtime error" in l]
    return " | ".join(lines[:4])


def damage_save(data_dir):
    """A save that is there but cannot be read, as after a broken disk."""
    path = os.path.join(data_dir, SAVE_FILE)
    with open(path, "wb") as f:
        f.write(b"TORVANE?" + bytes(range(40)))


def check(state, settled):
    points = state.get("points")
    if points is not None and points < 0:
        raise Fault("points went below 0: %d" % points)
    coins = state.get("coins")
    if coins is not None and coins < 0:
        raise Fault("coins went below 0: %d" % coins)
    gs = state.get("gameState")
    if gs is not None and gs not in GAME_STATES:
        raise Fault("unknown game state " + gs)
    ms = state.get("menuState")
    if ms is not None and ms not in MENU_STATES:
        raise Fault("unknown menu state " + ms)
    if state.get("hand") is not None and state.get("deckSize") is not None:
        if any(n < 0 for n in state["piles"]) or state["deck"] < 0 or (state.get("discard") or 0) < 0:
            raise Fault("a pile holds fewer than no cards: %r" % state)
        placed = len(state["hand"]) + sum(state["piles"]) + (state.get("discard") or 0) + state["deck"]
        if placed != state["deckSize"]:
            raise Fault("cards lost or doubled: %d placed of %d (hand %d, piles %r, discard %r, deck %d)" %
                        (placed, state["deckSize"], len(state["hand"]), state["piles"], state.get("discard"),
                         state["deck"]))
    places = state.get("places")
    if places is not None:
        cards = places["hand"] + sum(places["piles"], []) + places["discard"] + places["deck"]
        twice = sorted({c for c in cards if cards.count(c) > 1})
        if None in cards or twice or len(cards) != state["deckSize"]:
            raise Fault("a card is in two places or none: %d placed of %d, twice %r" %
                        (len(cards), state["deckSize"], twice))
    if not settled:
        return
    w, h = state["window"]
    for e in state["elements"]:
        x, y, ew, eh = e["rect"]
        if ew <= 0 or eh <= 0 or x + ew <= 0 or y + eh <= 0 or x >= w or y >= h:
            raise Fault("%s (%r) can be pressed but lies outside the %dx%d window" % (e["name"], e["text"], w, h))
    where = "%s %s, panels %s" % (state.get("scene"), state.get("menuState") or state.get("gameState"),
                                  state.get("panels"))
    for f in state.get("fades", []):
        # A fade that starts as the screen goes still begins at its end;
        # settle waits for the others, so one caught half way is stuck.
        if f["tinting"] and not f["fading"]:
            continue
        # A screen fader rests clear; everything else shown or faded out.
        ends = (f["full"],) if f["name"] == "ScreenFader" else (0.0, f["full"])
        if all(abs(f["alpha"] - end) > ALPHA_SLACK for end in ends):
            raise Fault("%s is left half faded: alpha %g of %g (%s)" % (f["name"], f["alpha"], f["full"], where))


def screens_of(state):
    """The names of the screens this state shows, for the coverage report."""
    out = set()
    if state.get("menuState"):
        out.add(state["menuState"])
    if state.get("gameState"):
        out.add("game:%s" % (state.get("mode") or "?"))
    if not out and state.get("scene"):
        out.add("scene:" + state["scene"])
    out.update(p for p in state.get("panels", []) if p not in ("TitleGroup", "TitleTapArea", "MainButtonGroup"))
    return out


TURN = ("Card", "Dice", "TipPip")
DECIDE = ("PushButton", "CashInButton")
AGAIN = ("PlayButton", "ReplayDealButton")


class Monkey:
    def __init__(self, rng, chaos, mode=None):
        self.rng = rng
        self.chaos = chaos
        # A run in one mode finds its way back to that mode's games.
        self.way_in = ("PlayButton", "PlayButton_" + mode.capitalize()) if mode else ()
        self.pressed = {}  # (screen, element name) -> presses
        self.picked_hand = False
        self.tabs = set()

    def press(self, drive, state, e, settle=False):
        x, y, w, h = e["rect"]
        ww, wh = state["window"]
        # Inside the element, clamped to the window, a little off its centre.
        cx = min(max(x + w // 2 + self.rng.randint(-(w // 4), w // 4), 0), ww - 1)
        cy = min(max(y + h // 2 + self.rng.randint(-(h // 4), h // 4), 0), wh - 1)
        key = (state.get("menuState") or state.get("gameState"), e["name"])
        self.pressed[key] = self.pressed.get(key, 0) + 1
        if e["name"].endswith("Tab"):
            self.tabs.add(e["name"])
        drive.send("click %d %d" % (cx, cy))
        if settle:
            drive.send("settle")
        else:
            drive.send("wait %.2f" % self.rng.choice([0.05, 0.3, 0.8, 1.5]))
        return settle

    def least_pressed(self, state, pressable):
        screen = state.get("menuState") or state.get("gameState")
        weights = [1.0 / (1 + self.pressed.get((screen, e["name"]), 0)) ** 2 for e in pressable]
        return self.rng.choices(pressable, weights)[0]

    def turn(self, drive, state, pressable):
        """A press the game asks for now, or None."""
        gs = state.get("gameState")
        # The tutorial's banner waits for a tap before the table listens; a
        # player who paused mostly plays on.
        for name, odds in (("TutorialBanner", 0.5), ("Resume", 0.8)):
            wanted = [e for e in pressable if e["name"] == name]
            if wanted and self.rng.random() < odds:
                return wanted[0]
        if gs == "WaitingForPlayer":
            # A hand card, then the top card of a pile or the die.
            places = state.get("places") or {}
            tops = {p[-1] for p in places.get("piles", []) if p}
            hand = [e for e in pressable if e["name"] in set(places.get("hand", []))]
            board = [e for e in pressable if e["name"] in tops or e["name"] == "Dice"]
            choice = board if self.picked_hand and board else hand or board
            self.picked_hand = choice is hand and bool(hand)
            return self.rng.choice(choice) if choice else None
        self.picked_hand = False
        if gs == "PushOrStop":
            decide = [e for e in pressable if e["name"].startswith(DECIDE)]
            return self.rng.choice(decide) if decide else None
        if gs in ENDED:
            # The results' way on, or a tip or notice in front of it.
            way = [e for e in pressable if not e["name"].startswith(TURN)]
            again = [e for e in way if e["name"] in AGAIN]
            if again and self.rng.random() < 0.7:
                return self.rng.choice(again)
            return self.least_pressed(state, way) if way else None
        return None

    def step(self, drive, state):
        """One action; returns whether it settled the screen."""
        rng = self.rng
        pressable = [e for e in state["elements"] if e["enabled"]]
        roll = rng.random()
        if state.get("gameState") and roll >= self.chaos:
            e = self.turn(drive, state, pressable)
            if e:
                # Choosing a hand card only lifts it; the other presses start
                # the turn's moves, which settle waits out.
                return self.press(drive, state, e, settle=not self.picked_hand and rng.random() < 0.8)
            drive.send("settle")
            return True
        if state.get("gameState"):
            roll = rng.random()
        way_in = [e for e in pressable if e["name"] in self.way_in]
        if way_in and rng.random() < 0.5:
            return self.press(drive, state, rng.choice(way_in), settle=True)
        if pressable and roll < 0.62:
            return self.press(drive, state, self.least_pressed(state, pressable), settle=rng.random() < 0.3)
        ww, wh = state["window"]
        if roll < 0.74:
            drive.send("key " + rng.choice(KEYS))
        elif roll < 0.79:
            drive.send("drag %d %d %d %d" % (rng.randrange(ww), rng.randrange(wh), rng.randrange(ww),
                                              rng.randrange(wh)))
        elif roll < 0.82:
            drive.send("click %d %d" % (rng.randrange(ww), rng.randrange(wh)))
        elif roll < 0.85:
            drive.send("resize " + rng.choice(SIZES))
        elif roll < 0.96:
            drive.send("settle")
            return True
        else:
            drive.send("wait %.1f" % rng.choice([2.0, 5.0]))
        return False


def probe_way_back(drive, state):
    """Escape must leave a menu screen that has a way back (or close what
    lies in front of it), however long the monkey has been there."""
    drive.log.append("# expect-leave " + state["menuState"])
    drive.send("settle")
    drive.send("key Escape")
    drive.send("settle")
    after = drive.dump()
    left(state, after)
    check(after, True)
    return after


def left(before, after):
    if (after.get("menuState"), after.get("panels")) == (before["menuState"], before.get("panels")):
        raise Fault("Escape does not leave %s (panels %s)" % (before["menuState"], before.get("panels")))


def list_screens(torvane):
    """The screens the game can start on, each once, in its own order."""
    out = subprocess.run([torvane, "--list-screens"], capture_output=True, text=True, check=True).stdout
    return [line for line in out.split() if line]


def write_script(path, header, log):
    with open(path, "w") as f:
        f.write("# monkey %s\n" % header)
        f.write("\n".join(log) + "\n")


def run(args):
    rng = random.Random(args.seed)
    log = []
    base = {"seed": args.seed}
    if args.mode:
        base["mode"] = args.mode
    if args.scene:
        base["scene"] = args.scene
    monkey = Monkey(rng, 0.15 if (args.mode or args.scene) else 0.25, args.mode)
    started = time.monotonic()
    stats = {"steps": 0, "games": 0, "restarts": 0, "screens": set()}
    with tempfile.TemporaryDirectory(prefix="torvane-monkey-") as data_dir:
        drive = Drive(args.torvane, data_dir, dict(base, damaged=int(args.damaged)), args.window, log)
        try:
            state = drive.dump()
            check(state, False)
            stats["screens"] |= screens_of(state)
            last = state.get("gameState")
            last_here, stay = None, 0
            # The modes first: a game ended opens the menus a first start keeps shut.
            tour = [{"mode": m} for m in MODES] + [{"scene": n} for n in list_screens(args.torvane)] + \
                [{"damaged": 1}] if args.tour else []
            while stats["steps"] < args.steps and (not args.seconds or time.monotonic() - started < args.seconds):
                if tour and stats["steps"] and stats["steps"] % args.tour == 0:
                    # On to the next screen of the tour, on the same data.
                    drive.close()
                    start = tour[(stats["steps"] // args.tour - 1) % len(tour)]
                    drive = Drive(args.torvane, data_dir, dict({"seed": args.seed, "damaged": 0}, **start),
                                  args.window, log)
                    state = drive.dump()
                    check(state, False)
                    stats["screens"] |= screens_of(state)
                    last, last_here, stay = None, None, 0
                stats["steps"] += 1
                try:
                    settled = monkey.step(drive, state)
                    state = drive.dump()
                except Fault:
                    if not drive.quit_cleanly():
                        raise
                    # The player pressed quit: start again on the same data,
                    # which is itself a check that nothing was lost; now and
                    # then on a damaged save.
                    stats["restarts"] += 1
                    session = dict(base, damaged=int(rng.random() < 0.3))
                    session.pop("scene", None)
                    drive = Drive(args.torvane, data_dir, session, args.window, log)
                    state = drive.dump()
                    stats["screens"] |= screens_of(state)
                    settled = False
                    last = None
                check(state, settled)
                stats["screens"] |= screens_of(state)
                here = (state.get("menuState"), tuple(state.get("panels", [])))
                stay = stay + 1 if here == last_here else 0
                last_here = here
                if stay >= STUCK and here[0] in HAS_A_WAY_BACK:
                    state = probe_way_back(drive, state)
                    stay = 0
                gs = state.get("gameState")
                if gs in ENDED and last not in ENDED:
                    stats["games"] += 1
                last = gs
            drive.close()
        except Exception as fault:  # a fault of the game, or a dump the checks cannot read
            script = args.keep or os.path.join(tempfile.gettempdir(), "torvane-monkey-%d.drive" % args.seed)
            write_script(script, "%s: %s" % (" ".join(sys.argv[2:]), str(fault).splitlines()[0][:300]), log)
            print("monkey: %s" % fault, file=sys.stderr)
            print("monkey: the last steps were:\n  " + "\n  ".join(log[-24:]), file=sys.stderr)
            print("monkey: replay with: monkey.py TORVANE --replay %s" % script, file=sys.stderr)
            return 1
    stats["screens"] |= {"PlatformPanel/" + t for t in monkey.tabs}
    per = 1000.0 * stats["games"] / max(1, stats["steps"])
    print("monkey: %d steps in %.0f s, %d games ended (%.1f per 1000 steps), %d restarts, screens seen: %s" %
          (stats["steps"], time.monotonic() - started, stats["games"], per, stats["restarts"],
           ", ".join(sorted(stats["screens"]))))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(dict(stats, screens=sorted(stats["screens"])), f)
    return 0


def replay(args):
    """Plays a kept script again through the same checks."""
    with open(args.replay) as f:
        lines = [l.rstrip("\n") for l in f]
    log = []
    drive = None
    settled = False
    state = expect = None
    started = False
    with tempfile.TemporaryDirectory(prefix="torvane-replay-") as data_dir:
        try:
            for number, line in enumerate(lines, 1):
                if line.startswith("# session"):
                    if drive:
                        # The kept run quit here; wait for this game to end.
                        if not drive.quit_cleanly():
                            drive.proc.wait(timeout=60)
                            if drive.proc.returncode != 0:
                                raise Fault("the game ended with status %d" % drive.proc.returncode)
                    session = dict(kv.split("=", 1) for kv in shlex.split(line[len("# session"):]))
                    session["damaged"] = session.get("damaged") == "1"
                    started = True
                    drive = Drive(args.torvane, data_dir, session, args.window, log)
                    continue
                if line.startswith("# expect-leave"):
                    expect = state
                    continue
                if not line or line.startswith("#"):
                    continue
                if drive is None:
                    if not started:
                        raise Fault("line %d: the script does not start with a '# session' line" % number)
                    continue  # the game quit by itself; the next session starts it again
                if line == "dump":
                    try:
                        state = drive.dump()
                    except Fault:
                        if drive.quit_cleanly():
                            drive = None
                            continue
                        raise
                    if expect:
                        left(expect, state)
                        expect = None
                    check(state, settled)
                    continue
                if line == "quit":
                    drive.close()
                    drive = None
                    continue
                settled = line == "settle"
                try:
                    drive.send(line)
                except Fault:
                    if not drive.quit_cleanly():
                        raise
                    drive = None
            if drive:
                drive.close()
        except Fault as fault:
            print("monkey: replay of %s: %s" % (args.replay, fault), file=sys.stderr)
            return 1
    print("monkey: replay of %s ran through" % os.path.basename(args.replay))
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("torvane")
    ap.add_argument("--steps", type=int, default=400)
    ap.add_argument("--seconds", type=float, help="stop after this many seconds of the machine's time")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--window", action="store_true", help="through the real window (needs a display)")
    ap.add_argument("--mode", help="start in a game of this mode and mostly play it (boost, hardcore, ...)")
    ap.add_argument("--scene", help="start on this screen (torvane --list-screens)")
    ap.add_argument("--damaged", action="store_true", help="start on a damaged save")
    ap.add_argument("--tour", type=int, metavar="STEPS",
                    help="after every STEPS steps start again on the next screen of --list-screens")
    ap.add_argument("--keep", help="where to write the failing script (default: the temp folder)")
    ap.add_argument("--json", help="write the run's figures to this file")
    ap.add_argument("--replay", help="play a kept script again with the checks")
    args = ap.parse_args()
    return replay(args) if args.replay else run(args)


if __name__ == "__main__":
    sys.exit(main())
