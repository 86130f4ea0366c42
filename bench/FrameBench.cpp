// What one frame costs the engine: the scheduler with 10,000 live timed
// sequences, the draw of a 500-node tree into a DrawList on the headless
// backend (still and with one element animating, which invalidates every
// cached transform), and a whole headless frame of the real title screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "engine/headless/HeadlessAudio.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace {

using namespace torvane;

// Starts `count` sequences when it wakes; each wakes every frame or sleeps long.
class Ticker : public Component {
public:
    Ticker(int count, bool everyFrame) : count_(count), everyFrame_(everyFrame) {}
    long Ticks = 0;

protected:
    void Start() override {
        for (int i = 0; i < count_; ++i) StartSequence(everyFrame_ ? EveryFrame() : Sleeper());
    }

private:
    Sequence EveryFrame() {
        for (;;) {
            ++Ticks;
            co_await NextFrame();
        }
    }
    Sequence Sleeper() {
        for (;;) co_await Wait(1e6f);
    }
    int count_;
    bool everyFrame_;
};

void FrameWithLiveSequences(benchmark::State& state) {
    const bool everyFrame = state.range(0) != 0;
    World world;
    for (int n = 0; n < 100; ++n) world.SceneRoot().CreateChild("Owner" + std::to_string(n)).AddComponent<Ticker>(100, everyFrame);
    world.Step(1.0f / 60);  // Start runs: 10,000 sequences now live
    if (world.GetScheduler().LiveCount() != 10000) state.SkipWithError("sequences did not start");
    for (auto _ : state) world.Step(1.0f / 60);
    state.SetLabel(everyFrame ? "all resume each frame" : "all asleep");
}
BENCHMARK(FrameWithLiveSequences)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// 500 nodes: a canvas, 20 panels of 24 children (images and labels, a few nested).
std::unique_ptr<World> Tree500(Node*& animated) {
    auto world = std::make_unique<World>();
    Node& canvasNode = world->SceneRoot().CreateChild("Canvas");
    canvasNode.AddComponent<Canvas>().SetReferenceResolution({1920, 1080});
    int nodes = 2;
    for (int p = 0; p < 20; ++p) {
        Node& panel = canvasNode.CreateChild("Panel" + std::to_string(p));
        panel.Rect().Place({0.5f, 0.5f}, {300, 200}, {(p % 5) * 320.0f - 640, (p / 5) * 220.0f - 330});
        panel.AddComponent<Image>().SetSprite("ui/panel");
        ++nodes;
        for (int c = 0; c < 23 && nodes < 500; ++c, ++nodes) {
            Node& child = panel.CreateChild("Item" + std::to_string(c));
            child.Rect().Place({0.1f + 0.035f * c, 0.5f}, {40, 40});
            if (c % 4 == 0) {
                auto& label = child.AddComponent<Label>();
                label.SetText("<color=#FFD080FF>" + std::to_string(c) + "</color> pts");
                label.SetFontSize(24);
            } else {
                child.AddComponent<Image>().SetSprite(c % 2 ? "icons/coin_icon_512" : std::string());
            }
        }
    }
    animated = canvasNode.Child(0);
    world->Step(1.0f / 60);
    return world;
}

void DrawTreeOf500Nodes(benchmark::State& state) {
    const bool animate = state.range(0) != 0;
    Node* animated = nullptr;
    auto world = Tree500(animated);
    DrawList list;
    float t = 0;
    for (auto _ : state) {
        if (animate) animated->Rect().SetLocalScale({1 + 0.1f * std::sin(t += 0.1f), 1, 1});
        world->Draw(list);
        benchmark::DoNotOptimize(list.Items().data());
    }
    state.counters["items"] = static_cast<double>(list.Size());
    state.SetLabel(animate ? "one element pulsing" : "still");
}
BENCHMARK(DrawTreeOf500Nodes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The title screen as the game runs it, on the headless backend: update,
// sequences (the pulsing button), layout and draw.
void TitleScreenHeadlessFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "torvane-bench-title";
    CommandLineOptions options;
    options.DataDir = dir;
    App app(options);
    std::string error;
    HeadlessAudio audio;
    if (app.Init(error) != 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    app.AttachBackend({&audio, nullptr, nullptr});
    if (app.Start(error) != 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    HeadlessRunner runner(app.GetWorld(), {1920, 1080});
    runner.Run(10);
    for (auto _ : state) runner.Frame();
    state.counters["items"] = static_cast<double>(runner.LastDrawList().Size());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(TitleScreenHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
