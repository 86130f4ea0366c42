#pragma once
// The guardian's four story beats: the dialogue lines (term keys; the text of
// a line is the term "Dialogue/" + key) and the rule that picks the beat a new
// gift unlocks. The prize machine plays them; the story reader quotes them.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace torvane {

enum class StoryBeat : int { Introduction = 0, EndOfAct1 = 1, EndOfAct2 = 2, Finale = 3 };

struct StoryBeats {
    std::vector<std::string> IntroDialogueLines;
    std::vector<std::string> EndOfAct1DialogueLines;
    std::vector<std::string> EndOfAct2DialogueLines;
    std::vector<std::string> FinaleDialogueLines;

    // The lists this game ships with.
    static StoryBeats Shipped();
    // The list of a beat index (any value outside 1..3: the introduction).
    const std::vector<std::string>& Lines(int beat) const;
    // "Dialogue/" + key.
    static std::string TermOf(const std::string& key) { return "Dialogue/" + key; }

    // The beat a new gift leads to, with `unlocked` themes owned, or none: the
    // end of act 1 at exactly `boostCount` themes, the end of act 2 at
    // exactly `jumboCount`, the finale at `total` or more, each only while
    // its flag is not yet set.
    static std::optional<StoryBeat> AfterNewGift(int unlocked, int boostCount, int jumboCount, int total, bool beat2,
                                                 bool beat3, bool beat4);
};

}  // namespace torvane
