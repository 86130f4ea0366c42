/*
 * Checks how nodes and components behave in a running world: the order of their hooks, lookups,
 * sibling order, reparenting, deletion, singletons and the sequences they own. Many tests follow
 * one pattern: build a small tree, attach probes that write their hook calls to a journal, act on
 * the tree, step the world and compare the lines taken since the last look. Deleting a node and
 * replacing a scene only finish at the end of a frame, so the step between act and check is part
 * of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "SceneTestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/Image.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Singleton.h"
#include "engine/scene/World.h"

namespace torvane {
namespace {

using testing::ExpectNear;
using testing::Journal;
using testing::Lines;
using testing::Probe;

TEST(NodeHooks, RunInOrderThroughActivationAndDestruction) {
    Journal j;  // outlives the world, whose probes write into it
    World world;
    Node& parent = world.SceneRoot().CreateChild("Parent");
    Node& child = parent.CreateChild("Child");
    // The last argument makes the probe report Update too; probes built without it leave no Update
    // lines in the tests below.
    child.AddComponent<Probe>(j, "c", true);
    EXPECT_EQ(j.Take(), (Lines{"c:Awake", "c:OnEnable"}));

    world.Step(0.016f);
    EXPECT_EQ(j.Take(), (Lines{"c:Start", "c:Update"}));

    parent.SetActive(false);
    // Switching off the parent leaves the child's own flag alone; only the effective state
    // changes, and that is what drives OnDisable and the missing Update.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    world.Step(0.016f);
    EXPECT_EQ(j.Take(), (Lines{"c:OnDisable"}));

    parent.SetActive(true);
    world.Step(0.016f);
    EXPECT_EQ(j.Take(), (Lines{"c:OnEnable", "c:Update"}));  // Start only once

    // Destroy only marks the node. The child still gets its Update in this frame, and its
    // OnDisable and OnDestroy come after it.
    parent.Destroy();
    EXPECT_NE(world.SceneRoot().Find("Parent"), nullptr);  // still there until the frame ends
    world.Step(0.016f);
    EXPECT_EQ(j.Take(), (Lines{"c:Update", "c:OnDisable", "c:OnDestroy"}));
    EXPECT_EQ(world.SceneRoot().Find("Parent"), nullptr);
}

TEST(NodeHooks, DetachedTreeWakesWhenItEntersTheWorld) {
    Journal j;  // outlives the world, whose probes write into it
    World world;
    // The tree is built without a world, so the probes stay silent until AddChild takes ownership
    // and brings the whole tree in at once.
    auto root = std::make_unique<Node>("Screen");
    root->AddComponent<Probe>(j, "root");
    Node& hidden = root->CreateChild("Hidden");
    hidden.AddComponent<Probe>(j, "hidden");
    hidden.SetActive(false);
    root->CreateChild("Shown").AddComponent<Probe>(j, "shown");
    EXPECT_TRUE(j.lines.empty());  // nothing wakes outside a world

    world.SceneRoot().AddChild(std::move(root));
    // Every Awake before any OnEnable; the inactive child wakes but stays off.
    EXPECT_EQ(j.Take(),
              (Lines{"root:Awake", "hidden:Awake", "shown:Awake", "root:OnEnable", "shown:OnEnable"}));
    world.Step(0.016f);
    EXPECT_EQ(j.Take(), (Lines{"root:Start", "shown:Start"}));
}

TEST(NodeHooks, DisabledComponentSkipsStartUntilEnabled) {
    Journal j;  // outlives the world, whose probes write into it
    World world;
    Node& n = world.SceneRoot().CreateChild("N");
    auto& p = n.AddComponent<Probe>(j, "p");
    // Adding the component has already run Awake and OnEnable. Start waits for a frame, so
    // disabling before the step holds it back, and it comes with the first frame after enabling.
    p.SetEnabled(false);
    world.Step(0.016f);
    EXPECT_EQ(j.Take(), (Lines{"p:Awake", "p:OnEnable", "p:OnDisable"}));
    EXPECT_EQ(world.SecondsUntilWake(), std::nullopt);  // an idle world sleeps
    p.SetEnabled(true);
    world.Step(0.016f);
    EXPECT_EQ(j.Take(), (Lines{"p:OnEnable", "p:Start"}));
}

TEST(NodeTree, SiblingOrderIsDrawOrder) {
    World world;
    Node& a = world.SceneRoot().CreateChild("A");
    Node& b = world.SceneRoot().CreateChild("B");
    Node& c = world.SceneRoot().CreateChild("C");
    for (Node* n : {&a, &b, &c}) n->AddComponent<Image>();
    // The order goes from A B C to B C A, then C B A, then C A B.
    a.SetAsLastSibling();
    c.SetSiblingIndex(0);
    b.SetSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(c.SiblingIndex(), 0);
    EXPECT_EQ(a.SiblingIndex(), 1);
    EXPECT_EQ(b.SiblingIndex(), 2);

    DrawList list;
    world.Draw(list);
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.Items()[0].source, c.GetComponent<Image>());
    EXPECT_EQ(list.Items()[2].source, b.GetComponent<Image>());
}

// Eleven component classes of one family: Kin<N> for N < 10, and Heir, a Kin<0>.
template <int N>
class Kin : public Component {};
class Heir : public Kin<0> {};

// Node lookups remember what they learnt about each class; the answers must
// stay those of the classes however many there are and however often asked.
TEST(NodeComponents, LookupsFindTheFirstComponentThatIsOfTheAskedClass) {
    Node node("Family");
    auto add = [&]<int... N>(std::integer_sequence<int, N...>) {
        (node.AddComponent<Kin<N + 1>>(), ...);
    };
    // Puts Kin<1> to Kin<9> at positions 0 to 8, so heir is at 9 and plain at 10. A search for
    // Kin<0> has to pass nine unrelated classes first and then accept the derived Heir before the
    // exact match.
    add(std::make_integer_sequence<int, 9>{});
    Heir& heir = node.AddComponent<Heir>();
    Kin<0>& plain = node.AddComponent<Kin<0>>();
    Node other("Other");
    Kin<0>& alone = other.AddComponent<Kin<0>>();
    other.AddComponent<Heir>();
    Node stranger("Stranger");
    stranger.AddComponent<Kin<5>>();
    // The first round can fill whatever is remembered and the later ones read it. The three nodes
    // hold different components, so an answer kept for one of them would be wrong for another.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(node.GetComponent<Kin<0>>(), &heir);  // nine others looked at first
        EXPECT_EQ(node.GetComponent<Heir>(), &heir);
        EXPECT_EQ(other.GetComponent<Kin<0>>(), &alone);
        EXPECT_EQ(other.GetComponent<Heir>(), other.Components()[1].get());
        EXPECT_EQ(node.GetComponent<Kin<9>>(), node.Components()[8].get());
        EXPECT_EQ(stranger.GetComponent<Kin<0>>(), nullptr);
        EXPECT_EQ(stranger.GetComponent<Heir>(), nullptr);
        EXPECT_EQ(node.GetComponentsInChildren<Kin<0>>(true), (std::vector<Kin<0>*>{&heir, &plain}));
    }
}

TEST(NodeTree, MovingASiblingShiftsOnlyThoseBetweenAndEveryIndexStaysTrue) {
    World world;
    Node& row = world.SceneRoot().CreateChild("Row");
    for (char c : std::string("abcdef")) row.CreateChild(std::string(1, c));
    auto order = [&] {
        std::string out;
        for (const auto& ch : row.Children()) out += ch->Name();
        return out;
    };
    struct Move {
        const char* node;
        int index;
        const char* after;
    };
    // Each move starts from the order the previous one left. The index is the place the node has
    // afterwards: a to 3 turns abcdef into bcdaef. -4 and 99 are clamped to the ends, and d to 2
    // changes nothing because d is there already.
    const Move moves[] = {
        {"a", 3, "bcdaef"},  {"e", 1, "becdaf"},  {"f", 0, "fbecda"}, {"f", 5, "becdaf"},
        {"c", -4, "cbedaf"}, {"b", 99, "cedafb"}, {"d", 2, "cedafb"}, {"a", 2, "ceadfb"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(::testing::Message() << m.node << " to " << m.index);
        for (const auto& ch : row.Children()) (void)ch->SiblingIndex();  // every place looked up first
        row.Find(m.node)->SetSiblingIndex(m.index);
        EXPECT_EQ(order(), m.after);
        for (std::size_t i = 0; i < row.ChildCount(); ++i) EXPECT_EQ(row.Child(i)->SiblingIndex(), int(i));
    }
}

// A row of eight pictures of different widths in a layout group, arranged
// one way or the other; what it shows is compared, not how it got there.
struct ArrangedRow {
    Journal journal;  // outlives the world, whose probe writes into it
    World world;
    Node& row = world.SceneRoot().CreateChild("Row");
    Probe& probe;
    ArrangedRow() : probe(row.AddComponent<Probe>(journal, "row")) {
        row.Rect().SetSizeDelta({400, 50});
        row.AddComponent<HorizontalLayoutGroup>().SetSpacing(2);
        const std::string names = "abcdefgh";
        for (std::size_t i = 0; i < names.size(); ++i) {
            Node& n = row.CreateChild(std::string(1, names[i]));
            // Widths run from 10 to 80, so a swap of any two pictures changes where the layout
            // puts them. With seven gaps of 2 the row takes 374 of its 400 units.
            n.Rect().SetSizeDelta({10.0f * float(i + 1), 20});
            n.AddComponent<Image>();
        }
        // Lets the first layout happen before the counter is cleared, so childrenChanged counts
        // only what a test does to the row.
        world.Step(0.016f);
        probe.childrenChanged = 0;
    }
    std::vector<Node*> Nodes(std::string_view names) {
        std::vector<Node*> out;
        for (char c : names) out.push_back(row.Find(std::string(1, c)));
        return out;
    }
    // Names in sibling order, each with the index it reports and where the
    // layout put it, then the order the pictures are drawn in.
    std::string Seen() {
        world.Step(0.016f);
        std::string out;
        for (std::size_t i = 0; i < row.ChildCount(); ++i) {
            const Node& n = *row.Child(i);
            out += n.Name() + "@" + std::to_string(n.SiblingIndex()) + ":" +
                   std::to_string(int(n.Rect().AnchoredPosition().x)) + " ";
        }
        DrawList list;
        world.Draw(list);
        for (const DrawItem& item : list.Items()) out += item.source->GetNode().Name();
        return out;
    }
};

TEST(NodeTree, ArrangingChildrenAtOnceShowsWhatMovingThemOneByOneShows) {
    std::string shuffled = "abcdefgh";
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(20261224));
    struct Case {
        std::string order;
        std::size_t first;
    };
    const Case cases[] = {
        {"abcdefgh", 0}, {"hgfedcba", 0}, {"defghabc", 0}, {shuffled, 0},
        {"gdc", 2},      {"hb", 1},       {"ab", 0},       {"", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.order << " from " << c.first);
        ArrangedRow oneByOne, atOnce;
        std::size_t index = c.first;
        // Filling places from left to right makes this a fair comparison: a node already placed
        // stands before every later target and is not shifted again. For gdc from 2 the result is
        // abgdcefh.
        for (Node* n : oneByOne.Nodes(c.order)) n->SetSiblingIndex(int(index++));
        atOnce.row.ArrangeChildren(atOnce.Nodes(c.order), c.first);
        EXPECT_EQ(atOnce.Seen(), oneByOne.Seen());
        // A layout is told once, and not at all when nothing moved.
        EXPECT_EQ(atOnce.probe.childrenChanged, oneByOne.probe.childrenChanged > 0 ? 1 : 0);
    }
}

TEST(NodeTree, ArrangingChildrenRefusesWhatIsNotARunOfItsOwnChildren) {
    ArrangedRow row;
    const std::string before = row.Seen();
    Node stranger("Stranger");
    LogCapture log;
    row.row.ArrangeChildren(row.Nodes("cac"));  // named twice
    row.row.ArrangeChildren(row.Nodes("ab"), 1);  // a stands before the run
    row.row.ArrangeChildren(row.Nodes("abc"), 6);  // past the end
    std::vector<Node*> withStranger = row.Nodes("b");
    withStranger.push_back(&stranger);
    row.row.ArrangeChildren(withStranger);
    // Refusing has to be all or nothing: four errors logged, no child moved and no layout told,
    // even where some of the named nodes were valid, as b is in the last call.
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 4);
    EXPECT_EQ(row.Seen(), before);
    EXPECT_EQ(row.probe.childrenChanged, 0);
}

TEST(NodeTree, FindsByPathNameAndTag) {
    World world;
    Node& hud = world.SceneRoot().CreateChild("HUDCanvas");
    Node& panel = hud.CreateChild("PrizePanel");
    Node& lever = panel.CreateChild("PrizeLeverButton");
    Node& pile = hud.CreateChild("Pile");
    pile.SetTag("Board");
    Node& hiddenPile = hud.CreateChild("Pile2");
    hiddenPile.SetTag("Board");
    hiddenPile.SetActive(false);

    // Find follows a path of names from the node it is called on, which is not part of the path;
    // an empty path is the node itself. Path, by contrast, starts with the root's name.
    EXPECT_EQ(world.SceneRoot().Find("HUDCanvas/PrizePanel/PrizeLeverButton"), &lever);
    EXPECT_EQ(hud.Find("PrizePanel/Missing"), nullptr);
    EXPECT_EQ(hud.Find("Missing/PrizeLeverButton"), nullptr);
    EXPECT_EQ(hud.Find(""), &hud);
    EXPECT_EQ(lever.Path(), "SceneRoot/HUDCanvas/PrizePanel/PrizeLeverButton");

    // The lever's own flag stays on, so the search without inactive nodes has to leave out the
    // whole branch below panel. FindAnywhere looks there as well.
    panel.SetActive(false);
    EXPECT_EQ(world.FindAnywhere("PrizeLeverButton"), &lever);
    EXPECT_EQ(hud.FindDescendant("PrizeLeverButton", false), nullptr);
    EXPECT_EQ(hud.FindAllWithTag("Board"), (std::vector<Node*>{&pile}));
    EXPECT_EQ(hud.FindAllWithTag("Board", true).size(), 2u);
}

TEST(NodeTree, SetParentRefusesCyclesAndRoots) {
    World world;
    LogCapture log;
    Node& a = world.SceneRoot().CreateChild("A");
    Node& b = a.CreateChild("B");
    // Hanging a below its own child would cut both off from the root and make a loop; the call
    // returns null, logs an error and leaves the tree as it was.
    EXPECT_EQ(a.SetParent(&b), nullptr);
    EXPECT_EQ(a.SetParent(&a), nullptr);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(a.Parent(), &world.SceneRoot());
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 2);
}

TEST(NodeTree, SetParentCanKeepTheWorldPose) {
    World world;
    Node& from = world.SceneRoot().CreateChild("From");
    from.Rect().Place({0, 0}, {200, 200}, {300, 200});
    from.Rect().SetLocalRotation(30);
    // Both parents are scaled equally in x and y. Uneven scaling under a rotated parent would
    // shear the card, and rotation and scale alone could not reproduce that shape.
    from.Rect().SetLocalScale({2, 2, 1});
    Node& to = world.SceneRoot().CreateChild("To");
    to.Rect().Place({1, 1}, {100, 100}, {-50, -80});
    to.Rect().SetLocalRotation(-15);
    to.Rect().SetLocalScale({0.5f, 0.5f, 1});
    Node& card = from.CreateChild("Card");
    card.Rect().Place({0.5f, 0.5f}, {40, 60}, {10, 20});
    card.Rect().SetLocalRotation(5);

    const auto before = card.Rect().WorldCorners();
    card.SetParent(&to, true);
    const auto after = card.Rect().WorldCorners();
    for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i], 0.01f);
    // The card's world rotation is 30 + 5 = 35; under a parent turned by -15 it takes 35 + 15 = 50
    // to keep it.
    EXPECT_FLOAT_EQ(card.Rect().LocalRotation(), 50);

    // Without keeping, the local values stay and the card moves with its parent.
    const Vec2 anchored = card.Rect().AnchoredPosition();
    card.SetParent(&from);
    EXPECT_EQ(card.Rect().AnchoredPosition(), anchored);
}

TEST(NodeDestroy, ParentAndChildInOneFrameAreEachDestroyedOnce) {
    // Child first: the parent's deletion takes the child out of the queue.
    for (bool childFirst : {true, false}) {
        Journal j;  // outlives the world, whose probes write into it
        World world;
        Node& parent = world.SceneRoot().CreateChild("P");
        Node& child = parent.CreateChild("C");
        child.AddComponent<Probe>(j, "c");
        j.Take();
        if (childFirst) child.Destroy();
        parent.Destroy();
        if (!childFirst) child.Destroy();
        world.Step(0.016f);
        EXPECT_EQ(j.Take(), (Lines{"c:OnDisable", "c:OnDestroy"})) << childFirst;
        EXPECT_EQ(world.SceneRoot().ChildCount(), 0u);
    }
}

TEST(NodeDestroy, AMarkedNodeIsNotSwitchedOffAndOnAgainByItsActiveFlag) {
    Journal j;  // outlives the world, whose probes write into it
    World world;
    Node& n = world.SceneRoot().CreateChild("N");
    n.AddComponent<Probe>(j, "n");
    j.Take();
    n.Destroy();
    // Once the node is marked, flipping the flag has no effect on the hooks; otherwise the pair
    // would add an extra OnDisable and OnEnable before the final ones.
    n.SetActive(false);
    n.SetActive(true);
    EXPECT_TRUE(j.Take().empty());
    world.Step(0.016f);
    EXPECT_EQ(j.Take(), (Lines{"n:OnDisable", "n:OnDestroy"}));
}

TEST(NodeDestroy, OutsideAWorldWaitsForTheWorld) {
    World world;
    auto tree = std::make_unique<Node>("Tree");
    Node& doomed = tree->CreateChild("Doomed");
    // The reference only watches the node and turns null when it is deleted, which makes the
    // moment of deletion visible from outside.
    NodeRef ref(&doomed);
    doomed.Destroy();
    EXPECT_TRUE(ref);  // not deleted under the builder's feet
    world.SceneRoot().AddChild(std::move(tree));
    EXPECT_TRUE(ref);
    world.Step(0.016f);
    EXPECT_FALSE(ref);
}

TEST(NodeRefs, TurnNullWhenTheTargetIsDeleted) {
    World world;
    Node& n = world.SceneRoot().CreateChild("N");
    auto& image = n.AddComponent<Image>();
    ComponentRef<Image> imageRef(&image);
    NodeRef nodeRef(&n);
    EXPECT_EQ(imageRef.Get(), &image);
    // Removing a component takes effect at once, unlike Destroy on a node, which leaves the
    // reference set until the frame ends.
    n.RemoveComponent(image);
    EXPECT_FALSE(imageRef);
    EXPECT_TRUE(nodeRef);
    n.Destroy();
    world.Step(0.016f);
    EXPECT_FALSE(nodeRef);
}

// --- singletons in scene trees ---

class Keeper : public Singleton<Keeper> {
public:
    static inline int starts = 0;  // across copies: a redundant one must not start

protected:
    // Supplies the name in the message logged when a copy is found; the test below matches that
    // text in full.
    std::string_view RedundantName() const override { return "Keeper"; }
    void Start() override { ++starts; }
};

TEST(NodeSingletons, FirstMovesToThePersistentRootAndACopyRemovesItself) {
    World world;
    LogCapture log;
    Keeper::starts = 0;
    auto scene = [] {
        auto root = std::make_unique<Node>("Scene");
        root->CreateChild("Keeper").AddComponent<Keeper>();
        root->CreateChild("Other");
        return root;
    };
    world.ReplaceSceneRoot(scene());
    world.Step(0.016f);
    Keeper* first = Keeper::Instance();
    ASSERT_NE(first, nullptr);
    // Leaving the scene tree for the persistent root is what lets the first keeper survive the
    // next ReplaceSceneRoot.
    EXPECT_TRUE(first->GetNode().IsDescendantOf(world.PersistentRoot()));

    world.ReplaceSceneRoot(scene());
    world.Step(0.016f);
    EXPECT_EQ(Keeper::Instance(), first);
    EXPECT_EQ(Keeper::starts, 1);
    EXPECT_EQ(log.Count("A redundant Keeper has been found and destroyed."), 1);
    EXPECT_EQ(world.SceneRoot().Find("Keeper"), nullptr);
    EXPECT_NE(world.SceneRoot().Find("Other"), nullptr);
    // Destroying the first keeper also has to clear Instance, which would otherwise point to a
    // deleted object in later tests.
    first->GetNode().Destroy();
    world.Step(0.016f);
    EXPECT_EQ(Keeper::Instance(), nullptr);
}

// --- sequences and their owners ---

Sequence Forever(bool& reachedEnd) {
    // Waits far longer than these tests step, so a sequence ends here only by being stopped. The
    // flag is held by reference and has to live as long as the sequence can still resume.
    co_await Wait(1000);
    reachedEnd = true;
}

TEST(NodeSequences, StopWithTheirComponentOrNode) {
    enum class Ending { DisableComponent, DeactivateAncestor, DestroyNode, DestroyAncestor };
    for (Ending ending : {Ending::DisableComponent, Ending::DeactivateAncestor, Ending::DestroyNode,
                          Ending::DestroyAncestor}) {
        Journal j;  // outlives the world, whose probes write into it
        World world;
        Node& parent = world.SceneRoot().CreateChild("Parent");
        Node& n = parent.CreateChild("N");
        auto& p = n.AddComponent<Probe>(j, "p");
        bool reached = false;
        // One sequence belongs to the component and one to its node. Disabling the component may
        // stop only its own, which leaves one live; the three endings that switch off or delete
        // the node stop both.
        SequenceHandle byComponent = p.StartSequence(Forever(reached));
        SequenceHandle byNode = n.StartSequence(Forever(reached));
        ASSERT_TRUE(byComponent.Running());
        switch (ending) {
            case Ending::DisableComponent:
                p.SetEnabled(false);
                break;
            case Ending::DeactivateAncestor:
                parent.SetActive(false);
                break;
            case Ending::DestroyNode:
                n.Destroy();
                break;
            case Ending::DestroyAncestor:
                parent.Destroy();
                break;
        }
        world.Step(0.016f);
        EXPECT_FALSE(byComponent.Running()) << static_cast<int>(ending);
        EXPECT_EQ(byNode.Running(), ending == Ending::DisableComponent) << static_cast<int>(ending);
        EXPECT_FALSE(reached);
        EXPECT_EQ(world.GetScheduler().LiveCount(), ending == Ending::DisableComponent ? 1u : 0u);
    }
}

TEST(NodeSequences, AnOwnerStopsEachRoundOfItsSequencesAndNoOneElses) {
    Journal j;  // outlives the world, whose probes write into it
    World world;
    Node& parent = world.SceneRoot().CreateChild("Parent");
    Node& n = parent.CreateChild("N");
    auto& p = n.AddComponent<Probe>(j, "p");
    Node& bystander = world.SceneRoot().CreateChild("Bystander");
    auto& q = bystander.AddComponent<Probe>(j, "q");
    bool reached = false;
    SequenceHandle theirs = q.StartSequence(Forever(reached));
    SequenceHandle theirsByNode = bystander.StartSequence(Forever(reached));
    // The second round checks that an owner which has had its sequences stopped can start and stop
    // new ones just as before.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SequenceHandle byComponent = p.StartSequence(Forever(reached));
        SequenceHandle byNode = n.StartSequence(Forever(reached));
        p.SetEnabled(false);
        EXPECT_FALSE(byComponent.Running());
        EXPECT_TRUE(byNode.Running());
        p.SetEnabled(true);
        byComponent = p.StartSequence(Forever(reached));
        parent.SetActive(false);
        EXPECT_FALSE(byComponent.Running());
        EXPECT_FALSE(byNode.Running());
        parent.SetActive(true);
        world.Step(0.016f);
    }
    SequenceHandle last = n.StartSequence(Forever(reached));
    n.StopAllSequences();
    EXPECT_FALSE(last.Running());
    EXPECT_TRUE(theirs.Running());
    EXPECT_TRUE(theirsByNode.Running());
    EXPECT_EQ(world.GetScheduler().LiveCount(), 2u);
}

TEST(NodeSequences, InactiveOwnersStartNothing) {
    Journal j;  // outlives the world, whose probes write into it
    World world;
    Node& n = world.SceneRoot().CreateChild("N");
    auto& p = n.AddComponent<Probe>(j, "p");
    bool reached = false;
    n.SetActive(false);
    // A refused start gives back a handle that holds nothing, and the sequence passed in never
    // reaches the scheduler. The last case has a node that was not switched off but is in no
    // world.
    EXPECT_FALSE(p.StartSequence(Forever(reached)).Held());
    EXPECT_FALSE(n.StartSequence(Forever(reached)).Held());
    Node detached("Detached");
    EXPECT_FALSE(detached.StartSequence(Forever(reached)).Held());
    EXPECT_EQ(world.GetScheduler().LiveCount(), 0u);
}

TEST(NodeScenes, ReplacedSceneGoesDarkAtOnceAndDiesAtFrameEnd) {
    Journal j;  // outlives the world, whose probes write into it
    World world;
    world.SceneRoot().CreateChild("Old").AddComponent<Probe>(j, "old", true);
    world.Step(0.016f);
    j.Take();
    auto next = std::make_unique<Node>("New");
    next->AddComponent<Probe>(j, "new");
    world.ReplaceSceneRoot(std::move(next));
    // The old scene is switched off before the new one wakes, so the two are not enabled at the
    // same time.
    EXPECT_EQ(j.Take(), (Lines{"old:OnDisable", "new:Awake", "new:OnEnable"}));
    world.Step(0.016f);
    EXPECT_EQ(j.Take(), (Lines{"new:Start", "old:OnDestroy"}));  // no Update for the old scene
    // The new root covers the screen like the one it replaced.
    ExpectNear(world.SceneRoot().Rect().Size(), world.ScreenSize());
}

}  // namespace
}  // namespace torvane
