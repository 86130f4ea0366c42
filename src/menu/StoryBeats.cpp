#include "menu/StoryBeats.h"

namespace torvane {

StoryBeats StoryBeats::Shipped() {
    StoryBeats b;
    b.IntroDialogueLines = {"Intro 1", "Intro 2", "Intro 3", "Intro 4"};
    b.EndOfAct1DialogueLines = {"Act 1 End 1", "Act 1 End 2", "Act 1 End 3", "Act 1 End 4", "Act 1 End 5"};
    b.EndOfAct2DialogueLines = {"Act 2 End 1", "Act 2 End 2", "Act 2 End 3", "Act 2 End 4", "Act 2 End 5",
                                "Act 2 End 6", "Act 2 End 7", "Act 2 End 8", "Act 2 End 9"};
    b.FinaleDialogueLines = {"Finale 1", "Finale 2", "Finale 3", "Finale 4", "Finale 5", "Finale 6"};
    return b;
}

const std::vector<std::string>& StoryBeats::Lines(int beat) const {
    switch (beat) {
        case 1: return EndOfAct1DialogueLines;
        case 2: return EndOfAct2DialogueLines;
        case 3: return FinaleDialogueLines;
        default: return IntroDialogueLines;
    }
}

std::optional<StoryBeat> StoryBeats::AfterNewGift(int unlocked, int boostCount, int jumboCount, int total, bool beat2,
                                                  bool beat3, bool beat4) {
    if (unlocked == boostCount && !beat2) return StoryBeat::EndOfAct1;
    if (unlocked == jumboCount && !beat3) return StoryBeat::EndOfAct2;
    if (unlocked >= total && !beat4) return StoryBeat::Finale;
    return std::nullopt;
}

}  // namespace torvane
