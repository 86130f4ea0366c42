/*
 * Runs rewarded videos through an AdNetwork and pays the player for a completed one.
 * AwakeSingleton settles on a network and initialises it, Start subscribes to its signals and to
 * the world's pause and focus signals, and ShowRewardedAd asks for a video. Payment comes later,
 * when the Rewarded signal leads through GiveAdReward to HandleMainMenuVideoReward, which picks a
 * free draw or coins. Menu hooks are tested before use, and an unset one skips its step.
 */
#include "platform/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/scene/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/DeviceInfo.h"
#include "game/GameControl.h"
#include "platform/LocalVideoAds.h"
#include "progress/CurrencyManager.h"
#include "progress/SaveLoadManager.h"
#include "progress/StatManager.h"
#include "scene/GameManager.h"

namespace torvane {

// Call it before AwakeSingleton, which initialises whatever network is set by then and makes its
// own only when there is none.
void AdManager::UseNetwork(std::unique_ptr<torvane::AdNetwork> network) { network_ = std::move(network); }

void AdManager::AwakeSingleton() {
    const DeviceInfo d = DeviceInfo::Current();
    Log::Infof("{} Name: {} Type: {} OS: {} OSFamily: {}", d.Model, d.Name, d.Type, d.OperatingSystem,
               d.OperatingSystemFamily);
    if (AdNetwork != AdNetworkType::Network) return;
    // Without a given network or a world the pointer stays null, which is why the later methods
    // test it.
    if (!network_)
        if (World* w = GetWorld()) network_ = std::make_unique<LocalVideoAds>(*w);
    if (network_) network_->Init(kAdApplicationKey);
}

void AdManager::Start() {
    // The subscribed_ flag keeps a second Start from connecting the handlers again, which would
    // pay each reward twice.
    if (!IsRegistered() || AdNetwork != AdNetworkType::Network || !network_ || subscribed_) return;
    Log::Info("Setting up the rewarded video handlers");
    subscribed_ = true;
    network_->Opened.Connect([] { Log::Info("RewardedVideoAdOpenedEvent"); });
    network_->Closed.Connect([] { Log::Info("RewardedVideoAdClosedEvent"); });
    network_->Started.Connect([] { Log::Info("RewardedVideoAdStartedEvent"); });
    network_->Ended.Connect([] { Log::Info("RewardedVideoAdEndedEvent"); });
    network_->AvailabilityChanged.Connect(
        [](bool available) { Log::Infof("rewarded ad availability changed: {}", available ? "True" : "False"); });
    // Only this signal pays; closing or ending a video is just logged. Capturing this is sound
    // because the manager owns the network and drops it in OnDestroy.
    network_->Rewarded.Connect([this](const std::string&) {
        Log::Info("In RewardedVideoAdRewardedEvent");
        GiveAdReward();
    });
    network_->ShowFailed.Connect([](const std::string& error) { Log::Infof("Error for rewarded video {}", error); });
    if (World* w = GetWorld()) {
        // The world is not owned here and may outlive the manager, so the connection ids are kept
        // for OnDestroy to undo.
        pauseConnection_ = w->ApplicationPaused.Connect([this](bool paused) { OnApplicationPause(paused); });
        focusConnection_ = w->FocusChanged.Connect([this](bool focused) { OnApplicationFocus(focused); });
    }
}

void AdManager::OnApplicationPause(bool paused) {
    minimised_ = paused;
    ForwardPause();
}

void AdManager::OnApplicationFocus(bool focused) {
    focused_ = focused;
    ForwardPause();
}

// Merges both states into one. Minimising sends a pause, and the focus loss that follows changes
// nothing; on return, the end of the pause is held back until the focus is there too, and then one
// resume goes out.
void AdManager::ForwardPause() {
    // Minimising also takes the focus: the SDK hears each change once.
    const bool paused = minimised_ || !focused_;
    if (AdNetwork != AdNetworkType::Network || !network_ || paused == pauseForwarded_) return;
    pauseForwarded_ = paused;
    network_->OnApplicationPause(paused);
}

void AdManager::OnDestroy() {
    // The ids mean nothing until Start has subscribed, so the flag guards against disconnecting
    // what was never connected.
    if (World* w = GetWorld(); w && subscribed_) {
        w->ApplicationPaused.Disconnect(pauseConnection_);
        w->FocusChanged.Disconnect(focusConnection_);
    }
    network_.reset();
    Singleton<AdManager>::OnDestroy();
}

void AdManager::AddGamePlayed() {
    // Saturating, so a very long run without videos stays at the maximum and does not wrap.
    // GiveAdReward sets it back to 0.
    if (StatManager* stats = StatManager::Instance()) stats->GamesWithoutAdsCount = SaturatingAdd(stats->GamesWithoutAdsCount, 1);
}

std::string AdManager::GetSceneLocationName() const {
    return GameManager::Instance() ? "gameOverScreen" : "mainMenu";
}

void AdManager::ShowRewardedAd() {
    if (AdNetwork != AdNetworkType::Network) return;
    Log::Info("Trying to show a rewarded video");
    const CurrencyManager* cm = CurrencyManager::Instance();
    // Sent before availability is checked, so presses that find no video ready are counted too.
    if (World* w = GetWorld())
        if (Analytics* analytics = w->GetServices().analytics)
            analytics->Send("showRewardedAd", {{"location", GetSceneLocationName()}, {"coins", cm ? cm->Coins : 0}});
    if (network_ && network_->IsRewardedVideoAvailable()) {
        Log::Info("Rewarded video is available");
        network_->ShowRewardedVideo("DefaultRewardedVideo");
    } else {
        Log::Info("No rewarded video was ready at the time of the button press");
    }
}

void AdManager::GiveAdReward() {
    if (StatManager* stats = StatManager::Instance()) stats->GamesWithoutAdsCount = 0;
    HandleMainMenuVideoReward();
    const CurrencyManager* cm = CurrencyManager::Instance();
    Log::Infof("Total Coins after ad award: {}", cm ? cm->Coins : 0);
}

// Both rewards need a world with a node named "Canvas"; without it the method returns before
// choosing one.
void AdManager::HandleMainMenuVideoReward() {
    Log::Info("In HandleMainMenuVideoReward");
    World* w = GetWorld();
    if (!w || !w->FindAnywhere("Canvas")) return;
    Log::Info("Found Canvas for reward");
    // The draw replaces the coins, so this branch returns before the coin payment, the save and
    // the refresh. An unset OnPrizeMachine counts as another screen.
    if (Menu.OnPrizeMachine && Menu.OnPrizeMachine()) {
        Log::Info("reward on prize machine screen");
        if (Menu.FreePrizeDraw) Menu.FreePrizeDraw();
        return;
    }
    Log::Info("reward on main screen");
    // The coins change first, so that the save and the redrawn menu both carry the new total.
    // Without a GameControl the save goes to slot 0.
    if (CurrencyManager* cm = CurrencyManager::Instance()) cm->Coins = SaturatingAdd(cm->Coins, CurrencyRewardAmount);
    const GameControl* gc = GameControl::Instance();
    SaveLoadManager::Save(gc ? gc->SaveSlotIndex : 0);
    if (Menu.Refresh) Menu.Refresh();
}

void AdManager::ShowMainMenuAd() {
    Log::Info("In Show Main Menu Ad");
    World* w = GetWorld();
    if (!w || !w->FindAnywhere("Canvas")) return;
    Log::Info("Found Canvas for reward");
    if (Menu.ShowCustomAd) Menu.ShowCustomAd();
}

}  // namespace torvane
