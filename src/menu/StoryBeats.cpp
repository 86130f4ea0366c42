/*
 * Supplies the line keys for each story beat and decides, from the number of gifts unlocked, which
 * beat is due next.
 */
#include "menu/StoryBeats.h"

namespace torvane {

StoryBeats StoryBeats::Shipped() {
    auto lines = [](const char* stem, int count) {
        std::vector<std::string> out;
        // Counts from 1, so the intro gives "Intro 1" to "Intro 8".
        for (int i = 1; i <= count; ++i) out.push_back(std::string(stem) + " " + std::to_string(i));
        return out;
    };
    StoryBeats b;
    b.IntroDialogueLines = lines("Intro", 8);
    b.EndOfAct1DialogueLines = lines("Act One End", 6);
    b.EndOfAct2DialogueLines = lines("Act Two End", 12);
    b.FinaleDialogueLines = lines("Finale", 7);
    return b;
}

const std::vector<std::string>& StoryBeats::Lines(int beat) const {
    switch (beat) {
        case 1: return EndOfAct1DialogueLines;
        case 2: return EndOfAct2DialogueLines;
        case 3: return FinaleDialogueLines;
        // Any number other than 1 to 3 gets the intro.
        default: return IntroDialogueLines;
    }
}

std::optional<StoryBeat> StoryBeats::AfterNewGift(int unlocked, int boostCount, int jumboCount, int total, bool beat2,
                                                  bool beat3, bool beat4) {
    // The first two beats need an exact count, while the finale accepts `total` or more. If counts
    // coincide, the earlier unseen beat wins.
    if (unlocked == boostCount && !beat2) return StoryBeat::EndOfAct1;
    if (unlocked == jumboCount && !beat3) return StoryBeat::EndOfAct2;
    if (unlocked >= total && !beat4) return StoryBeat::Finale;
    return std::nullopt;
}

}  // namespace torvane
