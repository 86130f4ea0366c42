#!/usr/bin/env python3
"""A tour of every screen through the script driver, a picture of each: the
first start with the story and the tutorial, a prize draw and the new theme,
every menu screen and panel, each mode's table, the pause menu, tips,
tooltips, the odds assist and a game's results, in one window size.
scripts/screenshots.sh runs it in landscape and in portrait.

    tour.py TORVANE TORVANE_SAVE OUTDIR SIZE SUFFIX
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import Fault, Game, play_game, play_turn  # noqa: E402


class Tour:
    def __init__(self, torvane, save_tool, out, size, suffix):
        self.torvane, self.save_tool, self.out, self.size, self.suffix = torvane, save_tool, out, size, suffix
        self.work = tempfile.mkdtemp(prefix="torvane-tour-")
        self.shots = []
        self.runs = 0

    def data(self, name, coins=None, tips_seen=True):
        """A data folder: fresh, or a player some way in (the tutorial done,
        the first five themes and two story scrolls owned)."""
        d = os.path.join(self.work, name)
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        if coins is None:
            return d
        subprocess.run([self.torvane, "--drive", "-", "--headless", "--data-dir", d], input="quit\n", text=True,
                       capture_output=True, check=True)
        slot = os.path.join(d, "SavedGame0.obsave")
        s = json.loads(subprocess.run([self.save_tool, "dump", slot], capture_output=True, text=True,
                                      check=True).stdout)
        s["TutorialCompleted"] = True
        s["Coins"] = coins
        for i in range(5):
            s["PatternCollection"][i] = 1
        for i in range(2):
            s["ScrollCollection"][i] = 1
        for i in range(1, 6):
            s["Tip%dCompleted" % i] = tips_seen
        with open(os.path.join(d, "save.json"), "w") as f:
            json.dump(s, f)
        subprocess.run([self.save_tool, "write", os.path.join(d, "save.json"), slot], capture_output=True, check=True)
        return d

    def game(self, data, *extra, size=None):
        self.runs += 1
        return Game(self.torvane, data, seed=1, size=size or self.size, extra=extra,
                    log=os.path.join(self.work, "log-%d.txt" % self.runs))

    @staticmethod
    def calm(g):
        """Waits out an achievement notice, which would cover the screen's own top corner."""
        s = g.settle()
        for _ in range(40):
            if "AchievementNotice" not in s["panels"]:
                return s
            s = g.wait(0.5)
        return s

    def shot(self, g, name, settle=True, suffix=None):
        if settle:
            self.calm(g)
            g.settle()
        path = os.path.join(self.out, name + (self.suffix if suffix is None else suffix) + ".png")
        g.send("shot " + path)
        g.dump()  # the shot is written before the dump's reply comes back
        self.shots.append(path)

    @staticmethod
    def reach(g, name):
        """Presses `name`, turning the screen's pages first when it is on a later one."""
        for _ in range(6):
            if g.has(name):
                return g.press(name)
            nxt = next((e for e in g.elements() if "Next" in e["name"]), None)
            if not nxt:
                break
            g.press(nxt["name"])
        return g.press(name)

    def back(self, g):
        g.send("key Escape")
        return g.settle()

    # --- the tours ---

    def first_start(self):
        g = self.game(self.data("fresh"))
        g.settle()
        self.shot(g, "title")
        g.press("TitleTapArea")
        self.shot(g, "menu-first-start")
        g.press("PlayButton")
        self.shot(g, "story-intro")
        for _ in range(40):
            if not g.has("StoryTextPanel"):
                break
            g.press("StoryTextPanel")
        # The tutorial's stages: its welcome, the hand freed, the finger on a
        # pile, the won card, and the tips shown at their pips.
        s = g.settle()
        self.shot(g, "tutorial-stage0")
        while s["tutorialStage"] is not None and s["tutorialStage"] < 9:
            stage = s["tutorialStage"]
            if stage == 2:
                hand, _ = g.table()
                g.click_centre(hand[0])
                s = g.settle()
            elif stage == 3:
                _, piles = g.table()
                top_row = sorted(piles, key=lambda st: (st[0]["rect"][1] // 20, st[0]["rect"][0]))
                g.click_centre(top_row[1][-1])
                s = g.settle()
            else:
                s = g.press("TutorialBanner")
            if s["tutorialStage"] in (1, 3, 4, 9) and s["tutorialStage"] != stage:
                g.send("wait 0.5")
                self.shot(g, "tutorial-stage%d" % s["tutorialStage"])
        play_game(g, tutorial=True)
        self.shot(g, "results-tutorial")
        g.press("PrizeButton")
        self.shot(g, "prize-machine")
        g.press("PrizeLeverButton")
        self.shot(g, "prize-won")
        g.press("ContinueButton")
        self.shot(g, "story-reader-new-page")
        self.back(g)
        owned = [e for e in g.elements() if e["name"].startswith("CustomizeButton_")
                 and e["name"] not in ("CustomizeButton_0", "CustomizeButton_16") and not e["text"].startswith("Page ")]
        g.press(owned[0]["name"])
        self.shot(g, "collection-theme-chosen")
        g.quit()

    def menus(self):
        g = self.game(self.data("menus", coins=137))
        g.settle()
        g.press("TitleTapArea")
        self.shot(g, "menu")
        g.press("PlayButton")
        self.shot(g, "game-modes")
        g.press("DailyDealButton")
        self.shot(g, "daily-deal")
        g.press("CloseDealsButton")
        g.press("PlayDealButton")
        for key in ("Key4", "Key2"):
            g.press(key)
        self.shot(g, "deals")
        g.press("CloseDealsButton")
        g.press("StatisticsButton")
        self.shot(g, "statistics")
        g.press("CloseStatsButton")
        g.press("PlayButton_Boost")
        self.shot(g, "boost-select")
        # The boosts come on for free at start; with all given back, play warns.
        for b in ("BoostButton0", "BoostButton1", "BoostButton2"):
            g.press(b)
        g.press("PlayBoostButton")
        self.shot(g, "boost-warning")
        g.press("WarningBackButton")
        self.back(g)
        self.back(g)

        g.press("SettingsButton")
        self.shot(g, "settings")
        # Later pages, when the settings outgrow one; the turner goes round,
        # so the tour stops at a page it has seen.
        def page_name():
            return next((t["text"] for t in g.texts() if t["name"] == "SettingsPageText"), None)
        seen = {page_name()}
        for page in range(2, 6):
            nxt = next((e for e in g.elements() if "Next" in e["name"] and "Settings" in e["name"]), None)
            if not nxt:
                break
            g.press(nxt["name"])
            if page_name() in seen:
                break
            seen.add(page_name())
            self.shot(g, "settings-page-%d" % page)
        self.reach(g, "Languages")
        self.shot(g, "languages")
        self.back(g)
        self.reach(g, "Credits")
        self.shot(g, "credits")
        for page in (2, 3):
            g.press("NextPageButton")
            self.shot(g, "credits-page-%d" % page)
        self.back(g)
        self.reach(g, "AchievementsButton")
        self.shot(g, "achievements")
        g.press("CloseButton")
        self.back(g)

        g.press("Leaderboards")
        self.shot(g, "leaderboards")
        g.press("StatisticsTab")
        self.shot(g, "platform-statistics")
        g.press("CloseButton")
        g.press("HowToPlayButton")
        self.shot(g, "how-to-play")
        for page in (2, 3, 4):
            g.press("NextPageButton")
            self.shot(g, "how-to-play-page-%d" % page)
        self.back(g)

        g.press("Collection")
        self.shot(g, "collection")
        g.press("ReaderButton")
        self.shot(g, "story-reader")
        g.press("NextPageButton")
        self.shot(g, "story-reader-page-2")
        for _ in range(4):
            g.press("NextPageButton")
        self.shot(g, "story-reader-guardian")
        g.press("NextPageButton")
        self.shot(g, "story-reader-locked")
        self.back(g)
        g.press("GoToPrizeMachineButton")
        self.shot(g, "prize-machine-seasoned")
        g.quit()

    def tables(self):
        """Each mode's table a moment after the deal, started from the menu."""
        for mode in ("Hardcore", "Zen", "Boost", "Dungeon", "Jumbo"):
            g = self.game(self.data("table", coins=137))
            g.settle()
            g.press("TitleTapArea")
            g.press("PlayButton")
            g.press("PlayButton_" + mode)
            if mode == "Boost":
                g.press("PlayBoostButton")
            s = g.settle()
            if g.has("TutorialBanner"):  # a mode's introduction
                self.shot(g, "game-%s-introduction" % mode.lower())
                g.press("TutorialBanner")
            self.shot(g, "game-" + mode.lower())
            if mode == "Hardcore":
                # A turn in progress: a card chosen, won, the push-or-cash-in choice.
                hand, piles = g.table()
                play_turn(g, hand, piles)
                s = g.settle()
                if s["gameState"] == "PushOrStop":
                    self.shot(g, "game-push-or-cash-in")
                g.press("PauseButton")
                self.shot(g, "game-pause-menu")
                g.press("HelpButton")
                self.shot(g, "game-how-to-play")
                self.back(g)
                if g.has("Resume"):
                    g.press("Resume")
                s = play_game(g)
                self.shot(g, "results")
                g.press("StatsButton")
                self.shot(g, "statistics-after-a-game")
            elif mode == "Dungeon":
                # A floor's results: cleared, with the way to the next, or the run's end.
                play_game(g)
                self.shot(g, "results-dungeon")
            g.quit()

    def first_game(self):
        """A first game after the tutorial, every tip unseen: a tip, the
        tooltips, the focus ring; then the odds assist switched on."""
        data = self.data("tips", coins=137, tips_seen=False)
        g = self.game(data)
        g.settle()
        g.press("TitleTapArea")
        g.press("PlayButton")
        g.press("PlayButton_Hardcore")
        g.press("TipPip0")
        self.shot(g, "game-tip")
        while g.has("TutorialBanner"):
            g.press("TutorialBanner")
        self.calm(g)
        chain = next((t for t in g.texts() if t["name"] == "ChainText"), None)
        if chain:
            x, y, w, h = chain["rect"]
            g.send("hover %d %d" % (x + w // 2, y + h // 2))
            self.shot(g, "game-tooltip-chain", settle=False)
        die = g.find("Dice")
        x, y, w, h = die["rect"]
        g.send("hover %d %d" % (x + w // 2, y + h // 2))
        self.shot(g, "game-tooltip-die", settle=False)
        g.send("hover 2 2")
        for _ in range(4):
            g.send("key Tab")
        self.shot(g, "game-focus-ring")
        g.press("PauseButton")
        g.press("Exit")

        g.press("SettingsButton")
        self.reach(g, "OddsAssistButton")
        self.back(g)
        g.press("PlayButton")
        g.press("PlayButton_Hardcore")
        hand, _ = g.table()
        g.click_centre(hand[-1])
        s = g.settle()
        if not s["odds"]:
            raise Fault("the odds assist shows no odds with a hand card chosen")
        self.shot(g, "game-odds-assist")
        g.quit()

    def small_windows(self):
        """A turn in progress in the smallest windows the game takes."""
        for size in ("640x360", "360x640"):
            g = self.game(self.data("small", coins=137), "--mode", "hardcore", size=size)
            g.settle()
            hand, _ = g.table()
            g.click_centre(hand[len(hand) // 2])
            self.shot(g, "game-%s-turn" % size, suffix="")
            g.quit()

    def damaged(self):
        d = self.data("damaged")
        with open(os.path.join(d, "SavedGame0.obsave"), "w") as f:
            f.write("not a save")
        g = self.game(d)
        self.shot(g, "damaged-save")
        g.quit()

    def video(self):
        # No draw a player can make offers the second-try video today (prizes
        # come in order, so a paid draw is always new); its panel is shown
        # the way development reaches it.
        g = self.game(self.data("video", coins=137), "--scene", "video")
        g.send("wait 1")
        self.shot(g, "video", settle=False)
        g.quit()


def main():
    torvane, save_tool, out, size, suffix = sys.argv[1:6]
    tour = Tour(torvane, save_tool, out, size, suffix)
    steps = [tour.first_start, tour.menus, tour.tables, tour.first_game, tour.damaged, tour.video]
    if suffix == "":
        steps.append(tour.small_windows)
    failed = 0
    for step in steps:
        try:
            step()
        except (Fault, json.JSONDecodeError, StopIteration, TypeError, IndexError) as fault:
            failed += 1
            print("tour: %s (%s) failed: %s" % (step.__name__, size, fault), file=sys.stderr)
    for log in sorted(os.listdir(tour.work)):
        if log.startswith("log-"):
            with open(os.path.join(tour.work, log)) as f:
                for line in f:
                    if "still moving" in line:
                        print("tour: " + line.strip(), file=sys.stderr)
    shutil.rmtree(tour.work, ignore_errors=True)
    print("tour: %d pictures at %s" % (len(tour.shots), size))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
