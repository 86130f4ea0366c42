#include "menu/MainMenu.h"

namespace torvane {

const char* MainMenu::MenuStateName(MenuState state) {
    switch (state) {
        case MenuState::Title: return "Title";
        case MenuState::Menu: return "Menu";
        case MenuState::GameModes: return "GameModes";
        case MenuState::Settings: return "Settings";
        case MenuState::Collection: return "Collection";
        case MenuState::Credits: return "Credits";
        case MenuState::GameOver: return "GameOver";
        case MenuState::Transitioning: return "Transitioning";
        case MenuState::Languages: return "Languages";
        case MenuState::HowToPlay: return "HowToPlay";
        case MenuState::PrizeMachine: return "PrizeMachine";
        case MenuState::MessagePanel: return "MessagePanel";
        case MenuState::BoostSelect: return "BoostSelect";
        case MenuState::StoryView: return "StoryView";
        case MenuState::CustomAd: return "CustomAd";
    }
    return "Unknown";
}

}  // namespace torvane
