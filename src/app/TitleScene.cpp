/*
 * Builds the title screen's node tree and runs its two inputs, Play and back. BuildTitleScene lays
 * out the backdrop, texts and button, then puts a TitleScreen on the root, whose Start looks the
 * button up by path and connects the handlers. A press counts, logs and clicks before control
 * passes to the PlayPressed callback, and the back key goes to BackPressed in the same way.
 * OnDisable takes both connections down again.
 */
#include "app/TitleScene.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "fx/Scaler.h"
#include "menu/SoundBank.h"

namespace torvane {

namespace {

// The table's felt, lit from above: deep teal fading to near black.
constexpr Color kTableTop = Color::Hex(0x1B4350FF);
constexpr Color kTableBottom = Color::Hex(0x050D11FF);
// Fine enough that neighbouring bands differ by less than one colour step.
constexpr int kBands = 64;

constexpr Color kTitleGold = Color::Hex(0xF0C45AFF);
// Used for both the title's outline and the Play text, so a change here shows in both.
constexpr Color kGoldDeep = Color::Hex(0x4A2E08FF);
constexpr Color kTitleParchment = Color::Hex(0xEADFC6FF);

// Gives the fallback when there is no localization service or it lacks the key, so the screen has
// its texts either way.
std::string Term(World& world, const char* key, const char* fallback) {
    if (Localization* l = world.GetServices().localization; l && l->HasTerm(key)) return l->Get(key);
    return fallback;
}

// Labels take no pointer hits, so the text lying on the Play button does not get in the way of its
// clicks. Callers can adjust the returned label, as the version line does with its alignment.
Label& AddLabel(Node& node, std::string text, int size, Color color, bool bold) {
    auto& label = node.AddComponent<Label>();
    label.SetText(std::move(text));
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetWrap(false);
    label.SetAlignment(Alignment::MiddleCenter);
    label.raycastTarget = false;
    return label;
}

}  // namespace

// The path must match the node names given in BuildTitleScene. If the button is not found, play_
// stays null and the back key is still connected.
void TitleScreen::Start() {
    Node* button = GetNode().Find("Canvas/PlayButton");
    play_ = button ? button->GetComponent<Button>() : nullptr;
    if (play_) {
        clickedConnection_ = play_->Clicked.Connect([this] { OnPlay(); });
        // Enter plays at once, without reaching for the mouse.
        if (World* w = GetWorld())
            if (EventSystem* events = EventSystem::Of(*w)) events->SetSelected(play_);
    }
    // The callback is tested at each press, not here, so the app may set or change BackPressed
    // after the screen has started.
    if (World* w = GetWorld())
        backConnection_ = w->BackPressed.Connect([this] {
            Log::Info("Back pressed on the title screen");
            if (BackPressed) BackPressed();
        });
}

// Both handlers capture this, so they must not stay connected once the screen is disabled. An id
// of 0 stands for no connection, which makes a second call harmless.
void TitleScreen::OnDisable() {
    if (play_ && clickedConnection_) play_->Clicked.Disconnect(clickedConnection_);
    if (World* w = GetWorld(); w && backConnection_) w->BackPressed.Disconnect(backConnection_);
    clickedConnection_ = backConnection_ = 0;
}

// Without a world or an audio device the press is silent. Past the early return w cannot be null,
// because audio is only set when there is a world.
void TitleScreen::PlayClick() {
    World* w = GetWorld();
    AudioDevice* audio = w ? w->GetServices().audio : nullptr;
    if (!audio) return;
    // A clip id belongs to the device that loaded it, so the clip is built again if the device has
    // changed and reused otherwise.
    if (audio != clickDevice_) {
        // One short clip, made on the first press rather than at start-up.
        click_ = audio->Load(SoundBank::BuildEffect(SoundType::ButtonClick));
        clickDevice_ = audio;
    }
    // Clicks vary a little, half the time, so repeated presses do not drone.
    Random& random = w->GetRandom();
    // A first draw of 0 keeps the plain pitch. Otherwise a second draw shifts it by up to 5%
    // either way.
    const float pitch = random.Range(0, 2) == 0 ? 1.0f : random.Range(0.95f, 1.05f);
    audio->PlayEffect(click_, 1.0f, pitch);
}

// The callback comes last because it may bring in another screen. The count goes up even when no
// callback is set.
void TitleScreen::OnPlay() {
    ++plays_;
    Log::Info("Play pressed on the title screen");
    PlayClick();
    if (PlayPressed) PlayPressed();
}

std::unique_ptr<Node> BuildTitleScene(World& world) {
    auto root = std::make_unique<Node>("TitleScene");
    root->Rect().Stretch();
    root->AddComponent<EventSystem>();

    Node& canvasNode = root->CreateChild("Canvas");
    auto& canvas = canvasNode.AddComponent<Canvas>();
    canvas.SetReferenceResolution({1920, 1080});
    canvas.SetMatchWidthOrHeight(0.5f);

    Node& background = canvasNode.CreateChild("Background");
    background.Rect().Stretch();
    // Each band starts exactly where the one below ends: band 0 covers 0 to 1/64 of the height,
    // band 1 covers 1/64 to 2/64.
    for (int i = 0; i < kBands; ++i) {
        Node& band = background.CreateChild("Band" + std::to_string(i));
        // Bands from the bottom up, edge to edge.
        const float y0 = static_cast<float>(i) / kBands, y1 = static_cast<float>(i + 1) / kBands;
        band.Rect().SetAnchors({0, y0}, {1, y1});
        band.Rect().SetSizeDelta({0, 0});
        auto& image = band.AddComponent<Image>();
        // Eased, so the light falls off softly towards the bottom.
        const float t = (static_cast<float>(i) + 0.5f) / kBands;
        // The weight is t * t * (3 - 2 * t), with t taken at the band's middle. Band 0 has t =
        // 0.0078 and a weight near 0.0002, band 63 mirrors it near 0.9998, so the ends are almost
        // the pure colours.
        image.SetColor(Lerp(kTableBottom, kTableTop, t * t * (3 - 2 * t)));
        image.raycastTarget = false;
    }

    Node& emblem = canvasNode.CreateChild("Emblem");
    // The emblem, title, divider, subtitle and button are all placed from the centre, with y
    // pointing up: 250, -10, -118, -170 and -320. Moving or resizing one means checking its
    // neighbours.
    emblem.Rect().Place({0.5f, 0.5f}, {340, 340}, {0, 250});
    auto& emblemImage = emblem.AddComponent<Image>();
    emblemImage.SetSprite("ui/title_logo");
    emblemImage.SetPreserveAspect(true);
    emblemImage.raycastTarget = false;

    Node& title = canvasNode.CreateChild("Title");
    title.Rect().Place({0.5f, 0.5f}, {1600, 220}, {0, -10});
    auto& titleLabel = AddLabel(title, "Torvane", 168, kTitleGold, true);
    titleLabel.SetOutline(true, kGoldDeep, 3);
    titleLabel.SetShadow(true, Color{0, 0, 0, 0.55f}, {0, -7});

    Node& divider = canvasNode.CreateChild("Divider");
    divider.Rect().Place({0.5f, 0.5f}, {640, 40}, {0, -118});
    auto& dividerImage = divider.AddComponent<Image>();
    dividerImage.SetSprite("ui/divider");
    dividerImage.SetPreserveAspect(true);
    dividerImage.raycastTarget = false;

    Node& subtitle = canvasNode.CreateChild("Subtitle");
    subtitle.Rect().Place({0.5f, 0.5f}, {1600, 70}, {0, -170});
    AddLabel(subtitle, Term(world, "Title Subtitle", "Push your luck. Roll the die. Clear the piles."), 40,
             kTitleParchment.WithAlpha(0.88f), false);

    // TitleScreen::Start looks for this name under Canvas, so renaming the node here alone would
    // leave Play unconnected.
    Node& play = canvasNode.CreateChild("PlayButton");
    play.Rect().Place({0.5f, 0.5f}, {440, 128}, {0, -320});
    auto& face = play.AddComponent<Image>();
    face.SetSprite("ui/button");
    face.SetSliceBorder({30, 30, 30, 30});
    face.SetColor(kTitleGold);
    auto& button = play.AddComponent<Button>();
    button.SetTargetGraphic(&face);
    auto& pulse = play.AddComponent<Scaler>();
    // A slow breath rather than a beat: it invites, it does not nag.
    pulse.MaxScale = 1.06f;
    pulse.PulseDuration = 1.6f;
    pulse.BounceDelay = 0.6f;
    pulse.BounceOnStart = true;
    Node& playText = play.CreateChild("Text");
    playText.Rect().Stretch({0, 8}, {0, 0});
    AddLabel(playText, Term(world, "Play", "Play"), 60, kGoldDeep, true);

    // Anchor and pivot are both the bottom right corner, so the offset is a margin: 28 units in
    // from the right and 18 up, whatever the window shape.
    Node& footer = canvasNode.CreateChild("Version");
    footer.Rect().SetAnchors({1, 0}, {1, 0});
    footer.Rect().SetPivot({1, 0});
    footer.Rect().SetSizeDelta({600, 50});
    footer.Rect().SetAnchoredPosition({-28, 18});
    auto& version = AddLabel(footer, "v0.1.0", 26, kTitleParchment.WithAlpha(0.35f), false);
    // AddLabel centres its text, which would leave the version floating in the middle of its
    // 600-unit box.
    version.SetAlignment(Alignment::LowerRight);

    // Goes on the root because Start searches from its own node for Canvas/PlayButton.
    root->AddComponent<TitleScreen>();
    return root;
}

}  // namespace torvane
