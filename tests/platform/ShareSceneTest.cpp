// The share sequence: one share at a time, the capture at twice the screen's
// size with the overlay showing, the intent's fields, the wait for focus.
#include <gtest/gtest.h>

#include "engine/headless/HeadlessCapture.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "platform/NativeShareScript2.h"
#include "platform/support/PlatformWorld.h"

namespace torvane::testing {
namespace {

// Stands in for the system's chooser: it keeps a copy of each intent and reports success.
class RecordingBridge : public IntentBridge {
public:
    explicit RecordingBridge(std::vector<ShareIntent>& sent) : sent_(&sent) {}
    bool StartChooser(const ShareIntent& intent) override {
        sent_->push_back(intent);
        return true;
    }

private:
    // Points to the test's own vector, because the share component takes ownership of the bridge.
    // The vector has to outlive it.
    std::vector<ShareIntent>* sent_;
};

struct ShareWorld {
    PlatformWorld w;
    HeadlessCapture capture;
    std::vector<ShareIntent> sent;
    NativeShareScript2* share = nullptr;
    bool overlayAtCapture = false;

    ShareWorld() {
        // The world's service is a plain pointer to this member, and it must be set before the
        // first share asks for a capture.
        w.GetWorld().GetServices().capture = &capture;
        w.GetWorld().SetScreenSize({640, 360});
        share = &BuildShareComponent(w.GetWorld().PersistentRoot());
        share->UseBridge(std::make_unique<RecordingBridge>(sent));
        // Looks at the overlay at the moment a capture is delivered. By the time the test can
        // check, the share has ended and the overlay is hidden again.
        capture.Captured.Connect([this](const std::filesystem::path&, bool) {
            overlayAtCapture = share->CanvasShareObj->ActiveSelf();
        });
    }
    // Frames of 0.1 s, delivering captures as the window would after drawing.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The step comes first, so a capture requested during it is delivered in the same
            // pass.
            w.GetWorld().Step(0.1f);
            capture.Deliver(w.GetWorld().ScreenSize());
        }
    }
};

TEST(Share, TwoQuickPressesShareOncePictureAtTwiceTheScreenWithTheOverlayShowing) {
    ShareWorld s;
    LogCapture log;
    // Two presses come before any frame and a third 0.2 seconds in, all during one running share.
    // One capture and one intent must come of them.
    s.share->ShareBtnPress();
    s.share->ShareBtnPress();
    EXPECT_TRUE(s.share->CanvasShareObj->ActiveSelf());
    s.Frames(2);
    s.share->ShareBtnPress();
    // Two seconds, which leaves room for the one-second wait after the intent.
    s.Frames(20);
    EXPECT_EQ(s.capture.Delivered(), 1);
    EXPECT_TRUE(s.overlayAtCapture);
    ASSERT_EQ(s.sent.size(), 1u);
    const auto picture = s.w.Folder() / "screenshot.png";
    // The PNG's header: width and height, big-endian, from byte 16.
    const std::string png = ReadText(picture);
    ASSERT_GT(png.size(), 24u);
    // The bytes go through uint8_t because char may be signed. The height 720 is stored as 0, 0,
    // 2, 208, and 2 * 256 + 208 = 720; read as a signed char, the 208 would be -48 and spoil the
    // sum.
    auto be32 = [&](std::size_t at) {
        return (std::uint8_t(png[at]) << 24) | (std::uint8_t(png[at + 1]) << 16) | (std::uint8_t(png[at + 2]) << 8) |
               std::uint8_t(png[at + 3]);
    };
    // Twice the 640 by 360 set in ShareWorld.
    EXPECT_EQ(be32(16), 1280u);
    EXPECT_EQ(be32(20), 720u);
    EXPECT_EQ(s.sent[0].Action, "android.intent.action.SEND");
    EXPECT_EQ(s.sent[0].Stream, "file://" + picture.string());
    EXPECT_EQ(s.sent[0].Text, "Can you beat my score?");
    EXPECT_EQ(s.sent[0].Type, "image/jpeg");
    EXPECT_EQ(s.sent[0].ChooserTitle, "Share your new score");
    // The focus never left: the share ends right after its one-second wait.
    EXPECT_FALSE(s.share->isProcessing);
    EXPECT_FALSE(s.share->CanvasShareObj->ActiveSelf());
}

TEST(Share, TheOverlayStaysUntilTheGameHasTheFocusBack) {
    ShareWorld s;
    s.share->ShareBtnPress();
    s.w.GetWorld().FocusChanged.Emit(false);
    // Four seconds, well past the one-second wait, so the missing focus is all that holds the
    // share open.
    s.Frames(40);
    EXPECT_TRUE(s.share->isProcessing);
    EXPECT_TRUE(s.share->CanvasShareObj->ActiveSelf());
    s.w.GetWorld().FocusChanged.Emit(true);
    s.Frames(2);
    EXPECT_FALSE(s.share->isProcessing);
    EXPECT_FALSE(s.share->CanvasShareObj->ActiveSelf());
    // A second share replaces the picture.
    s.share->ShareBtnPress();
    s.Frames(20);
    // Delivered() counts from the start of the test, so 2 means one capture for each share. It
    // also shows that the first share left nothing behind that blocks a second.
    EXPECT_EQ(s.capture.Delivered(), 2);
    EXPECT_EQ(s.sent.size(), 2u);
}

TEST(Share, TheDesktopBridgeTellsThePlayerWhereThePictureIs) {
    PlatformWorld w;
    LogCapture log;
    DesktopShareBridge bridge(w.GetWorld());
    const auto picture = w.Folder() / "screenshot.png";
    // The empty title is allowed and appears in the log as an empty pair of quotes.
    ASSERT_TRUE(bridge.StartChooser(ShareIntent::For(picture, "I just scored 12 points in Torvane!", "")));
    EXPECT_TRUE(log.Contains("Share intent: action android.intent.action.SEND, stream file://" + picture.string() +
                             ", text \"I just scored 12 points in Torvane!\", type image/jpeg, chooser \"\""));
    Node* notice = w.GetWorld().PersistentRoot().Find("ShareNotice");
    ASSERT_NE(notice, nullptr);
    Node* path = notice->FindDescendant("Path");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetComponent<Label>()->Text(), picture.string());
    EXPECT_NE(notice->FindDescendant("OpenFolderButton"), nullptr);
    // 140 frames of 0.05 seconds make 7 seconds, enough for the notice to run out without being
    // pressed.
    w.Frames(140, 0.05f);
    EXPECT_EQ(w.GetWorld().PersistentRoot().Find("ShareNotice"), nullptr) << "the notice goes by itself";
}

}  // namespace
}  // namespace torvane::testing
