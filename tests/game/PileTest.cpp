#include "game/Pile.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/FlipCard.h"

namespace torvane {
namespace {

// A hand-like pile: the marker built before the plate, and cards 140 wide
// created in one order and dealt in another.
struct FanFixture {
    World world;
    Node& pileNode = world.SceneRoot().CreateChild("Hand");
    Pile* pile = nullptr;
    std::vector<FlipCard*> built;

    explicit FanFixture(int cards) {
        pileNode.SetTag(Pile::kHandTag);
        pileNode.CreateChild("StarIcon");
        pileNode.CreateChild("BonusImage").CreateChild("Icon");
        for (int i = 0; i < cards; ++i) {
            Node& card = pileNode.CreateChild("Card" + std::to_string(i));
            card.Rect().SetSizeDelta({140, 160});
            built.push_back(&card.AddComponent<FlipCard>());
        }
        pile = &pileNode.AddComponent<Pile>();
        pile->HorizontalStack = true;
        pile->xOffset = 150;
        pile->FitWidth = 600;
        world.Step(1.0f / 60);
        // Dealt last card first.
        for (auto it = built.rbegin(); it != built.rend(); ++it) pile->AddCard(**it);
    }
};

TEST(PileFan, CardsSpreadByTheOffsetAndCloseUpToFitTheWidth) {
    const struct {
        int cards;
        float step;
    } rows[] = {
        {1, 150},
        {3, 150},    // 3 x 150 apart would span 440: it fits
        {5, 115},    // (600 - 140) / 4
        {9, 57.5f},  // (600 - 140) / 8
    };
    for (const auto& r : rows) {
        FanFixture f(r.cards);
        f.pile->OrganizeStack();
        for (int k = 0; k < r.cards; ++k) {
            const Node& card = f.pile->Cards[static_cast<std::size_t>(k)]->GetNode();
            EXPECT_FLOAT_EQ(card.Rect().AnchoredPosition().x, r.step * static_cast<float>(k)) << r.cards << " card " << k;
            EXPECT_FLOAT_EQ(card.Rect().AnchoredPosition().y, 0);
            // Where a card flying in is sent is where organising puts it.
            EXPECT_FLOAT_EQ(f.pile->GetOffsetVector2FromPileAtIndex(k).x, r.step * static_cast<float>(k));
        }
    }
}

TEST(PileFan, OrganisingDrawsThePlateThenTheMarkerThenTheCardsBottomFirst) {
    FanFixture f(4);
    f.pile->OrganizeStack();
    std::vector<std::string> order;
    for (const auto& child : f.pileNode.Children()) order.push_back(child->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"BonusImage", "StarIcon", "Card3", "Card2", "Card1", "Card0"}));

    // A card put on top later, and one that left the pile, are sorted out too.
    f.pile->RemoveCard(*f.built[3]);
    f.pile->AddCard(*f.built[3]);
    f.built[1]->GetNode().SetParent(&f.world.SceneRoot());
    f.pile->OrganizeStack();
    order.clear();
    for (const auto& child : f.pileNode.Children()) order.push_back(child->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"BonusImage", "StarIcon", "Card2", "Card0", "Card3"}));
    EXPECT_EQ(f.pile->GetCount(), 3);
}

}  // namespace
}  // namespace torvane
