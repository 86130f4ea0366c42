#!/usr/bin/env python3
"""The menu screens laid out in a landscape and a portrait window, through the
real window: every button whole inside the window and clear of the others,
the page arrows clear of the page number, the damaged-save buttons inside
their sheet. Portrait windows once pushed the guardian's words off screen,
the arrows over the page number, the mode buttons under the deals column and
the damaged-save buttons out of their sheet.

    layout.py TORVANE TORVANE_SAVE WORKDIR
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player import Fault, Game, no_display_skip  # noqa: E402
from modes import seasoned  # noqa: E402

# Landscape and the same turned on end (smaller where drawing is slow: the sanitizers).
_W, _H = os.environ.get("TORVANE_E2E_WINDOW", "1280x720").split("x")
SIZES = ("%sx%s" % (_W, _H), "%sx%s" % (_H, _W))


def overlap(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def label(g, name):
    return next((t for t in g.texts() if t["name"] == name), None)


def check_screen(g, where, faults):
    s = g.settle()
    w, h = s["window"]
    shown = g.elements()
    for e in shown:
        x, y, ew, eh = e["rect"]
        if x < 0 or y < 0 or x + ew > w or y + eh > h:
            faults.append("%s: %s %r sticks out of the %dx%d window" % (where, e["name"], e["rect"], w, h))
    # A tap area filling the window lies under everything by design.
    parts = [e for e in shown if e["rect"] != [0, 0, w, h]]
    for i, a in enumerate(parts):
        for b in parts[i + 1:]:
            if overlap(a["rect"], b["rect"]):
                faults.append("%s: %s %r and %s %r overlap" % (where, a["name"], a["rect"], b["name"], b["rect"]))
    for number in ("NavigationText", "CreditsNavigationText", "StoryViewNavigationText"):
        t = label(g, number)
        for arrow in ("PreviousPageButton", "NextPageButton"):
            e = g.find(arrow)
            if t and e and overlap(t["rect"], e["rect"]):
                faults.append("%s: %s %r covers the page number %r" % (where, arrow, e["rect"], t["rect"]))


def visit(g, where, faults):
    g.settle()
    g.press("TitleTapArea")
    check_screen(g, where + " menu", faults)
    for button, screen, inner in (("PlayButton", "modes", None), ("HowToPlayButton", "how to play", None),
                                  ("SettingsButton", "settings", "Credits"), ("Collection", "collection", "ReaderButton")):
        g.press(button)
        check_screen(g, "%s %s" % (where, screen), faults)
        if inner:
            g.press(inner)
            check_screen(g, "%s %s" % (where, inner), faults)
            g.send("key Escape")
            g.settle()
        g.send("key Escape")
        g.settle()


def main():
    torvane, save_tool, work = sys.argv[1:4]
    no_display_skip()
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    faults = []
    try:
        for size in SIZES:
            # The story's first words, on a first start.
            data = os.path.join(work, "fresh-" + size)
            g = Game(torvane, data, size=size, log=data + ".log")
            g.settle()
            g.press("TitleTapArea")
            g.press("PlayButton")
            check_screen(g, size + " story introduction", faults)
            g.quit()

            data = os.path.join(work, "seasoned-" + size)
            os.makedirs(data)
            seasoned(torvane, save_tool, data, 137)
            g = Game(torvane, data, size=size, log=data + ".log")
            visit(g, size, faults)
            g.quit()

            data = os.path.join(work, "damaged-" + size)
            os.makedirs(data)
            with open(os.path.join(data, "SavedGame0.obsave"), "w") as f:
                f.write("not a save")
            g = Game(torvane, data, size=size, log=data + ".log")
            check_screen(g, size + " damaged save", faults)
            title = label(g, "Title")
            for name in ("StartFreshButton", "QuitButton"):
                e = g.find(name)
                if title and e and (e["rect"][0] < title["rect"][0] - 30 or
                                    e["rect"][0] + e["rect"][2] > title["rect"][0] + title["rect"][2] + 30):
                    faults.append("%s damaged save: %s %r leaves the sheet" % (size, name, e["rect"]))
            g.quit()
    except Fault as fault:
        faults.append(str(fault))
    for f in faults:
        print("FAIL: " + f)
    print("ok" if not faults else "%d layout faults" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
