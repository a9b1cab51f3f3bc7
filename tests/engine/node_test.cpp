// Nodes: transform and conversions, bounding boxes, z-order and drawing order, cascaded opacity and
// colour, the lifecycle of added and removed nodes.

#include "helpers/CoreFixtures.h"

using namespace cw;
using cwtest::SceneTest;

namespace {

// Compares each axis within 0.001, because scaled and rotated positions are floats that need not
// come out exact.
void expectNear(Vec2 got, Vec2 want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

// The node has no parent yet; a test adds it where needed, or reads its box without a scene.
RefPtr<Node> sized(Size s, Vec2 anchor, Vec2 pos) {
    RefPtr<Node> n = Node::create();
    n->setContentSize(s);
    n->setAnchorPoint(anchor);
    n->setPosition(pos);
    return n;
}

} // namespace

using NodeTest = SceneTest;

TEST_F(NodeTest, ConversionsOfANodeAtScaleTwoInsideAnother) {
    RefPtr<Node> outer = sized({200, 100}, {0, 0}, {100, 100});
    outer->setScale(2);
    RefPtr<Node> inner = sized({40, 20}, {0.5f, 0.5f}, {10, 20});
    outer->addChild(inner.get());
    scene->addChild(outer.get());

    // The inner anchor sits at 2 * (10, 20) from the outer origin.
    expectNear(inner->convertToWorldSpaceAR({0, 0}), {120, 140}, "anchor in world");
    // The lower-left corner is half of 40 x 20, or (20, 10), from the anchor, and the outer scale
    // doubles that to (40, 20).
    expectNear(inner->convertToWorldSpace({0, 0}), {120 - 40, 140 - 20}, "lower-left in world");
    // The same world point is (20, 10) measured from the lower-left corner but (0, 0) measured
    // from the anchor, which is what the AR variants use.
    expectNear(inner->convertToNodeSpace({120, 140}), {20, 10});
    expectNear(inner->convertToNodeSpaceAR({120, 140}), {0, 0});
    // Going to world and back into the outer node cancels its scale. What is left is the inner
    // corner at (10 - 20, 20 - 10) = (-10, 10), plus the point.
    expectNear(outer->convertToNodeSpace(inner->convertToWorldSpace({3, 4})), {-10 + 3, 10 + 4});
    // The bounding box is in the parent's space, unscaled by the parent.
    EXPECT_EQ(inner->getBoundingBox(), Rect(-10, 10, 40, 20));
    // A node's own scale does count in its box: 200 x 100 becomes 400 x 200.
    EXPECT_EQ(outer->getBoundingBox(), Rect(100, 100, 400, 200));
}

TEST_F(NodeTest, RotationIsClockwiseAboutTheAnchor) {
    RefPtr<Node> n = sized({10, 10}, {0, 0}, {50, 50});
    n->setRotation(90);
    scene->addChild(n.get());
    // With y pointing up, a clockwise quarter turn takes (1, 0) to (0, -1), hence y 49.
    expectNear(n->convertToWorldSpace({1, 0}), {50, 49}, "x axis turns down");
    expectNear(n->convertToWorldSpace({0, 1}), {51, 50}, "y axis turns right");
    RefPtr<Node> c = sized({20, 10}, {0.5f, 0.5f}, {0, 0});
    c->setRotation(90);
    // The quarter turn swaps the sides of the 20 x 10 box.
    EXPECT_NEAR(c->getBoundingBox().size.width, 10, 1e-4);
    EXPECT_NEAR(c->getBoundingBox().size.height, 20, 1e-4);
}

TEST_F(NodeTest, NegativeScaleMirrorsWithTheSameBox) {
    RefPtr<Node> n = sized({100, 50}, {0.5f, 0.5f}, {200, 100});
    EXPECT_EQ(n->getBoundingBox(), Rect(150, 75, 100, 50));
    // The anchor is the centre, so the node mirrors about x = 200 and still covers 150 to 250.
    // Only its inner coordinates turn round: local x 0 is now at 250.
    n->setScaleX(-1);
    EXPECT_EQ(n->getBoundingBox(), Rect(150, 75, 100, 50));
    expectNear(n->convertToWorldSpace({0, 0}), {250, 75}, "the left edge went right");
}

TEST_F(NodeTest, LayersArePlacedByTheirLowerLeftCornerAndScaleAboutTheAnchor) {
    RefPtr<Layer> layer = Layer::create();
    scene->addChild(layer.get());
    EXPECT_EQ(layer->getContentSize(), Size(1024, 768));
    EXPECT_EQ(layer->getBoundingBox(), Rect(0, 0, 1024, 768));
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->getBoundingBox(), Rect(10, 20, 1024, 768));
    // A panel that grows from the middle of its left edge.
    layer->setPosition(0, 0);
    // For a layer the anchor sets the centre of scaling, not the placement. It is now at (0, 384),
    // so the top right corner lands at x 1024 / 2 = 512 and y 384 + 384 / 2 = 576.
    layer->setAnchorPoint({0, 0.5f});
    layer->setScale(0.5f);
    expectNear(layer->convertToWorldSpace({0, 384}), {0, 384}, "the anchor stays put");
    expectNear(layer->convertToWorldSpace({1024, 768}), {512, 576});
    EXPECT_EQ(scene->getBoundingBox(), Rect(0, 0, 1024, 768));
}

