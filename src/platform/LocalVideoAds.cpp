#include "platform/LocalVideoAds.h"

#include <cmath>

#include "engine/scene/Component.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/SettingsStore.h"
#include "game/TableTheme.h"
#include "platform/PanelKit.h"

namespace torvane {

namespace {

namespace kit = panel_kit;

// The "video": a countdown and a filling bar. Watched to the end it reports
// the reward; closed before, it reports only the closing.
class VideoPanel : public Component {
public:
    explicit VideoPanel(LocalVideoAds& ads, std::string placement) : ads_(&ads), placement_(std::move(placement)) {}

    // The close button or the back key: early, it pays nothing; once the
    // video has ended, it pays at once.
    void Close() { Finish(watched_); }

protected:
    void Awake() override {
        World* w = GetWorld();
        previousBack_ = w->BackInterceptor;
        w->BackInterceptor = [this] {
            Close();
            return true;
        };
        const kit::Texts texts{w};
        // A tall screen keeps the canvas 1920 wide: the panel grows to match.
        const Vec2 shown = w->ScreenSize();
        const float s = shown.y > shown.x ? 1.6f : 1.0f;
        auto px = [s](float v) { return v * s; };
        auto type = [s](int size) { return static_cast<int>(static_cast<float>(size) * s); };
        Node& window = kit::Box(GetNode(), "Window", {0.5f, 0.5f}, {0.5f, 0.5f}, {px(-560), px(-340)}, {px(560), px(340)});
        kit::Panel(window);
        Node& title = kit::Box(window, "Title", {0, 1}, {1, 1}, {40, px(-110)}, {-40, px(-30)});
        kit::Text(title, texts.Term("Rewarded Video Title"), type(46), kit::Gold);
        Node& screen = kit::Box(window, "Screen", {0, 0}, {1, 1}, {px(60), px(200)}, {px(-60), px(-130)});
        auto& shade = screen.AddComponent<Image>();
        shade.SetColor(Color::Hex(0x0A141CFF));
        shade.raycastTarget = false;
        Node& icon = kit::Box(screen, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {px(-90), px(-60)}, {px(90), px(120)});
        kit::Icon(icon, "icons/video", TableTheme::Current().UIAccentColor);
        Node& count = kit::Box(screen, "Countdown", {0, 0}, {1, 0.35f}, {20, 10}, {-20, 0});
        kit::Text(count, "", type(40), kit::Parchment);
        Node& track = kit::Box(window, "Track", {0, 0}, {1, 0}, {px(60), px(160)}, {px(-60), px(180)});
        auto& trackImage = track.AddComponent<Image>();
        trackImage.SetColor(Color{1, 1, 1, 0.15f});
        trackImage.raycastTarget = false;
        Node& bar = kit::Box(track, "Bar", {0, 0}, {0, 1});
        auto& barImage = bar.AddComponent<Image>();
        barImage.SetColor(TableTheme::Current().UIHighlightColor);
        barImage.raycastTarget = false;
        Node& close = kit::Button(window, "CloseVideoButton", texts.Term("Close Video"), Color::Hex(0xE8D9B8FF),
                                  {px(420), px(100)}, [this] { Close(); }, type(44));
        close.Rect().SetAnchors({0.5f, 0}, {0.5f, 0});
        close.Rect().SetAnchoredPosition({0, px(85)});
        count_ = &count;
        bar_ = &bar;
        closeLabel_ = close.Find("CloseVideoButtonLabel");
    }
    void Start() override {
        ads_->Opened.Emit();
        ads_->Started.Emit();
        StartSequence(Play());
    }

private:
    Sequence Play() {
        const kit::Texts texts{GetWorld()};
        // Real time: the video plays on while the game is paused.
        const Clock& clock = GetWorld()->GetClock();
        double watched = 0;
        double last = clock.UnscaledTime();
        for (;;) {
            const double now = clock.UnscaledTime();
            if (!ads_->Paused()) watched += now - last;
            last = now;
            const float left = LocalVideoAds::VideoSeconds - static_cast<float>(watched);
            if (left <= 0) break;
            const int seconds = static_cast<int>(std::ceil(left));
            if (Node* c = count_.Get()) c->GetComponent<Label>()->SetText(texts.Format("Reward In Seconds", seconds));
            if (Node* b = bar_.Get())
                b->Rect().SetAnchorMax({1 - left / LocalVideoAds::VideoSeconds, 1});
            // A few steps a second: the bar moves smoothly enough without a redraw every frame.
            co_await WaitRealtime(0.1f);
        }
        if (Node* b = bar_.Get()) b->Rect().SetAnchorMax({1, 1});
        if (Node* c = count_.Get()) c->GetComponent<Label>()->SetText(texts.Term("Reward Earned"));
        // Watched: closing now pays, so the button says so no more.
        if (Node* l = closeLabel_.Get()) l->GetComponent<Label>()->SetText(texts.Term("Video Continue"));
        watched_ = true;
        ads_->Ended.Emit();
        // A moment to read it, then the panel goes and the reward is paid
        // with the screen behind in view again.
        co_await WaitRealtime(kRewardShownSeconds);
        Finish(true);
    }

    void Finish(bool rewarded) {
        if (closing_) return;
        closing_ = true;
        if (World* w = GetWorld()) w->BackInterceptor = previousBack_;
        GetNode().Destroy();
        if (rewarded) ads_->Rewarded.Emit(placement_);
        ads_->Closed.Emit();
    }

    static constexpr float kRewardShownSeconds = 0.8f;
    LocalVideoAds* ads_;
    std::string placement_;
    std::function<bool()> previousBack_;
    NodeRef count_, bar_, closeLabel_;
    bool closing_ = false;
    bool watched_ = false;
};

}  // namespace

int LocalVideoAds::Mode() const {
    const SettingsStore* settings = world_->GetServices().settings;
    return settings ? settings->GetInt(SettingKey, 1) : 1;
}

bool LocalVideoAds::IsRewardedVideoAvailable() const {
    return Mode() != 0 && !world_->PersistentRoot().Find("AdVideoPanel");
}

void LocalVideoAds::ShowRewardedVideo(std::string_view placement) {
    if (Mode() < 0) {
        ShowFailed.Emit("the video could not be shown");
        return;
    }
    Node& root = kit::Overlay(*world_, "AdVideoPanel");
    root.AddComponent<VideoPanel>(*this, std::string(placement));
}

}  // namespace torvane
