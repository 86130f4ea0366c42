#!/usr/bin/env python3
"""The menu screens laid out in a landscape and a portrait window, through the
real window: every button whole inside the window and clear of the others,
the page arrows clear of the page number, the back and close buttons clear of
the titles, the deals and statistics panels' buttons large enough to hit, the
damaged-save buttons inside their sheet. Portrait windows once pushed the
guardian's words off screen, the arrows over the page number, the mode buttons
under the deals column, the back button over the titles, the close button over
the how-to-play title and the damaged-save buttons out of their sheet.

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


# The screens' titles and the line under the collection's: the back button
# once lay over them in a portrait window.
TITLES = ("Header", "TitlePanel", "LanguagesHeader", "CollectionInfoText")


def inside(inner, outer):
    ix, iy, iw, ih = inner
    ox, oy, ow, oh = outer
    return ix >= ox and iy >= oy and ix + iw <= ox + ow and iy + ih <= oy + oh


def clear_of(g, where, button, names, faults):
    """The button covers none of the labels of those names (its own label lies inside it)."""
    e = g.find(button)
    if not e:
        return
    for t in g.texts():
        if t["name"] in names and overlap(t["rect"], e["rect"]) and not inside(t["rect"], e["rect"]):
            faults.append("%s: %s %r covers the %s '%s' %r" % (where, button, e["rect"], t["name"], t["text"],
                                                              t["rect"]))


def check_panel(g, where, prefixes, faults):
    """An overlay panel's own buttons (the screen under it still lists its
    own): inside the window, clear of each other, and at least a thirtieth of
    the window's longer side tall. The deals and statistics panels once shrank
    to a third of a portrait window, with keys a player could hardly hit."""
    s = g.settle()
    w, h = s["window"]
    least = max(w, h) / 30.0
    own = [e for e in g.elements() if any(e["name"].startswith(p) for p in prefixes)]
    if not own:
        faults.append("%s: none of %s shown" % (where, ", ".join(prefixes)))
    for i, e in enumerate(own):
        x, y, ew, eh = e["rect"]
        if x < 0 or y < 0 or x + ew > w or y + eh > h:
            faults.append("%s: %s %r sticks out of the %dx%d window" % (where, e["name"], e["rect"], w, h))
        if eh < least:
            faults.append("%s: %s %r is under %d px tall" % (where, e["name"], e["rect"], least))
        for b in own[i + 1:]:
            if overlap(e["rect"], b["rect"]):
                faults.append("%s: %s %r and %s %r overlap" % (where, e["name"], e["rect"], b["name"], b["rect"]))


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
    clear_of(g, where, "BackButton", TITLES, faults)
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
    for button, screen, inners in (("PlayButton", "modes", ()), ("HowToPlayButton", "how to play", ()),
                                   ("SettingsButton", "settings", ("Credits", "Languages")),
                                   ("Collection", "collection", ("ReaderButton",))):
        g.press(button)
        check_screen(g, "%s %s" % (where, screen), faults)
        for inner in inners:
            g.press(inner)
            check_screen(g, "%s %s" % (where, inner), faults)
            g.send("key Escape")
            g.settle()
        g.send("key Escape")
        g.settle()
    g.press("PlayButton")
    for button, screen, names in (("DailyDealButton", "deals", ("DealsTab_", "Key", "PlayTodayButton",
                                                                 "CloseDealsButton")),
                                  ("StatisticsButton", "statistics", ("StatsTab_", "ResetStatsButton",
                                                                      "CloseStatsButton"))):
        g.press(button)
        check_panel(g, "%s %s" % (where, screen), names, faults)
        g.send("key Escape")
        g.settle()
    # The how-to-play pages over a game, reached from its pause menu.
    g.press("PlayButton_Hardcore")
    if g.has("TutorialBanner"):
        g.press("TutorialBanner")
    g.press("PauseButton")
    g.press("HelpButton")
    g.settle()
    clear_of(g, where + " how to play over the table", "CloseHowToPlayButton", ("Title",), faults)


# The menu's header and the back button; the table's tip banner is kept
# clear by the same rule.
TOP_BAR = ("CoinsPanel", "NoAdsButton", "GoToPrizeMachineButton", "BackButton")


def notice_clear(g, where, faults):
    """An achievement notice keeps clear of the header and the back button:
    at the top right it once lay over the header's buttons and the tip banner."""
    g.settle()
    g.press("TitleTapArea")
    g.press("GoToPrizeMachineButton")
    g.press("PrizeLeverButton", settle=False)
    notice = []
    for _ in range(20):
        s = g.wait(0.25)
        notice = [t for t in g.texts() if t["name"] in ("NoticeTitle", "NoticeName")]
        if notice:
            break
    if not notice:
        faults.append("%s: no achievement notice after the prize (panels %s)" % (where, s["panels"]))
        return
    for e in g.elements():
        if e["name"] in TOP_BAR:
            for t in notice:
                if overlap(t["rect"], e["rect"]):
                    faults.append("%s: the notice's %s %r covers %s %r" % (where, t["name"], t["rect"], e["name"],
                                                                           e["rect"]))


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

            # An unlock notice over the prize machine's screen, which keeps the header.
            data = os.path.join(work, "notice-" + size)
            os.makedirs(data)
            seasoned(torvane, save_tool, data, 337)
            g = Game(torvane, data, size=size, log=data + ".log")
            notice_clear(g, size + " prize machine", faults)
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
