// Touch and back-key dispatch: front-to-back order, layers that never swallow, menus that take the
// touches on their enabled items, selection while the finger is down, the one-finger rule.

#include "helpers/CoreFixtures.h"

using namespace cw;
using cwtest::SceneTest;

namespace {

// Appends its name, a letter for the callback (b, m, e or k) and a space to a string that several
// layers can share, so that one string comparison checks both who was called and in what order.
// The string is held by raw pointer and written without a null check, so it must outlive the
// layer's last callback.
class TouchLayer : public Layer {
  public:
    // Turns touches on but leaves the keypad alone; a test that wants `k` entries calls
    // setKeypadEnabled itself.
    static RefPtr<TouchLayer> make(std::string name, std::string* log, bool wants = true) {
        RefPtr<TouchLayer> l = createNode<TouchLayer>();
        l->setName(std::move(name));
        l->log_ = log;
        l->wants_ = wants;
        l->setTouchEnabled(true);
        return l;
    }
    bool onTouchBegan(const Touch& t) override {
        *log_ += name_ + "b ";
        last = t.getLocation();
        // With false the layer logs its `b` and then nothing more for that touch.
        return wants_;
    }
    void onTouchMoved(const Touch& t) override {
        *log_ += name_ + "m ";
        // Overwritten on each move, so after a drag it holds the last step only, not the whole
        // distance.
        delta = t.getDelta();
    }
    void onTouchEnded(const Touch& t) override {
        *log_ += name_ + "e ";
        last = t.getLocation();
        start = t.getStartLocation();
    }
    void onKeyBack() override { *log_ += name_ + "k "; }
    Vec2 last, delta, start;

  private:
    std::string* log_ = nullptr;
    bool wants_ = true;
};

class InputTest : public SceneTest {
  protected:
    std::string log;
    // A destructor body runs before the members are destroyed, so the director and its layers go
    // while the string still exists. Left to the base class, that would happen after `log` was
    // gone.
    ~InputTest() override { Director::destroy(); } // layers log into `log`

    // A 100 x 50 item centred on `at`, alone in a menu at (0, 0) on `parent`.
    MenuItemImage* addItem(Node* parent, Vec2 at, int z = 0) {
        // There are no pictures to take a size from, so the size is set by hand below.
        RefPtr<MenuItemImage> item = MenuItemImage::create(
            "", "", [this](MenuItem* m) { log += "item" + std::to_string(m->getTag()) + " "; });
        item->setContentSize({100, 50});
        item->setPosition(at);
        // The tag is the x position cut to an integer, so an item at (200, 300) logs "item200 ".
        item->setTag(int(at.x));
        RefPtr<Menu> menu = Menu::create({item.get()});
        parent->addChild(menu.get(), z);
        // The local references end here and the menu under `parent` keeps the item alive. The
        // pointer must not be used once that menu has been removed, unless the caller holds a
        // reference.
        return item.get();
    }
};

} // namespace

TEST_F(InputTest, EveryTouchEnabledLayerSeesTheTouchFrontFirst) {
    auto back = TouchLayer::make("B", &log), front = TouchLayer::make("F", &log);
    auto refusing = TouchLayer::make("R", &log, false);
    auto off = TouchLayer::make("O", &log);
    // It has the highest z, so if the flag were ignored its entry would come first in the log.
    off->setTouchEnabled(false);
    scene->addChild(back.get(), 0);
    scene->addChild(front.get(), 2);
    scene->addChild(refusing.get(), 1);
    scene->addChild(off.get(), 3);
    h.drag({100, 100}, {130, 90}, 3);
    // Only those that returned true get the rest of the touch.
    EXPECT_EQ(log, "Fb Rb Bb Fm Bm Fm Bm Fm Bm Fe Be ");
    EXPECT_EQ(front->last, Vec2(130, 90));
    EXPECT_EQ(front->start, Vec2(100, 100));
    // Three moves share the 30 points of x, so the last one covers 10.
    EXPECT_NEAR(front->delta.x, 10, 1e-3);
}

TEST_F(InputTest, AMenuTakesTouchesOnItsItemsAndNothingBehindSeesThem) {
    auto layer = TouchLayer::make("L", &log);
    scene->addChild(layer.get());
    addItem(layer.get(), {200, 300});
    h.tap({200, 300});
    EXPECT_EQ(log, "item200 ");
    log.clear();
    h.tap({400, 300});
    EXPECT_EQ(log, "Lb Le ") << "a miss goes to the layer";
    log.clear();
    // The item covers x 150 to 250 and y 275 to 325, so this is exactly its top right corner.
    h.tap({250, 325});
    EXPECT_EQ(log, "item200 ") << "edges count as inside";
}

