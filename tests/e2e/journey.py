#!/usr/bin/env python3
"""A player's first evening, end to end through the real window: the title,
the menu, the story introduction, the tutorial game to its end and its
results, a draw at the prize machine, the new theme chosen in the collection,
a Boost game with boosts bought, left through the pause menu, the settings
(a toggle, German and back), and quit. Then the game starts again on the same
data folder, and what the screens show and what the files hold must be what
the first evening left: coins, themes, the chosen theme, the best score, the
statistics, the settings, the tips and the tutorial.

    journey.py TORVANE TORVANE_SAVE WORKDIR
"""
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import Fault, Game, no_display_skip, play_game, results_figures  # noqa: E402


def check(cond, what):
    if not cond:
        raise Fault(what)


def text_of(g, name):
    return next((t["text"] for t in g.texts() if t["name"] == name), None)


def save_dump(save_tool, data):
    out = subprocess.run([save_tool, "dump", os.path.join(data, "SavedGame0.obsave")], capture_output=True, text=True)
    check(out.returncode == 0, "torvane-save could not read the save: " + out.stderr)
    return json.loads(out.stdout)


def first_evening(g):
    """Everything up to quit; returns what the next start must show."""
    kept = {}
    s = g.settle()
    g.expect("first start", scene="menu", menuState="Title")
    s = g.press("TitleTapArea")
    g.expect("the title tapped", menuState="Menu")
    check("HeaderPanel" not in s["panels"], "the coin header shows before the tutorial")
    start_coins = s["coins"]
    check(start_coins == 100, "a first start holds %r coins, not 100" % start_coins)

    # Play before the tutorial opens the story introduction; its last line starts the tutorial.
    s = g.press("PlayButton")
    g.expect("play before the tutorial", menuState="PrizeMachine")
    lines = set()
    for _ in range(40):
        if not g.has("StoryTextPanel"):
            break
        lines.add(text_of(g, "StoryText"))
        s = g.press("StoryTextPanel")
    check(len(lines) >= 3, "the introduction showed %d lines" % len(lines))
    g.expect("the end of the introduction", scene="game", mode="Hardcore")
    check(s["tutorialStage"] == 0, "the tutorial game opens at stage %r" % s["tutorialStage"])

    # The tutorial game, played to its end.
    s = play_game(g, tutorial=True)
    score, earned = results_figures(g)
    check(score == s["points"], "the results show a score of %r, the game ended with %r" % (score, s["points"]))
    check(s["coins"] == start_coins + earned,
          "the results credit %r coins but the wallet went from %r to %r" % (earned, start_coins, s["coins"]))
    kept["best"] = score

    # The tutorial's results lead to the prize machine.
    s = g.press("PrizeButton")
    g.expect("the tutorial's prize button", scene="menu", menuState="PrizeMachine")
    before = s["coins"]
    check(before >= 100, "after the tutorial the wallet holds %r, too little for a draw" % before)
    s = g.press("PrizeLeverButton")
    check(s["coins"] == before - 100, "a draw took %r coins, not 100" % (before - s["coins"]))
    check(g.has("ContinueButton"), "a first draw is not new: no continue button")
    # Pressed straight after the screen comes to rest, as a player would.
    s = g.press("ContinueButton")
    g.expect("continue after the gift", menuState="StoryView")
    g.send("key Escape")
    s = g.settle()
    g.expect("back from the story", menuState="Collection")

    # The new theme: the one page besides the starting and the bonus theme that is no longer locked.
    owned = [e for e in g.elements() if e["name"].startswith("CustomizeButton_")
             and e["name"] not in ("CustomizeButton_0", "CustomizeButton_16") and not e["text"].startswith("Page ")]
    check(len(owned) == 1, "the collection shows %d new themes after one draw" % len(owned))
    theme = owned[0]
    g.press(theme["name"])
    info = text_of(g, "CollectionInfoText") or ""
    check(info.startswith(theme["text"]), "choosing '%s' shows '%s'" % (theme["text"], info))
    kept["theme"] = int(theme["name"].split("_")[1])
    kept["themeName"] = theme["text"]

    # A Boost game with boosts bought: two affordable, one refused.
    g.send("key Escape")
    g.settle()
    g.press("PlayButton")
    g.expect("play after the tutorial", menuState="GameModes")
    s = g.press("PlayButton_Boost")
    g.expect("the boost mode button", menuState="BoostSelect")
    coins = s["coins"]
    bought = 0
    for button, price in (("BoostButton0", 10), ("BoostButton1", 20), ("BoostButton2", 10)):
        s = g.press(button)
        if coins >= price:
            check(s["coins"] == coins - price, "%s took %d coins, not %d" % (button, coins - s["coins"], price))
            bought += 1
        else:
            check(s["coins"] == coins, "%s was refused but the coins changed" % button)
        coins = s["coins"]
    check(bought >= 1, "no boost could be bought with %d coins" % coins)
    s = g.press("PlayBoostButton")
    g.expect("the boost game", scene="game", mode="Boost")
    check(s["coins"] == coins, "starting the Boost game changed the coins")
    # Two cards of each boost bought join the 54.
    check(s["deckSize"] == 54 + 2 * bought, "a Boost deck with %d boosts holds %r cards" % (bought, s["deckSize"]))
    kept["coins"] = coins

    # A tip read through its pip, a few turns, then pause and leave.
    check(g.has("TipPip1"), "the Boost game shows no pip for the second tip")
    s = g.press("TipPip1")
    check(g.has("TutorialBanner"), "the pip did not open its tip")
    g.press("TutorialBanner")
    check(not g.has("TipPip1"), "the tip's pip stays after reading it")
    play_game(g, turns=3)
    g.press("PauseButton")
    check(g.has("Resume") and g.has("Exit"), "the pause menu did not open")
    s = g.press("Exit")
    g.expect("leaving through the pause menu", scene="menu", menuState="Menu")
    check(s["coins"] == coins, "leaving a game changed the coins from %r to %r" % (coins, s["coins"]))

    # Settings: the sound off, German, and back to English.
    g.press("SettingsButton")
    sound_on = g.find("SoundButton")["text"]
    s = g.press("SoundButton")
    kept["soundText"] = g.find("SoundButton")["text"]
    check(kept["soundText"] != sound_on, "the sound button did not change")
    g.press("Languages")
    german = next(e for e in g.elements() if e["text"] == "Deutsch")
    s = g.press(german["name"])
    check(s["language"] == "de", "Deutsch chose %r" % s["language"])
    if s["menuState"] == "Languages":
        g.send("key Escape")
        s = g.settle()
    check(g.find("SoundButton")["text"] != kept["soundText"], "the settings did not change language")
    g.press("Languages")
    english = next(e for e in g.elements() if e["text"] == "English")
    s = g.press(english["name"])
    check(s["language"] == "en", "English chose %r" % s["language"])
    if s["menuState"] == "Languages":
        g.send("key Escape")
        g.settle()
    check(g.find("SoundButton")["text"] == kept["soundText"], "back in English the sound button reads differently")
    g.send("key Escape")
    s = g.settle()
    g.expect("back from the settings", menuState="Menu")

    # Escape on the menu quits.
    g.send("key Escape")
    g.expect_exit()
    return kept


