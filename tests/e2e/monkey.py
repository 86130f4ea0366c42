#!/usr/bin/env python3
"""Random play through the script driver, with the game's invariants checked
after every step.

Presses are aimed at what the screen offers (the dump's elements), mixed with
keys, waits and resizes, so games really reach their end. After every step:
points never negative, every card in exactly one place, the game and menu
states among the known ones; after a settle, nothing pressable outside the
window. A failing run prints the commands that led there and writes them as a
driver script that replays the fault.

    monkey.py TORVANE [--steps N] [--seed S] [--mode MODE] [--window] [--keep FILE]
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

GAME_STATES = {"Initializing", "TurnStarting", "WaitingForPlayer", "Advancing", "GameOver",
               "Comparing", "Victory", "PushOrStop", "PlayingAd", "MainMenu"}
KEYS = ["Escape", "Tab", "Shift+Tab", "Return", "Space", "Up", "Down", "Left", "Right"]
SIZES = ["1280x720", "1920x1080", "1024x768", "640x360", "360x640", "768x1024", "3840x2160"]


class Fault(Exception):
    pass


class Drive:
    def __init__(self, torvane, data_dir, seed, window, mode=None):
        args = [torvane, "--drive", "-", "--data-dir", data_dir, "--seed", str(seed)]
        if mode:
            args += ["--mode", mode]
        if not window:
            args.append("--headless")
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, bufsize=1)
        self.sent = []

    def send(self, line):
        self.sent.append(line)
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
        return json.loads(reply)

    def stopped(self):
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        err = self.proc.stderr.read() if self.proc.stderr else ""
        lines = [l for l in err.splitlines() if "drive:" in l or "ERROR" in l or "Sanitizer" in l or "runtime error" in l]
        return "exit status %s; %s" % (self.proc.returncode, " | ".join(lines[-6:]) or err[-800:])

    def close(self):
        try:
            self.send("quit")
        except Fault:
            pass
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Fault("the game did not quit")
        if self.proc.returncode != 0:
            raise Fault("the game ended with status %d: %s" % (self.proc.returncode, self.stopped()))


def check(state, settled):
    points = state.get("points")
    if points is not None and points < 0:
        raise Fault("points went below 0: %d" % points)
    if state.get("gameState") is not None and state["gameState"] not in GAME_STATES:
        raise Fault("unknown game state " + state["gameState"])
    if state.get("hand") is not None and state.get("deckSize") is not None:
        placed = len(state["hand"]) + sum(state["piles"]) + (state.get("discard") or 0) + state["deck"]
        if placed != state["deckSize"]:
            raise Fault("cards lost or doubled: %d placed of %d" % (placed, state["deckSize"]))
    if settled:
        w, h = state["window"]
        for e in state["elements"]:
            x, y, ew, eh = e["rect"]
            if ew <= 0 or eh <= 0 or x + ew <= 0 or y + eh <= 0 or x >= w or y >= h:
                raise Fault("%s (%r) can be pressed but lies outside the %dx%d window" % (e["name"], e["text"], w, h))


PLAY = ("Card", "Dice", "PushButton", "CashInButton", "PlayButton", "PlayWithoutBoosts")


def step(drive, rng, state, focus_play):
    """One random action; returns whether it settled the screen."""
    roll = rng.random()
    pressable = [e for e in state["elements"] if e["enabled"]]
    in_game = state.get("scene") == "game"
    # At the table most presses go to the cards, the die and the turn's
    # buttons, so that games reach their end; keys and resizes stay rarer.
    if in_game and (roll < 0.3 or focus_play):
        play = [e for e in pressable if e["name"].startswith(PLAY)]
        if focus_play and state.get("gameState") == "WaitingForPlayer":
            # A hand card (the lower part of the screen), then a pile or the die.
            h = state["window"][1]
            low = [e for e in play if e["rect"][1] > 0.62 * h]
            high = [e for e in play if e["rect"][1] <= 0.62 * h]
            play = (low if rng.random() < 0.5 else high) or play
        elif focus_play and state.get("gameState") in ("PushOrStop", "Victory", "GameOver"):
            # The decision, or the way on from the results.
            play = [e for e in play if not e["name"].startswith("Card")] or play
        if play and (not focus_play or rng.random() < 0.97):
            pressable = play
        roll = 0.0 if not focus_play or rng.random() < 0.9 else roll
    if pressable and roll < 0.72:
        e = rng.choice(pressable)
        x, y, w, h = e["rect"]
        # Inside the element, clamped to the window, a little off its centre.
        ww, wh = state["window"]
        cx = min(max(x + w // 2 + rng.randint(-w // 4, w // 4), 0), ww - 1)
        cy = min(max(y + h // 2 + rng.randint(-h // 4, h // 4), 0), wh - 1)
        drive.send("click %d %d" % (cx, cy))
        drive.send("wait %.2f" % rng.choice([0.05, 0.3, 0.8, 1.5]))
        return False
    if roll < 0.84:
        drive.send("key " + rng.choice(KEYS))
        return False
    if roll < 0.87:
        drive.send("resize " + rng.choice(SIZES))
        return False
    if roll < 0.95:
        drive.send("settle")
        return True
    drive.send("wait %.1f" % rng.choice([2.0, 5.0]))
    return False


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("torvane")
    ap.add_argument("--steps", type=int, default=400)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--window", action="store_true", help="through the real window (needs a display)")
    ap.add_argument("--mode", help="start in a game of this mode and mostly play it (boost, hardcore, ...)")
    ap.add_argument("--keep", help="where to write the failing script (default: beside the data folder)")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    with tempfile.TemporaryDirectory(prefix="torvane-monkey-") as data_dir:
        drive = Drive(args.torvane, data_dir, args.seed, args.window, args.mode)
        games_ended = 0
        restarts = 0
        scenes = set()
        try:
            state = drive.dump()
            check(state, False)
            last_state = None
            for _ in range(args.steps):
                settled = step(drive, rng, state, args.mode is not None)
                try:
                    state = drive.dump()
                except Fault:
                    if drive.proc.poll() != 0:
                        raise
                    # The player pressed quit: start again on the same data,
                    # which is itself a check that nothing was lost.
                    drive = Drive(args.torvane, data_dir, args.seed, args.window, args.mode)
                    restarts += 1
                    state = drive.dump()
                check(state, settled)
                scenes.add(state.get("menuState") or state.get("scene"))
                gs = state.get("gameState")
                if gs in ("Victory", "GameOver") and last_state not in ("Victory", "GameOver"):
                    games_ended += 1
                last_state = gs
            drive.close()
        except (Fault, json.JSONDecodeError) as fault:
            script = args.keep or os.path.join(tempfile.gettempdir(), "torvane-monkey-%d.drive" % args.seed)
            with open(script, "w") as f:
                f.write("# monkey --seed %d: %s\n" % (args.seed, str(fault).splitlines()[0][:300]))
                f.write("\n".join(drive.sent) + "\n")
            print("monkey: %s" % fault, file=sys.stderr)
            print("monkey: the last steps were:\n  " + "\n  ".join(drive.sent[-24:]), file=sys.stderr)
            print("monkey: replay with: torvane --drive %s --headless --seed %d" % (script, args.seed), file=sys.stderr)
            return 1
    print("monkey: %d steps, %d games ended, %d restarts, screens seen: %s" %
          (args.steps, games_ended, restarts, ", ".join(sorted(s for s in scenes if s))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