TEST_F(InputTest, OnlyEnabledVisibleItemsOfAnEnabledVisibleMenuTakeTouches) {
    // Each change is made alone to a fresh item. The expected "Lb Le " proves two things: the item
    // did not fire, and its menu did not keep the touch from the layer behind.
    struct Case {
        const char* name;
        std::function<void(Node* holder, Menu* menu, MenuItemImage* item)> change;
    };
    const Case cases[] = {
        {"item disabled", [](Node*, Menu*, MenuItemImage* i) { i->setEnabled(false); }},
        {"item hidden", [](Node*, Menu*, MenuItemImage* i) { i->setVisible(false); }},
        {"item at scale 0", [](Node*, Menu*, MenuItemImage* i) { i->setScale(0); }},
        {"menu disabled", [](Node*, Menu* m, MenuItemImage*) { m->setEnabled(false); }},
        {"menu hidden", [](Node*, Menu* m, MenuItemImage*) { m->setVisible(false); }},
        {"ancestor hidden", [](Node* holder, Menu*, MenuItemImage*) { holder->setVisible(false); }},
        {"ancestor at scale 0", [](Node* holder, Menu*, MenuItemImage*) { holder->setScale(0); }},
        {"menu removed", [](Node*, Menu* m, MenuItemImage*) { m->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        log.clear();
        // Without this the layers of earlier rounds would log as well.
        scene->removeAllChildren();
        auto layer = TouchLayer::make("L", &log);
        scene->addChild(layer.get());
        RefPtr<Layer> holder = Layer::create();
        scene->addChild(holder.get(), 1);
        MenuItemImage* item = addItem(holder.get(), {200, 300});
        // In the "menu removed" case this may free both the menu and the item, so neither pointer
        // is used afterwards.
        c.change(holder.get(), static_cast<Menu*>(item->getParent()), item);
        h.tap({200, 300});
        EXPECT_EQ(log, "Lb Le ") << c.name;
    }
}

TEST_F(InputTest, ActivationNeedsTheFingerLiftedOnTheItem) {
    MenuItemImage* item = addItem(scene.get(), {200, 300});
    h.down({200, 300});
    h.stepFrames(1);
    EXPECT_TRUE(item->isSelected());
    h.move({600, 300});
    EXPECT_FALSE(item->isSelected());
    h.up({600, 300});
    h.stepFrames(1);
    EXPECT_EQ(log, "") << "released outside";

    h.down({200, 300});
    h.move({600, 300});
    // Back inside the item's 150 to 250 by 275 to 325, so leaving it earlier does not cancel the
    // press.
    h.move({210, 310});
    h.up({210, 310});
    EXPECT_EQ(log, "item200 ") << "slid back on before lifting";

    log.clear();
    h.down({200, 300});
    // The menu has already taken the touch, so its enabled state has to count again at the
    // release.
    static_cast<Menu*>(item->getParent())->setEnabled(false);
    h.up({200, 300});
    EXPECT_EQ(log, "") << "the menu was disabled while the finger was down";
}

// Image items with real pictures: a folder made for the test.
class MenuPictureTest : public ::testing::Test {
  protected:
    static cw::testing::HarnessOptions options(const cwtest::PictureFolder& f) {
        cw::testing::HarnessOptions o;
        o.resourceDir = f.dir();
        return o;
    }
    MenuPictureTest() : h(options(folder_)) {}
    void SetUp() override {
        folder_.add("up.bmp", 60, 40);
        folder_.add("down.bmp", 60, 40);
        folder_.add("off.bmp", 60, 40);
        scene = Scene::create();
        h.run(scene);
    }
    // Must stay declared before `h`: members are built in this order, and the constructor reads
    // the folder's path to set up the harness. The folder also outlives the harness, which is
    // destroyed first.
    cwtest::PictureFolder folder_;
    cw::testing::Harness h;
    RefPtr<Scene> scene;
};

TEST_F(MenuPictureTest, EachStateShowsItsPicture) {
    int pressed = 0;
    RefPtr<MenuItemImage> item =
        MenuItemImage::create("up.bmp", "down.bmp", "off.bmp", [&](MenuItem*) { ++pressed; });
    // Has neither a selected picture nor a callback, to check the fallback on both.
    RefPtr<MenuItemImage> plain = MenuItemImage::create("up.bmp", "");
    item->setPosition(300, 300);
    plain->setPosition(600, 300);
    scene->addChild(Menu::create({item.get(), plain.get()}).get());
    EXPECT_EQ(item->getContentSize(), Size(60, 40));
    EXPECT_EQ(item->pictureName(), "up.bmp");
    // The 60 x 40 picture gives the item x 270 to 330 and y 280 to 320, so this point is inside.
    h.down({310, 310});
    EXPECT_EQ(item->pictureName(), "down.bmp");
    h.up({310, 310});
    EXPECT_EQ(item->pictureName(), "up.bmp");
    EXPECT_EQ(pressed, 1);
    h.down({600, 300});
    EXPECT_TRUE(plain->isSelected());
    EXPECT_EQ(plain->pictureName(), "up.bmp") << "no selected picture: the normal one stays";
    h.up({600, 300});
    item->setEnabled(false);
    EXPECT_EQ(item->pictureName(), "off.bmp");
    h.tap({300, 300});
    EXPECT_EQ(pressed, 1);
    // The harness finds items (not their inner sprites) by the picture they show.
    EXPECT_EQ(h.findByPicture("up.bmp"), (std::vector<Node*>{plain.get()}));
    EXPECT_EQ(h.findByPicture("off.bmp"), (std::vector<Node*>{item.get()}));
    EXPECT_EQ(cw::testing::Harness::worldCenter(item.get()), Vec2(300, 300));
}

TEST_F(InputTest, ItemsInsideScaledParentsAreHitWhereTheyAreDrawn) {
    RefPtr<Node> holder = Node::create();
    holder->setPosition(100, 100);
    holder->setScale(2);
    scene->addChild(holder.get());
    addItem(holder.get(), {50, 50}); // drawn centred on (200, 200), 200 x 100
    // The drawn item covers x 100 to 300 and y 150 to 250. A test against the unscaled 100 x 50
    // size would miss here, since it would end at x 250.
    h.tap({290, 240});
    EXPECT_EQ(log, "item50 ");
    log.clear();
    h.tap({320, 200});
    EXPECT_EQ(log, "");
}

TEST_F(InputTest, AMenuBehindALayerStillTakesTheTouchAfterTheLayerSawIt) {
    auto front = TouchLayer::make("F", &log);
    scene->addChild(front.get(), 5);
    addItem(scene.get(), {200, 300}, 1);
    h.tap({200, 300});
    // The front layer accepted the touch but did not stop it, and at the release it is again
    // served before the menu.
    EXPECT_EQ(log, "Fb Fe item200 ");
}

TEST_F(InputTest, ASecondFingerIsIgnored) {
    auto layer = TouchLayer::make("L", &log);
    scene->addChild(layer.get());
    h.down({100, 100});
    h.down({500, 500});
    // Only the first finger's release ends the touch; the later one at (500, 500) must neither log
    // nor change `last`.
    h.up({100, 100});
    h.up({500, 500});
    EXPECT_EQ(log, "Lb Le ");
    EXPECT_EQ(layer->last, Vec2(100, 100));
}

TEST_F(InputTest, TheBackKeyGoesToRunningLayersWithTheKeypadOn) {
    auto on = TouchLayer::make("A", &log), offLayer = TouchLayer::make("B", &log);
    on->setKeypadEnabled(true);
    scene->addChild(on.get());
    scene->addChild(offLayer.get());
    h.back();
    // B has touches on but not the keypad, so it stays silent.
    EXPECT_EQ(log, "Ak ");

    // A covered scene hears nothing.
    RefPtr<Scene> top = Scene::create();
    h.director().pushScene(top);
    // Stepping before the log is cleared keeps anything logged during the scene change out of the
    // check.
    h.stepFrames(1);
    log.clear();
    h.back();
    h.tap({10, 10});
    EXPECT_EQ(log, "");
}

TEST_F(InputTest, ACallbackMayRemoveItsMenuOrLeaveTheScene) {
    RefPtr<MenuItemImage> item = MenuItemImage::create("", "", [this](MenuItem* m) {
        // The callback removes its own item's menu and then still uses `m`, so the item has to
        // survive until the callback returns.
        m->getParent()->removeFromParent();
        log += m->isRunning() ? "running " : "gone ";
        h.director().replaceScene(Scene::create());
    });
    item->setContentSize({100, 100});
    item->setPosition(500, 500);
    scene->addChild(Menu::create({item.get()}).get());
    // Drops the test's own reference, which would otherwise keep the item alive and hide a
    // premature release.
    item.reset();
    h.tap({500, 500});
    EXPECT_EQ(log, "gone ");
    EXPECT_NE(h.runningScene(), scene.get());
}

TEST_F(InputTest, ALayerThatLeavesMidTouchGetsNoMore) {
    auto layer = TouchLayer::make("L", &log);
    scene->addChild(layer.get());
    h.down({100, 100});
    // `layer` still holds a reference, so the silence that follows comes from leaving the scene
    // and not from the layer being destroyed.
    layer->removeFromParent();
    h.move({110, 100});
    h.up({120, 100});
    EXPECT_EQ(log, "Lb ");
    h.tap({100, 100});
    EXPECT_EQ(log, "Lb ") << "and the next touch starts cleanly";
}