def next_evening(g, kept, saved):
    s = g.settle()
    s = g.press("TitleTapArea")
    check("HeaderPanel" in s["panels"], "the coin header is missing after the tutorial")
    check(s["coins"] == kept["coins"], "the next start holds %r coins, the last one left %r" % (s["coins"], kept["coins"]))
    check(g.find("CoinsPanel")["text"] == str(kept["coins"]), "the header shows %r coins" % g.find("CoinsPanel")["text"])

    g.press("Collection")
    g.expect("the collection after the tutorial", menuState="Collection")
    theme = g.find("CustomizeButton_%d" % kept["theme"])
    check(theme and theme["text"] == kept["themeName"], "the won theme is locked again: %r" % theme)
    info = text_of(g, "CollectionInfoText") or ""
    check(info.startswith(kept["themeName"]), "the chosen theme was not kept: '%s'" % info)
    g.send("key Escape")
    g.settle()

    g.press("SettingsButton")
    check(g.find("SoundButton")["text"] == kept["soundText"], "the sound setting was not kept")
    check(g.state["language"] == "en", "the language came back as %r" % g.state["language"])
    g.send("key Escape")
    g.settle()

    # The tutorial done: play leads to the modes, and the statistics show the best.
    g.press("PlayButton")
    g.expect("play after a restart", menuState="GameModes")
    g.press("StatisticsButton")
    shown = " ".join(t["text"] for t in g.texts())
    check(str(kept["best"]) in shown, "the statistics do not show the best score %d: %s" % (kept["best"], shown[:300]))
    g.send("key Escape")
    s = g.settle()
    g.expect("the statistics closed", menuState="GameModes")

    # Tips: a pip stands for each tip not yet seen, and only for those.
    s = g.press("PlayButton_Hardcore")
    g.expect("a Vardel game after a restart", scene="game", mode="Hardcore")
    check(saved["Tip2Completed"], "the tip read in the Boost game is not in the save")
    for i, name in enumerate(("TipPip0", "TipPip1", "TipPip", "TipPip3", "TipPip4")):
        seen = saved["Tip%dCompleted" % (i + 1)]
        check(g.has(name) != seen, "tip %d is %s in the save but its pip is %s" %
              (i, "seen" if seen else "unseen", "shown" if g.has(name) else "hidden"))
    g.quit()


