#!/usr/bin/env python3
"""Each mode played from the menu to its results through the real window:
Boost (a boost bought), Vardel Mode, Jumbo Deck, Zen and a Dungeon Run over
its floors until the run ends. At the results the panel's final score must be
the game's points and its coins earned what the wallet gained.

    modes.py TORVANE TORVANE_SAVE WORKDIR [MODE...]
"""
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import Fault, Game, no_display_skip, play_game, results_figures  # noqa: E402

MODES = {"boost": "PlayButton_Boost", "hardcore": "PlayButton_Hardcore", "jumbo": "PlayButton_Jumbo",
         "zen": "PlayButton_Zen", "dungeon": "PlayButton_Dungeon"}
DECKS = {"boost": 54 + 2, "hardcore": 54, "jumbo": 90, "zen": 90, "dungeon": 76}


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def check(cond, what):
    if not cond:
        raise Fault(what)


def seasoned(torvane, save_tool, data, coins):
    """A player past the tutorial: the save written as the game writes it, then changed."""
    subprocess.run([torvane, "--drive", "-", "--headless", "--data-dir", data], input="quit\n", text=True,
                   capture_output=True, check=True)
    slot = os.path.join(data, "SavedGame0.obsave")
    d = json.loads(subprocess.run([save_tool, "dump", slot], capture_output=True, text=True, check=True).stdout)
    d["TutorialCompleted"] = True
    d["Coins"] = coins
    path = os.path.join(data, "save.json")
    with open(path, "w") as f:
        json.dump(d, f)
    subprocess.run([save_tool, "write", path, slot], capture_output=True, check=True)


def play_mode(g, mode):
    g.settle()
    g.press("TitleTapArea")
    g.press("PlayButton")
    g.expect("play", menuState="GameModes")
    s = g.press(MODES[mode])
    if mode == "boost":
        g.expect("the boost mode button", menuState="BoostSelect")
        coins = s["coins"]
        # The boosts come on for free when the game starts: give them back, buy one.
        for b in ("BoostButton0", "BoostButton1", "BoostButton2"):
            s = g.press(b)
        check(s["coins"] == coins, "giving back the free boosts changed the coins")
        s = g.press("BoostButton0")
        check(s["coins"] == coins - 10, "the first boost cost %d coins, not 10" % (coins - s["coins"]))
        s = g.press("PlayBoostButton")
    check(s["scene"] == "game", "%s did not start a game: %s %s" % (MODES[mode], s["scene"], s["menuState"]))
    check(s["deckSize"] == DECKS[mode], "a %s deck holds %r cards" % (mode, s["deckSize"]))
    floors = 0
    total = 0
    while True:
        wallet = g.state["coins"]
        s = play_game(g, limit=600)
        score, shown = results_figures(g)
        check(score == s["points"], "%s: the results show %r points, the game ended with %r" % (mode, score, s["points"]))
        # The report's lines stay clear of the deal's number and its buttons
        # (a cleared dungeon floor's long report once ran over them).
        texts = {t["name"]: t["rect"] for t in g.texts()}
        body = texts.get("Body Text")
        for other in ("DealNumberText", "StatsButton", "ReplayDealButton"):
            r = texts.get(other) or (g.find(other) or {}).get("rect")
            if body and r and overlap(body, r):
                raise Fault("%s: the results' report %r runs into %s %r" % (mode, body, other, r))
        gained = s["coins"] - wallet
        if mode == "dungeon":
            # A floor shows its own reward (10 cleared, 5 lost) where other modes
            # show the cards captured; the wallet is paid the cards either way.
            floor = 10 if s["gameState"] == "Victory" else 5
            body = next((t["text"] for t in g.texts() if t["name"] == "Body Text"), "")
            captured = int(body.split()[2]) if body.startswith("Cards captured:") else None
            check(captured is not None, "dungeon: the results do not show the cards captured: %r" % body)
            check(gained == captured + shown - floor, "dungeon floor %d: the results show +%d with %d cards captured, "
                  "the wallet gained %d" % (floors + 1, shown, captured, gained))
        else:
            check(gained == shown, "%s: the results credit %r coins, the wallet gained %r" % (mode, shown, gained))
        total += gained
        floors += 1
        if mode != "dungeon" or s["gameState"] != "Victory":
            break
        # A cleared floor leads on to the next one of the run.
        s = g.press("PlayButton")
        check(s["scene"] == "game" and s["gameState"] not in ("Victory", "GameOver"),
              "the next floor did not start: %s %s" % (s["scene"], s["gameState"]))
        floor_text = next((t["text"] for t in g.texts() if t["name"] == "FloorText"), None)
        check(floor_text == str(floors + 1), "floor %d shows itself as %r" % (floors + 1, floor_text))
        check(floors < 30, "the dungeon run has no end")
    # This seed's run clears its first floor, so a second one is played.
    check(mode != "dungeon" or floors >= 2, "the dungeon run ended on its first floor")
    return floors, total


def main():
    torvane, save_tool, work = sys.argv[1:4]
    modes = sys.argv[4:] or list(MODES)
    no_display_skip()
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failed = 0
    for mode in modes:
        data = os.path.join(work, mode)
        os.makedirs(data)
        g = None
        try:
            seasoned(torvane, save_tool, data, 137)
            g = Game(torvane, data, seed=5, log=os.path.join(work, mode + ".log"))
            floors, coins = play_mode(g, mode)
            g.quit()
            print("%s: %d game%s to the results, %d coins earned" % (mode, floors, "" if floors == 1 else "s", coins))
        except (Fault, json.JSONDecodeError, subprocess.CalledProcessError) as fault:
            failed += 1
            print("FAIL %s: %s" % (mode, fault))
            if g:
                print("  last commands: " + " | ".join(g.sent[-12:]))
    print("ok" if not failed else "%d mode(s) failed" % failed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
