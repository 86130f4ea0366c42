"""A player at the real game, through the script driver: it reads the screen
from `dump` and presses what the screen shows, by element name or by where a
card lies, never by reaching into the game.

Used by journey.py and modes.py.
"""
import json
import os
import subprocess
import sys

# The window of the e2e runs; TORVANE_E2E_WINDOW makes it smaller where drawing is slow (the sanitizers).
DEFAULT_SIZE = os.environ.get("TORVANE_E2E_WINDOW", "1280x720")


class Fault(Exception):
    pass


def no_display_skip():
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: skipped")
        sys.exit(77)


class Game:
    """One run of the game through the driver, line by line over a pipe."""

    def __init__(self, torvane, data_dir, seed=1, size=DEFAULT_SIZE, extra=(), log=None):
        args = [torvane, "--drive", "-", "--data-dir", data_dir, "--seed", str(seed), "--window", size]
        args += list(extra)
        self.err_path = log or os.path.join(data_dir + ".log")
        self.err = open(self.err_path, "w")
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err,
                                     text=True, bufsize=1)
        self.sent = []
        self.state = None

    def send(self, line):
        self.sent.append(line)
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise Fault("the game stopped at '%s': %s" % (line, self.stopped()))

    def dump(self):
        self.send("dump")
        reply = self.proc.stdout.readline()
        if not reply:
            raise Fault("the game stopped: " + self.stopped())
        self.state = json.loads(reply)
        return self.state

    def texts(self):
        """The labels the screen shows: name, text, rect."""
        self.send("texts")
        reply = self.proc.stdout.readline()
        if not reply:
            raise Fault("the game stopped: " + self.stopped())
        return json.loads(reply)

    def settle(self):
        self.send("settle")
        return self.dump()

    def wait(self, seconds):
        self.send("wait %g" % seconds)
        return self.dump()

    def stopped(self):
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.err.flush()
        with open(self.err_path) as f:
            lines = [l.rstrip() for l in f if "drive:" in l or "ERROR" in l or "Sanitizer" in l or "runtime error" in l]
        return "exit status %s; %s" % (self.proc.returncode, " | ".join(lines[-6:]))

    def quit(self):
        self.send("quit")
        self.ends_cleanly("the game did not quit")

    def expect_exit(self):
        """After a press that quits the game: it must end by itself, cleanly."""
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        self.ends_cleanly("the game did not end after its quit button")

    def ends_cleanly(self, hung):
        try:
            self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Fault(hung)
        if self.proc.returncode != 0:
            raise Fault("the game ended with status %d: %s" % (self.proc.returncode, self.stopped()))

    # --- what the screen shows ---

    def elements(self, state=None):
        return [e for e in (state or self.state)["elements"] if e["enabled"]]

    def find(self, name):
        for e in self.elements():
            if e["name"] == name:
                return e
        return None

    def names(self):
        return [e["name"] for e in self.elements()]

    def has(self, name):
        return self.find(name) is not None

    def press(self, name, settle=True):
        """Presses the element of that name, which the screen must show."""
        if not self.has(name):
            raise Fault("'%s' is not on the screen (%s, %s); it shows: %s" %
                        (name, self.state.get("menuState"), self.state.get("gameState"), ", ".join(self.names())))
        self.send("tap-name " + name)
        return self.settle() if settle else self.dump()

    def click_centre(self, e):
        x, y, w, h = e["rect"]
        ww, wh = self.state["window"]
        self.send("click %d %d" % (min(max(x + w // 2, 0), ww - 1), min(max(y + h // 2, 0), wh - 1)))

    def expect(self, what, **fields):
        for k, v in fields.items():
            if self.state.get(k) != v:
                raise Fault("%s: %s is %r, expected %r" % (what, k, self.state.get(k), v))

    # --- the table ---

    def table(self):
        """The cards as a player sees them: the hand row and the piles, each
        pile as its stack of card elements, the top one last."""
        s = self.state
        cards = [e for e in s["elements"] if e["name"].startswith("Card") and e["enabled"]]
        stacks = []
        for e in cards:
            x, y, w, h = e["rect"]
            for st in stacks:
                tx, ty, _, _ = st[-1]["rect"]
                if abs(tx - x) < w * 0.3 and abs(ty - y) < h * 0.35:
                    st.append(e)
                    break
            else:
                stacks.append([e])
        hand_count = len(s["hand"] or [])
        singles = [st[0] for st in stacks if len(st) == 1 and st[0]["text"]]
        # The hand: the lowest row of single face-up cards, as many as the hand holds.
        hand = []
        for e in sorted(singles, key=lambda e: -e["rect"][1]):
            if not hand or abs(e["rect"][1] - hand[0]["rect"][1]) < e["rect"][3] * 0.3:
                hand.append(e)
        if len(hand) != hand_count:
            hand = []
        hand_names = {e["name"] for e in hand}
        rest = [st for st in stacks if st[0]["name"] not in hand_names]
        # The board's piles lie around the die; the deck and the discard further out.
        die = next((e for e in s["elements"] if e["name"] == "Dice"), None)
        cx, cy = centre(die) if die else (s["window"][0] / 2, s["window"][1] / 2)
        rest.sort(key=lambda st: (centre(st[0])[0] - cx) ** 2 + (centre(st[0])[1] - cy) ** 2)
        piles = rest[:sum(1 for n in (s["piles"] or []) if n > 0)]
        return hand, piles


def centre(e):
    x, y, w, h = e["rect"]
    return x + w / 2, y + h / 2


def card_value(text):
    try:
        return int(text)
    except ValueError:
        return None


def play_turn(g, hand, piles):
    """One card from the hand against one pile: the highest hand card against a
    face-up top it beats, else the lowest hand card against a face-down top."""
    values = [(card_value(e["text"]) or 0, e) for e in hand]
    values.sort(key=lambda t: t[0])
    board = [st for st in piles if len(st) >= 1]
    tops = [(card_value(st[-1]["text"]), st[-1]) for st in board]
    beatable = [(v, e) for v, e in tops if v is not None and v < values[-1][0] and v != 2]
    if beatable:
        card, target = values[-1][1], max(beatable, key=lambda t: t[0])[1]
    else:
        hidden = [e for v, e in tops if v is None] or [e for _, e in tops]
        card, target = values[-1][1], hidden[0]
    g.click_centre(card)
    g.send("wait 0.3")
    g.dump()
    g.click_centre(target)
    g.send("settle")


ENDED = ("GameOver", "Victory")


def play_game(g, tutorial=False, turns=None, limit=400):
    """Plays the game on the screen as a player would: the banner read and
    tapped on, a card against a pile each turn, every win cashed in. Returns
    the last state, at the results (or after `turns` cards played)."""
    s = g.settle()
    played = 0
    stuck = 0
    for _ in range(limit):
        gs = s["gameState"]
        if gs in ENDED and (g.has("PlayButton") or g.has("PrizeButton")):
            return s
        before = json.dumps([s["gameState"], s["hand"], s["piles"], s["points"], s["tutorialStage"], s["panels"]])
        stage = s["tutorialStage"]
        if g.has("TutorialBanner") and not (tutorial and stage in (2, 3)):
            s = g.press("TutorialBanner")
        elif gs == "PushOrStop" and g.has("CashInButton"):
            s = g.press("CashInButton")
        elif gs == "WaitingForPlayer":
            if turns is not None and played >= turns:
                return s
            hand, piles = g.table()
            if not hand or not piles:
                raise Fault("no hand or no piles on the table: %s" % ", ".join(g.names()))
            if tutorial and stage == 2:
                g.click_centre(hand[0])
                s = g.settle()
            elif tutorial and stage == 3:
                # The finger points at the top card of the second pile of the top row.
                top_row = sorted(piles, key=lambda st: (st[0]["rect"][1] // 20, st[0]["rect"][0]))
                g.click_centre(top_row[1][-1])
                s = g.settle()
            else:
                play_turn(g, hand, piles)
                played += 1
                s = g.dump()
        else:
            s = g.settle()
        after = json.dumps([s["gameState"], s["hand"], s["piles"], s["points"], s["tutorialStage"], s["panels"]])
        stuck = stuck + 1 if after == before else 0
        if stuck >= 5:
            raise Fault("the game does not move on from %s (stage %r); the screen shows: %s" %
                        (gs, stage, ", ".join(g.names())))
    raise Fault("the game did not end in %d steps" % limit)


def last_number(text):
    digits = "".join(c if c.isdigit() else " " for c in text or "").split()
    return int(digits[-1]) if digits else None


def results_figures(g):
    """The results panel's final score and coins earned, as it reads them."""
    texts = {t["name"]: t["text"] for t in g.texts()}
    if "ScoreText" not in texts or "Coins Total Text" not in texts:
        raise Fault("the results panel shows no score or no coins: %s" % sorted(texts))
    return last_number(texts["ScoreText"]), last_number(texts["Coins Total Text"])
