#!/usr/bin/env python3
"""Plays the real game in its window through the script driver and reports
what each drawn frame cost and how the resident memory moves.

    bench/play.py [--turns N] [--window WxH] [--seed S] [--mode MODE] [--log FILE] TORVANE

Starts TORVANE --drive - (on the display in $DISPLAY) with TORVANE_FRAME_LOG
set, plays N turns like a quick player (a hand card, a pile, then push on or
cash in at random, a new game after each end), every frame drawn and
presented, and prints one line per figure:

    frames=... median_ms=... p99_ms=... max_ms=... over_16_7=...
    rss_mb turn=0 ... turn=50 ... (every 50 turns, and at the end)

bench/renderer.sh runs it under a private Xvfb beside the bare SDL window.
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


class Game:
    def __init__(self, exe, args, env):
        self.proc = subprocess.Popen([exe, *args, "--drive", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, env=env, text=True, bufsize=1)

    def send(self, *lines):
        for line in lines:
            self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def dump(self):
        self.send("dump")
        line = self.proc.stdout.readline()
        if not line:
            raise SystemExit("play.py: the game ended early")
        return json.loads(line)

    def frames(self, n):
        # One command per frame: the driver presents the last frame of each.
        self.send(*(["wait 0.0167"] * n))

    def quit(self):
        self.send("quit")
        self.proc.stdin.close()
        self.proc.wait(timeout=30)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--turns", type=int, default=300)
    ap.add_argument("--window", default="1920x1080")
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--mode", default="hardcore")
    ap.add_argument("--log", help="keep the frame log here (TORVANE_FRAME_LOG's columns)")
    ap.add_argument("exe")
    o = ap.parse_args()
    width, height = (int(v) for v in o.window.split("x"))
    rnd = random.Random(o.seed)

    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "frames.txt")
        env = dict(os.environ, TORVANE_FRAME_LOG=log)
        game = Game(o.exe, ["--data-dir", os.path.join(tmp, "data"), "--seed", str(o.seed), "--mode", o.mode, "--window", o.window], env)
        # Pile spots on the 1920 x 1080 table, scaled to the window.
        spots = [(x * width / 1920, y * height / 1080) for y in (270, 480, 690) for x in (745, 960, 1175)
                 if (x, y) != (960, 480)]
        memory = [(0, rss_mb(game.proc.pid))]
        turns = 0
        while turns < o.turns:
            state = game.dump()
            s = state["gameState"]
            elements = [e for e in state["elements"] if e["enabled"]]
            if s == "WaitingForPlayer":
                hand = [e for e in elements if e["name"].startswith("Card") and e["rect"][1] > 0.75 * height]
                if not hand:
                    game.frames(10)
                    continue
                card = rnd.choice(hand)
                x, y = rnd.choice(spots)
                game.send(f"tap-name {card['name']}", f"click {int(x)} {int(y)}")
                game.frames(100)
                turns += 1
                if turns % 50 == 0:
                    memory.append((turns, rss_mb(game.proc.pid)))
            elif s == "PushOrStop":
                game.send("tap-name " + ("PushButton" if rnd.random() < 0.4 else "CashInButton"))
                game.frames(80)
            elif s in ("GameOver", "Victory"):
                game.frames(60)
                if any(e["name"] == "PlayButton" for e in elements):
                    game.send("tap-name PlayButton")
                game.frames(90)
            else:
                game.frames(20)
        memory.append((turns, rss_mb(game.proc.pid)))
        game.quit()
        with open(log) as f:
            rows = [v for v in f if v.strip()]
        times = [float(v.split()[0]) for v in rows]
        if o.log:
            with open(o.log, "w") as f:
                f.writelines(rows)

    if not times:
        raise SystemExit("play.py: no frames were logged")
    # Every frame after the first counts; the first is the cold start.
    frames = sorted(times[1:] if len(times) > 1 else times)
    pick = lambda q: frames[min(len(frames) - 1, int(q * len(frames)))]
    print(f"frames={len(frames)} median_ms={pick(0.5):.2f} p99_ms={pick(0.99):.2f} max_ms={frames[-1]:.2f} "
          f"over_16_7={sum(1 for t in frames if t > 16.7)}")
    print("rss_mb " + " ".join(f"turn={t}:{m:.1f}" for t, m in memory))


if __name__ == "__main__":
    sys.exit(main())
