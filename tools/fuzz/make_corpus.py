#!/usr/bin/env python3
"""Writes the fuzz seed corpus: one save file per layout change worth starting
from (versions 1, 2, 11, 12, 14, 15), laid out by hand from the save format's
field table rather than by the game's own writer; and the regression inputs
of faults once found (dates of other cultures, counts at the int's ends, odd
files in the slot's place).

    python3 tools/fuzz/make_corpus.py   # rewrites tools/fuzz/{corpus,regressions}/
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def b(v):
    return struct.pack("<B", 1 if v else 0)


def i32(v):
    return struct.pack("<i", v)


def ints(values):
    return struct.pack("<B", len(values) % 256) + b"".join(i32(v) for v in values)


def text(s):
    data = s.encode("utf-8")
    assert len(data) < 128
    return struct.pack("<B", len(data)) + data


# (first version, bytes) for each of the 36 positions, in file order; `v`
# overrides the counts a regression needs.
def fields(patterns, scrolls, date, v=None):
    v = v or {}
    n = lambda name, default: i32(v.get(name, default))
    return [
        (1, b(True)),           # TutorialCompleted
        (1, n("Coins", 860)),   # Coins
        (1, n("BestScore", 1520)),  # BestScore
        (1, n("TotalGamesCompleted", 42)),  # TotalGamesCompleted
        (1, n("TotalClears", 9)),  # TotalClears
        (1, i32(2750)),         # BestScoreMode2
        (1, i32(990)),          # BestScoreMode3
        (1, i32(5)),            # ActivePattern
        (1, i32(0)),            # ActiveCardBack
        (1, ints(patterns)),    # PatternCollection
        (2, text(date)),        # LastRewardDate
        (2, n("RewardScheduleIndex", 7)),  # RewardScheduleIndex
        (3, b(True)),           # Tip1Completed
        (3, b(True)),           # Tip2Completed
        (3, b(False)),          # Tip3Completed
        (3, b(True)),           # reserved flag C
        (4, n("DiceRolled", 63)),  # DiceRolled
        (4, i32(3)),            # ModesPlayed
        (4, b(True)),           # ScoutedAce
        (4, b(True)),           # ScoutedDemon
        (5, n("MissedPrizeCount", 1)),  # MissedPrizeCount
        (6, b(True)),           # Tip4Completed
        (7, b(False)),          # Tip5Completed
        (8, b(True)),           # reserved flag D
        (9, b(True)),           # StoryBeat2
        (9, b(False)),          # StoryBeat3
        (9, b(False)),          # StoryBeat4
        (10, b(False)),         # reserved flag A
        (11, n("GamesWithoutAdsCount", 4)),  # GamesWithoutAdsCount
        (12, ints(scrolls)),    # ScrollCollection
        (13, b(True)),          # PileBonusTipCompleted
        (13, b(False)),         # reserved flag B
        (14, i32(3100)),        # BestScoreMode4
        (14, i32(4400)),        # BestScoreMode5
        (15, b(True)),          # DungeonRunIntroTipCompleted
        (15, b(False)),         # ZenModeIntroTipCompleted
    ]


def save_file(version, patterns, scrolls, date="11/23/2023 08:41:07", v=None):
    body = b"".join(data for since, data in fields(patterns, scrolls, date, v) if since <= version)
    return struct.pack("<h", version) + body


def main():
    small_patterns = [1, 1, 1, 0, 1, 1]
    small_scrolls = [1, 1, 0]
    full_patterns = [1 if i in (0, 1, 2, 4, 5) else 0 for i in range(232)]
    full_scrolls = [1 if i in (0, 1) else 0 for i in range(232)]
    files = {
        "v01.obsave": save_file(1, small_patterns, small_scrolls),
        "v02.obsave": save_file(2, small_patterns, small_scrolls, "2/9/2019 7:05:33 PM"),
        "v11.obsave": save_file(11, small_patterns, small_scrolls),
        "v12.obsave": save_file(12, small_patterns, small_scrolls),
        "v14.obsave": save_file(14, small_patterns, small_scrolls),
        "v15.obsave": save_file(15, small_patterns, small_scrolls),
        # What the game itself writes: collections of 232 entries.
        "v15-full.obsave": save_file(15, full_patterns, full_scrolls),
    }
    rich = {"Coins": 5000, "BestScore": 900, "TotalGamesCompleted": 321}
    counts = ("Coins", "BestScore", "TotalGamesCompleted", "TotalClears", "RewardScheduleIndex", "DiceRolled",
              "MissedPrizeCount", "GamesWithoutAdsCount")
    regressions = {
        # Lost to a fresh record once: only its date was in another culture's form.
        "date-day-month-year.obsave": save_file(15, small_patterns, small_scrolls, "24.12.2026 08:54:26", rich),
        "date-iso-8601.obsave": save_file(15, small_patterns, small_scrolls, "2026-12-24T08:54:26Z", rich),
        # Overwritten by the next save once; now kept aside.
        "date-unreadable.obsave": save_file(15, small_patterns, small_scrolls, "tomorrow at noon", rich),
        # 2147483647 + 11 at the game end aborted the sanitizer build.
        "counts-at-int-max.obsave": save_file(15, small_patterns, small_scrolls, v={c: 2**31 - 1 for c in counts}),
        "counts-at-int-min.obsave": save_file(15, small_patterns, small_scrolls, v={c: -2**31 for c in counts}),
        # Odd things in the slot's place (see SaveFileProbe.h); a FIFO once hung the start.
        "slot-fifo.txt": b"#fifo",
        "slot-folder.txt": b"#dir",
        "slot-over-size-cap.txt": b"#big",
        "data-folder-is-a-file.txt": b"#folder-is-file",
    }
    for folder, contents in (("corpus", files), ("regressions", regressions)):
        out = os.path.join(HERE, folder)
        os.makedirs(out, exist_ok=True)
        for name, data in contents.items():
            with open(os.path.join(out, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