def main():
    torvane, save_tool, work = sys.argv[1:4]
    no_display_skip()
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    data = os.path.join(work, "data")
    try:
        g = Game(torvane, data, log=os.path.join(work, "first.log"))
        kept = first_evening(g)

        saved = save_dump(save_tool, data)
        check(saved["TutorialCompleted"] is True, "the save does not hold the tutorial as done")
        check(saved["Coins"] == kept["coins"], "the save holds %r coins, the game showed %r" % (saved["Coins"], kept["coins"]))
        check(saved["PatternCollection"][kept["theme"]] == 1, "the save does not own the won theme")
        check(saved["ActivePattern"] == kept["theme"], "the save's theme is %r, not the chosen %r" %
              (saved["ActivePattern"], kept["theme"]))
        check(saved["BestScore"] == kept["best"], "the save's best is %r, the tutorial scored %r" %
              (saved["BestScore"], kept["best"]))
        with open(os.path.join(data, "stats.json")) as f:
            stats = json.load(f)["modes"]
        check(stats["Hardcore"]["games"] == 1 and stats["Hardcore"]["best"] == kept["best"],
              "stats.json holds %r for the tutorial game" % stats["Hardcore"])
        check(stats["Boost"]["games"] == 0, "a Boost game left through the pause menu counts as played")
        with open(os.path.join(data, "settings.json")) as f:
            settings = json.load(f)
        check(settings.get("Sfx Volume") == 0, "settings.json holds the sound as %r" % settings.get("Sfx Volume"))

        g = Game(torvane, data, log=os.path.join(work, "second.log"))
        next_evening(g, kept, saved)
        again = save_dump(save_tool, data)
        for field in ("Coins", "ActivePattern", "BestScore", "TutorialCompleted", "PatternCollection"):
            check(again[field] == saved[field], "the second start changed %s" % field)
    except (Fault, json.JSONDecodeError, StopIteration, KeyError, TypeError) as fault:
        print("FAIL: %s" % fault)
        print("last commands: " + " | ".join(g.sent[-12:]))
        if g.state:
            print("screen: %s %s %s" % (g.state.get("scene"), g.state.get("menuState"), g.state.get("gameState")))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
