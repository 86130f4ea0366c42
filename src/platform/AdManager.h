#pragma once
// Shows a rewarded video when the player asks for one and pays its reward:
// on the prize machine a completed video gives one free draw, elsewhere on
// the main menu it pays CurrencyRewardAmount coins. Keeps the statistics'
// count of games since the last video. A long-lived singleton made by
// GameControl when it first wakes; the prize machine's retry button calls
// ShowRewardedAd. The menu tells it about itself through MenuHooks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Singleton.h"
#include "platform/AdNetwork.h"

namespace torvane {

class AdManager : public Singleton<AdManager> {
public:
    enum class AdNetworkType : std::uint8_t { Other = 0, Network = 1, Custom = 2 };

    // What the main menu offers the manager; each may be unset.
    struct MenuHooks {
        // Whether the menu shows the prize machine.
        std::function<bool()> OnPrizeMachine;
        // Runs the prize machine's draw with the price waived.
        std::function<void()> FreePrizeDraw;
        // Redraws the menu's coins and buttons.
        std::function<void()> Refresh;
        // Switches the menu to its cross-promotion screen.
        std::function<void()> ShowCustomAd;
    };
    static inline MenuHooks Menu;

    AdNetworkType AdNetwork = AdNetworkType::Network;
    int CurrencyRewardAmount = 100;

    // Before the manager wakes (tests): the network to drive. Otherwise the
    // desktop's video panel stands in.
    void UseNetwork(std::unique_ptr<torvane::AdNetwork> network);
    torvane::AdNetwork* Network() const { return network_.get(); }

    void AddGamePlayed();
    void ShowRewardedAd();
    void GiveAdReward();
    void HandleMainMenuVideoReward();
    void ShowMainMenuAd();
    std::string GetSceneLocationName() const;

    // The app out of sight or without the focus (ad network only): the SDK
    // hears a pause, and a resume once the window is back and focused.
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focused);

protected:
    std::string_view RedundantName() const override { return "AdManager"; }
    void AwakeSingleton() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ForwardPause();

    std::unique_ptr<torvane::AdNetwork> network_;
    bool subscribed_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    bool pauseForwarded_ = false;
    int pauseConnection_ = 0;
    int focusConnection_ = 0;
};

// The application key the network is initialised with; a build setting.
inline constexpr std::string_view kAdApplicationKey = "4d07ca2e";

}  // namespace torvane