TEST_F(NodeTest, ChildrenSortByZThenByArrival) {
    std::vector<RefPtr<Node>> nodes;
    const int zs[] = {0, -1, 2, 0, -1, 5};
    for (int i = 0; i < 6; ++i) {
        nodes.push_back(Node::create());
        // The tag records the order of creation, so the lists below show how nodes with equal z
        // are ordered.
        nodes.back()->setTag(i);
        scene->addChild(nodes.back().get(), zs[i]);
    }
    auto order = [&] {
        std::vector<int> tags;
        for (auto& c : scene->getChildren())
            tags.push_back(c->getTag());
        return tags;
    };
    EXPECT_EQ(order(), (std::vector<int>{1, 4, 0, 3, 2, 5}));
    nodes[0]->setLocalZOrder(3); // moves between 2 and 5
    EXPECT_EQ(order(), (std::vector<int>{1, 4, 3, 2, 0, 5}));
    nodes[2]->setLocalZOrder(3); // same z as 0, changed later: in front of it
    EXPECT_EQ(order(), (std::vector<int>{1, 4, 3, 0, 2, 5}));
    nodes[5]->setLocalZOrder(-7);
    EXPECT_EQ(order(), (std::vector<int>{5, 1, 4, 3, 0, 2}));
    EXPECT_EQ(scene->getChildByTag(3), nodes[3].get());
    nodes[4]->setName("four");
    EXPECT_EQ(scene->getChildByName("four"), nodes[4].get());
    EXPECT_EQ(scene->getChildByTag(99), nullptr);
}

TEST_F(NodeTest, DrawingOrderAndCascadedOpacityAndColour) {
    // The director takes ownership, so `rec` is only borrowed and is valid as long as the director
    // keeps this renderer.
    auto renderer = std::make_unique<cwtest::RecordingRenderer>();
    cwtest::RecordingRenderer* rec = renderer.get();
    h.director().setRenderer(std::move(renderer));

    // Each sprite has its own texture, so comparing addresses tells which sprite drew a quad.
    RefPtr<Texture> tParent = Texture::createBlank(4, 4), tBack = Texture::createBlank(4, 4),
                    tFront = Texture::createBlank(4, 4), tGrandchild = Texture::createBlank(4, 4);
    RefPtr<Sprite> parent = Sprite::createWithTexture(tParent);
    RefPtr<Sprite> back = Sprite::createWithTexture(tBack);
    RefPtr<Sprite> front = Sprite::createWithTexture(tFront);
    RefPtr<Sprite> grandchild = Sprite::createWithTexture(tGrandchild);
    // The front child is added first, so that arrival order alone would give the wrong drawing
    // order. Negative z draws before the parent's own picture, positive z after it.
    parent->addChild(front.get(), 1);
    parent->addChild(back.get(), -1);
    front->addChild(grandchild.get());
    scene->addChild(parent.get());
    parent->setOpacity(128);
    front->setOpacity(128);
    parent->setColor({255, 0, 128});
    front->setColor({128, 255, 255});

    h.director().drawFrame();
    ASSERT_EQ(rec->quads.size(), 4u);
    EXPECT_EQ(rec->quads[0].texture, tBack.get());
    EXPECT_EQ(rec->quads[1].texture, tParent.get());
    EXPECT_EQ(rec->quads[2].texture, tFront.get());
    EXPECT_EQ(rec->quads[3].texture, tGrandchild.get());
    EXPECT_EQ(rec->quads[1].color.a, 128);
    // 128 * 128 / 255 is about 64. Colour multiplies the same way per channel: red 255 * 128 / 255
    // = 128, green 0 * 255 / 255 = 0, blue 128 * 255 / 255 = 128.
    EXPECT_EQ(rec->quads[3].color.a, 64) << "opacity multiplies down the tree";
    EXPECT_EQ(rec->quads[3].color.r, 128);
    EXPECT_EQ(rec->quads[3].color.g, 0);
    EXPECT_EQ(rec->quads[3].color.b, 128);
    EXPECT_EQ(front->getOpacity(), 128) << "each node keeps its own value";

    front->setVisible(false);
    h.director().drawFrame();
    // The parent and the back sprite remain. The recorder holds the latest frame only; otherwise
    // the count would be 6.
    EXPECT_EQ(rec->quads.size(), 2u) << "a hidden node hides its subtree";
}

