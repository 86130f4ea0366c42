#pragma once
// The odds assist (a setting, off by default): with a hand card chosen, each
// face-down pile top shows the chance that it loses to that card, counted
// from the cards the player has not seen; with the die chosen, the chance
// that its throws scout each pile. Only what the player could count: the
// deal's composition and the cards seen face up. Lives on the game screen;
// refreshes after a tap on a card or the die and after each game event, so
// nothing runs per frame.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Component.h"

namespace torvane {

class GameArbiter;

class OddsAssist : public Component {
public:
    // The game screen's assist, or null (the driver's dump reads it). A plain
    // pointer, not a Singleton: a restarted screen's copy arrives while the
    // old one still stands, and the newest is the one to read.
    static OddsAssist* Instance() { return current_; }

    static constexpr const char* kSettingKey = "Odds Assist";

    ComponentRef<GameArbiter> Board;

    // What each board pile shows, in board order; nullopt where it shows
    // nothing. Empty while the assist shows nothing at all.
    const std::vector<std::optional<double>>& Shown() const { return _shown; }
    bool Enabled() const;
    // Recomputes and repaints the badges.
    void Refresh();
    // "73%": whole percents, with "<1%" and ">99%" for the near certainties
    // that are not certain.
    static std::string PercentText(double chance);

protected:
    void Awake() override { current_ = this; }
    void Start() override;
    void OnDestroy() override;

private:
    void Follow();
    Node* BadgeOf(Node& pile);
    Node* FoundBadge(const Node& pile) const;
    bool AnyBadgeUp() const;

    std::vector<std::optional<double>> _shown;
    std::vector<ComponentRef<Component>> _followed;
    // The badges made so far, so that finding one is no search by name.
    std::vector<NodeRef> _badges;
    int _eventConnection = 0;
    static inline OddsAssist* current_ = nullptr;
};

}  // namespace torvane
