#!/usr/bin/env python3
"""How soon the game's first frames reach the screen, from the moment it is
launched: the first frame shown (the table's colour, the fade about to
begin) and the first with every picture drawn, as the frame loop logs them.

    bench/first_frame.py [--runs N] [--window WxH] [--drive] TORVANE [ARGS...]

The game runs its own loop, as a player starts it, for two seconds and is
then asked to close (SIGTERM, which SDL turns into a quit). With --drive it
runs under the script driver instead (torvane --drive -, a frame per
command), which steps through the fade without drawing it: there the second
frame drawn is the table in full, with every picture it still lacked.

Prints the median over N runs: first_frame_ms=... all_pictures_ms=...
Run on the display in $DISPLAY (bench/renderer.sh gives it a private Xvfb).
"""
import argparse
import os
import signal
import statistics
import subprocess
import tempfile
import time


def one(exe, args, window, drive):
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "frames.txt")
        env = dict(os.environ, TORVANE_FRAME_LOG=log)
        cmd = [exe, "--data-dir", os.path.join(tmp, "data"), "--window", window, "--mode", "hardcore", *args]
        t0 = time.time()
        if drive:
            p = subprocess.Popen(cmd + ["--drive", "-"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, env=env, text=True)
            # A second of frames, each presented, then quit.
            p.communicate("\n".join(["wait 0.0167"] * 60 + ["quit"]) + "\n", timeout=60)
        else:
            p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            time.sleep(2.0)
            p.send_signal(signal.SIGTERM)
            p.wait(timeout=30)
        rows = [line.split() for line in open(log) if line.strip()]
    first = (float(rows[0][4]) - t0) * 1e3
    complete = next(((float(r[4]) - t0) * 1e3 for r in rows if r[5] == "0"), float("nan"))
    return first, complete


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--window", default="1920x1080")
    ap.add_argument("--drive", action="store_true", help="through the script driver (the fade is not drawn)")
    ap.add_argument("exe")
    ap.add_argument("args", nargs="*")
    o = ap.parse_args()
    runs = [one(o.exe, o.args, o.window, o.drive) for _ in range(o.runs)]
    print(f"first_frame_ms={statistics.median(r[0] for r in runs):.1f} "
          f"all_pictures_ms={statistics.median(r[1] for r in runs):.1f} runs={o.runs} window={o.window}"
          f"{' driver' if o.drive else ''}")


if __name__ == "__main__":
    main()