TEST_F(NodeTest, SpritesTakeTheirPictureSizeAndMirrorWhenFlipped) {
    auto renderer = std::make_unique<cwtest::RecordingRenderer>();
    cwtest::RecordingRenderer* rec = renderer.get();
    h.director().setRenderer(std::move(renderer));
    RefPtr<Sprite> s = Sprite::createWithTexture(Texture::createBlank(40, 20));
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    s->setPosition(100, 100);
    scene->addChild(s.get());
    h.director().drawFrame();
    ASSERT_EQ(rec->quads.size(), 1u);
    // Half of 40 x 20 on either side of (100, 100) gives x 80 to 120 and y 90 to 110.
    expectNear(rec->quads[0].corners[0], {80, 90}, "bottom-left");
    expectNear(rec->quads[0].corners[2], {120, 110}, "top-right");
    s->setFlippedX(true);
    h.director().drawFrame();
    expectNear(rec->quads[0].corners[0], {120, 90}, "flipped: the picture's left edge is drawn on the right");

    // A picture that cannot be found still gives a sprite, just without texture or size, so the
    // result is not null.
    RefPtr<Sprite> missing = Sprite::create("no such picture.png");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->hasTexture());
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    EXPECT_EQ(missing->pictureName(), "");
}

TEST_F(NodeTest, LifecycleOfAddedAndRemovedNodes) {
    // Logs enter and exit before calling the base, which passes them on to the children, so a
    // parent's mark comes before its child's. Logging after the base call would reverse "+a+b".
    // `log` has no initial value and must be set before the node enters a scene.
    struct Watch : Node {
        std::string* log;
        void onEnter() override {
            *log += "+" + name_;
            Node::onEnter();
        }
        void onExit() override {
            *log += "-" + name_;
            Node::onExit();
        }
        void cleanup() override {
            Node::cleanup();
            *log += "c" + name_;
        }
    };
    std::string log;
    auto make = [&](const char* name) {
        RefPtr<Watch> w = createNode<Watch>();
        w->log = &log;
        w->setName(name);
        return w;
    };
    RefPtr<Watch> a = make("a"), b = make("b");
    a->addChild(b.get());
    EXPECT_EQ(log, "") << "not in a running scene yet";
    scene->addChild(a.get());
    EXPECT_EQ(log, "+a+b");
    EXPECT_TRUE(b->isRunning());
    log.clear();
    // False leaves out the cleanup, so no `c` entry follows the exits.
    a->removeFromParent(false);
    EXPECT_EQ(log, "-a-b");
    EXPECT_FALSE(b->isRunning());
    log.clear();
    scene->addChild(a.get());
    // Only the child leaves: it exits first and is then cleaned up, while `a` stays in the scene.
    a->removeAllChildren();
    EXPECT_EQ(log, "+a+b-bcb");
    EXPECT_EQ(b->getParent(), nullptr);
    // The scene also holds `a` and outlives this function, so a later exit would write to a
    // destroyed string.
    a->removeFromParent(); // before `log` goes
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndCallbacks) {
    Node* n = addNode();
    int ran = 0;
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++ran; })));
    n->scheduleOnce([&](float) { ++ran; }, 0.1f, "k");
    // addNode returns a plain pointer, so this reference keeps the node alive through its removal
    // and the checks after it.
    RefPtr<Node> keep(n);
    n->removeFromParent();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("k"));
    // Back in a running scene, an action or timer that had merely been paused could resume and
    // raise `ran`.
    scene->addChild(n);
    h.stepFrames(30);
    EXPECT_EQ(ran, 0);
}

TEST_F(NodeTest, AddingTwiceOrAddingAnAncestorIsRefused) {
    RefPtr<Node> a = Node::create(), b = Node::create();
    a->addChild(b.get());
    scene->addChild(a.get());
    // The node already has a parent, so the second add changes nothing and does not move it.
    scene->addChild(b.get());
    EXPECT_EQ(b->getParent(), a.get());
    // Accepting this would make a loop, with each node inside the other.
    b->addChild(a.get());
    EXPECT_EQ(a->getParent(), scene.get());
    a->addChild(a.get());
    // The one child is still `b`; adding a node to itself leaves the list as it was.
    EXPECT_EQ(a->getChildrenCount(), 1u);
    a->addChild(nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}
