// The tap cue, the anchored hit test and the round-fade transition.

#include "helpers/GameTestHelpers.h"

#include "Toolkit.h"

#include "cw/director/Transition.h"
#include "cw/scene/Layer.h"
#include "cw/scene/Sprite.h"

namespace {

// Checks small shared tools at their edges: the tap sound, a hit test with two ways of forming its
// rectangle, a scene transition sampled frame by frame, sprite creation, text formatting, and the
// mapping of 32-bit draws to numbers. Tests that need a director, sounds or scenes start a harness
// first through this fixture. The formatting and random tests are plain functions of their
// arguments and run without one.
class Toolkit : public cwtest::GameTest {};

cw::RefPtr<cw::Scene> namedScene(const std::string& name) {
    auto scene = cw::Scene::create();
    auto layer = cw::Layer::create();
    layer->setClassName(name);
    scene->addChild(layer);
    return scene;
}

TEST_F(Toolkit, TapSoundPlaysTheButtonSoundOnce) {
    auto& h = StartHarness();
    TapSound();
    ASSERT_EQ(h.sounds().size(), 1u);
    EXPECT_EQ(h.sounds()[0].file, "Other button.mp3");
    EXPECT_FALSE(h.sounds()[0].loop);
}

struct HitCase {
    const char* what;
    cw::Vec2 point;
    bool hit;
};

// A 100 x 50 node at (400, 300) inside a holder at (100, 0) scaled 2: the node is tested anchored at the
// middle of its bottom edge, with its unscaled size, around its position in the space's coordinates.
TEST_F(Toolkit, HitTestTakesTheNodeAnchoredAtTheMiddleOfItsBottomEdge) {
    StartHarness();
    auto space = cw::Layer::create();
    auto holder = cw::Node::create();
    holder->setPosition(100, 0);
    space->addChild(holder);
    auto node = cw::Node::create();
    node->setContentSize({100, 50});
    node->setPosition(200, 150);
    node->setScale(2.0f); // ignored by the test
    holder->addChild(node);
    // The holder's scale moves the node to (100 + 2 * 200, 2 * 150) = (500, 300).
    holder->setScale(2.0f);

    // The rectangle runs from x 450 to 550 and from y 300 to 350, edges included. The last point,
    // at y 380, would be a hit if the node's own scale of 2 raised the top to 400.
    const HitCase cases[] = {
        {"centre of the rectangle", {500, 325}, true},
        {"left edge", {450, 310}, true},
        {"right edge", {550, 310}, true},
        {"bottom edge", {500, 300}, true},
        {"top edge", {500, 350}, true},
        {"just left", {449.5f, 310}, false},
        {"below the anchor", {500, 299}, false},
        {"inside the scaled size only", {500, 380}, false},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(isObjectIntersect_WithAnchor(c.point, node, space), c.hit) << c.what;
}

TEST_F(Toolkit, HitTestOnADirectChildUsesItsBoundingBox) {
    StartHarness();
    auto space = cw::Layer::create();
    auto node = cw::Node::create();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(200, 200);
    node->setScale(2.0f); // bounding box 200 x 100 centred on (200, 200)
    space->addChild(node);
    // The box spans x 100 to 300 and y 150 to 250. The corner counts as inside, (290, 245) is
    // inside only because the scale is applied, and 99 or 251 misses by one.
    EXPECT_TRUE(isObjectIntersect_WithAnchor({100, 150}, node, space)); // lower-left corner
    EXPECT_TRUE(isObjectIntersect_WithAnchor({290, 245}, node, space));
    EXPECT_FALSE(isObjectIntersect_WithAnchor({99, 200}, node, space));
    EXPECT_FALSE(isObjectIntersect_WithAnchor({200, 251}, node, space));
    EXPECT_FALSE(isObjectIntersect_WithAnchor({200, 200}, nullptr, space));
}

TEST_F(Toolkit, RoundFadeSwapsTheScenesHalfwayAndRemovesTheWipe) {
    auto& h = StartHarness();
    h.run(namedScene("Outgoing"));
    h.stepFrames(1);
    auto incoming = namedScene("Incoming");
    cw::Scene* in = incoming.get();
    auto fade = TransitionRoundFade::create(1.0f, incoming);
    TransitionRoundFade* t = fade.get();
    // The local fade keeps its own reference, so t can still be read after the director has
    // finished with the transition.
    h.director().replaceScene(fade);
    h.stepFrames(1);
    ASSERT_TRUE(h.director().isInTransition());
    ASSERT_NE(t->wipe(), nullptr);
    EXPECT_EQ(t->wipe()->pictureName(), "RoundFade_Wipe.png");
    EXPECT_EQ(t->wipe()->getLocalZOrder(), 2);
    EXPECT_EQ(t->wipe()->getPosition(), cw::Vec2(512, 384));
    EXPECT_FALSE(in->isVisible());

    double swappedAt = -1;
    // Starts above any scale expected of the wipe, so the first sample replaces it.
    float smallest = 100;
    const double start = h.time();
    // The limit of 90 frames is 1.5 s for a fade of 1 s. It ends the loop even if the transition
    // does not.
    for (int frame = 0; frame < 90 && h.director().isInTransition(); ++frame) {
        // The wipe pointer becomes null once the picture is removed, so it is tested on each frame
        // before its scale is read.
        if (t->wipe()) smallest = std::min(smallest, t->wipe()->getScale());
        if (swappedAt < 0 && in->isVisible()) swappedAt = h.time() - start;
        h.stepFrames(1);
    }
    // The scenes are sampled once per frame, so the swap may be seen late. The tolerance of one
    // and a half frames is 0.025 s.
    EXPECT_NEAR(swappedAt, 0.5, 1.5 / 60);
    EXPECT_NEAR(smallest, 1.0f, 0.05f);
    EXPECT_FALSE(h.director().isInTransition());
    EXPECT_EQ(h.runningScene(), in);
    EXPECT_EQ(t->wipe(), nullptr);
    EXPECT_TRUE(h.findByPicture("RoundFade_Wipe.png").empty());
}

TEST_F(Toolkit, AddSpritePlacesScalesAndAddsThePicture) {
    StartHarness();
    auto parent = cw::Node::create();
    cw::Sprite* plain = AddSprite(parent.get(), "P4_commodityView_Bg.png", {512, 384});
    // The optional arguments are the z-order and then the scale. Left out, as in the call above,
    // they give 0 and 1.
    cw::Sprite* scaled = AddSprite(parent.get(), "Phase3_Wrong-Object-Icon.png", {177, 393}, 100, 0);
    ASSERT_EQ(parent->getChildren().size(), 2u);
    EXPECT_EQ(plain->getParent(), parent.get());
    EXPECT_EQ(plain->pictureName(), "P4_commodityView_Bg.png");
    EXPECT_EQ(plain->getPosition(), cw::Vec2(512, 384));
    EXPECT_EQ(plain->getLocalZOrder(), 0);
    EXPECT_EQ(plain->getScale(), 1.0f);
    EXPECT_EQ(scaled->getLocalZOrder(), 100);
    EXPECT_EQ(scaled->getScale(), 0.0f);
    EXPECT_EQ(scaled->getPosition(), cw::Vec2(177, 393));
}

} // namespace

TEST(ToolkitText, FormatTextFillsThePatternWhateverItsLength) {
    EXPECT_EQ(formatText("Ph2_Fruits_%d_%d.png", 12, 1), "Ph2_Fruits_12_1.png");
    EXPECT_EQ(formatText("Level_%d", 10), "Level_10");
    EXPECT_EQ(formatText("%s", ""), "");
    // Longer than the fixed buffers the scenes once used (64..128 characters): nothing is cut.
    const std::string name(300, 'n');
    // The result is 306 characters long: 300 for the name and 6 for "_7.png".
    EXPECT_EQ(formatText("%s_%d.png", name.c_str(), 7), name + "_7.png");
}

TEST(ToolkitRandom, UnitReachesOneAndFractionStopsShortOfIt) {
    EXPECT_EQ(UnitOf(0), 0.0);
    EXPECT_EQ(UnitOf(0xFFFFFFFFu), 1.0);
    EXPECT_EQ(FractionOf(0), 0.0);
    EXPECT_LT(FractionOf(0xFFFFFFFFu), 1.0);
    // FractionOf divides by 2^32, so 2^31 gives exactly one half. UnitOf divides by 2^32 - 1,
    // which makes the same draw slightly more than half and lets the largest draw reach 1.
    EXPECT_EQ(FractionOf(0x80000000u), 0.5);
    EXPECT_EQ(UnitOf(0x80000000u), 2147483648.0 / 4294967295.0);
}

TEST(ToolkitRandom, AScaledUnitIsRoundedOnce) {
    EXPECT_EQ(ScaledUnitOf(1.5, 0), 0.0);
    EXPECT_EQ(ScaledUnitOf(1.5, 0xFFFFFFFFu), 1.5);
    // The hub's fish swim 2.0 + 1.5 x draw / (2^32 - 1) seconds; for this draw the single rounding and
    // the double one land on neighbouring floats.
    constexpr uint32_t draw = 4294964223u;
    // The draw is 3072 below the largest one, which puts the sum about 4.5 float steps of 2^-22
    // below 3.5. The last bit of the double then decides between 4 steps and 5.
    EXPECT_EQ(float(2.0 + ScaledUnitOf(1.5, draw)), 0x1.bffff8p+1f);
    EXPECT_EQ(float(2.0 + 1.5 * UnitOf(draw)), 0x1.bffff6p+1f);
}
