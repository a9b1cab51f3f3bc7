// The title scene: build, doors and walk, family tap, title tap, clouds, settings row, share, back key.

#include "helpers/GameTestHelpers.h"

#include "GameEntry.h"
#include "GameGlobals.h"
#include "MainScreen.h"
#include "ParentalGate.h"
#include "ParticleSetup.h"
#include "SkeletonHelpers.h"
#include "Toolkit.h"

#include "cw/render/Texture.h"
#include "cw/scene/Menu.h"
#include "cw/scene/RenderTexture.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace {

using cw::testing::Harness;

// The gear's place in the 1024 x 768 design area. A tap here opens the settings row, and the next
// one folds it.
constexpr cw::Vec2 kGear(70, 670);

// Ages in these tests count from the frame on which the title scene is first seen, not from the
// launch, so the time spent starting up does not shift the timeline.
class TitleScene : public cwtest::GameTest {
  protected:
    // The main screen `age` seconds after it was built.
    MainScreen* Start(double age, cwtest::GameOptions options = {}) {
        Launch(options);
        // Waits at most 60 frames for the scene. If it never comes, Main() yields null, which is
        // why the build test asserts the pointer before using it.
        for (int i = 0; i < 60 && RunningClass() != "MainScreen"; ++i)
            h().stepFrames(1);
        built_ = h().time();
        if (age > 0) h().stepSeconds(age);
        return Main();
    }
    // Looked up afresh on each call, and null as soon as another class is the root layer, as after
    // the change to the hub.
    MainScreen* Main() { return dynamic_cast<MainScreen*>(RootLayer()); }
    double Age() const { return harness_->time() - built_; }
    // Moves forward only: an age already passed is ignored, so a test has to name its ages in
    // rising order. Frames used up by taps are absorbed, because only the remaining time is
    // stepped.
    void StepTo(double age) {
        if (age > Age()) h().stepSeconds(age - Age());
    }
    // Null when no node under the title scene has the tag or when it is not an image item. Tag
    // 1000 is the gear, 1002 music, 1003 sound and 1004 share.
    cw::MenuItemImage* Item(int tag) { return dynamic_cast<cw::MenuItemImage*>(h().findByTag(tag, Main())); }
    double built_ = 0;
};

TEST_F(TitleScene, BuildsTheFrontOfTheSupermarket) {
    MainScreen* main = Start(0);
    ASSERT_NE(main, nullptr);
    ASSERT_FALSE(HostCalls("sendScreen").empty());
    EXPECT_EQ(HostCalls("sendScreen").back().arg, "Cartwhistle_MainScreen");
    EXPECT_EQ(main->title()->pictureName(), "img_Title_13.png");
    EXPECT_EQ(main->title()->getPosition(), cw::Vec2(482, 562));
    ASSERT_NE(main->titleExtra(), nullptr);
    EXPECT_EQ(main->titleExtra()->getPosition(), cw::Vec2(514, 409));
    // The opacity doubles as a busy mark for the title: 254 while its sequence runs and 255 once
    // it has ended. The tests of the timeline and of the title tap rely on this difference, which
    // the eye would hardly notice.
    EXPECT_EQ(main->title()->getOpacity(), 254);
    struct Placed {
        const char* picture;
        cw::Vec2 at;
        int z;
    };
    // The layers matter as much as the places: both gate halves share layer 3, in front of the
    // supermarket on 2 and behind the street on 4, so they slide between the two.
    for (const Placed& p :
         {Placed{"MainScreen_sky-bg.png", {512, 384}, 1}, Placed{"MainScreen_supermarket.png", {512, 384}, 2},
          Placed{"MainScreen_gate-1.png", {428, 314}, 3}, Placed{"MainScreen_gate-2.png", {588, 310}, 3},
          Placed{"MainScreen_street.png", {512, 384}, 4}, Placed{"MainScreen_multy.png", {70, 545}, 4}}) {
        // Exactly one node per picture is demanded, so a part that was added twice fails here as
        // well as one that is missing.
        auto found = h().findByPicture(p.picture, main);
        ASSERT_EQ(found.size(), 1u) << p.picture;
        EXPECT_EQ(found[0]->getPosition(), p.at) << p.picture;
        EXPECT_EQ(found[0]->getLocalZOrder(), p.z) << p.picture;
    }
    EXPECT_FLOAT_EQ(main->languageButton()->getScaleY(), 1.3f);
    // The particle node is a global, so its parent is checked to make sure it belongs to this
    // scene. Layer 100 puts it above the scenery.
    ASSERT_NE(Prtcl_Main, nullptr);
    EXPECT_EQ(Prtcl_Main->getParent(), main);
    EXPECT_EQ(Prtcl_Main->getLocalZOrder(), 100);

    EXPECT_EQ(main->panda()->getPosition(), cw::Vec2(564, 264));
    // The minus sign mirrors the panda and 0.2 makes it small. By the end of the walk the scale is
    // -0.5, so it grows as it comes forward and stays mirrored.
    EXPECT_FLOAT_EQ(main->panda()->getScaleX(), -0.2f);
    EXPECT_EQ(main->companion()->getPosition(), cw::Vec2(506, 270));
    // Filled in by getSlotColor, so the assertion has to come before the alpha is read. An alpha
    // of 0 means that the ribbon is not seen.
    cw::Color4F ribbon;
    ASSERT_TRUE(main->panda()->getSlotColor("Riban", ribbon));
    EXPECT_FLOAT_EQ(ribbon.a, 0.0f);
    EXPECT_EQ(h().findByPicture("P8_Shadow.png", main).size(), 2u);
    EXPECT_FALSE(main->isTouchEnabled());
    EXPECT_FALSE(main->isKeypadEnabled());
    // Both family members share one skeleton data.
    EXPECT_EQ(main->panda()->data(), main->companion()->data());
}

// Most events are caught between two looks: the showMore call falls between 0.7 and 0.85 s, touch
// comes on between 0.85 and 1.05 s, and the back key between 2.95 and 3.55 s. Moving a delay in
// the scene means moving the ages on both sides of it.
TEST_F(TitleScene, TimelineOfTheFirstSeconds) {
    MainScreen* main = Start(0.7);
    EXPECT_TRUE(HostCalls("showMore").empty());
    StepTo(0.85);
    EXPECT_EQ(HostCalls("showMore").size(), 1u);
    EXPECT_FALSE(main->isTouchEnabled());
    StepTo(1.05);
    EXPECT_TRUE(main->isTouchEnabled());
    EXPECT_EQ(h().director().audio().music().file, "main screen.mp3");
    EXPECT_TRUE(h().director().audio().music().loop);
    StepTo(1.1);
    // The opening sequence plays the title sound once by itself. Later counts include this first
    // play, so one answered tap makes two.
    ASSERT_EQ(PlayCount("CARTWHISTLE .mp3"), 1);
    // The left gate half has opened by 2.0 s and closed again by 3.5 s.
    StepTo(2.05);
    // The left half starts at x = 428 and slides 100 to the left. The tolerance of 0.5 allows for
    // a move that is sampled at whole frames.
    EXPECT_NEAR(h().findByPicture("MainScreen_gate-1.png")[0]->getPositionX(), 328, 0.5);
    StepTo(2.95);
    EXPECT_FALSE(main->isKeypadEnabled());
    EXPECT_FALSE(main->familyReady());
    StepTo(3.55);
    EXPECT_TRUE(main->isKeypadEnabled());
    EXPECT_NEAR(h().findByPicture("MainScreen_gate-1.png")[0]->getPositionX(), 428, 0.5);
    EXPECT_EQ(main->panda()->getPosition(), cw::Vec2(564, 50));
    EXPECT_FLOAT_EQ(main->panda()->getScaleX(), -0.5f);
    EXPECT_EQ(main->panda()->getLocalZOrder(), 4);
    EXPECT_TRUE(main->familyReady());
    // Any of these six names will do, since the test does not fix which idle is playing. The track
    // is asserted first because it is read through a pointer.
    const std::vector<std::string> idles = {"Down", "Idle_EB", "Idle", "Left", "Right", "Up"};
    ASSERT_NE(main->panda()->getCurrent(1), nullptr);
    EXPECT_NE(std::find(idles.begin(), idles.end(), main->panda()->getCurrent(1)->animationName),
              idles.end());
    StepTo(4.6);
    EXPECT_EQ(main->companion()->getPosition(), cw::Vec2(445, 64));
    EXPECT_EQ(main->title()->getOpacity(), 255);
}

// At 2.0 s the family is still walking and not ready. The wait to 6.0 s goes far past the end of
// the walk, so a tap that was stored and answered late would be found too.
TEST_F(TitleScene, FamilyTapBeforeTheWalkEndsDoesNothing) {
    MainScreen* main = Start(2.0);
    h().tap(Harness::worldCenter(main->panda()));
    StepTo(6.0);
    EXPECT_EQ(PlayCount("Panda_Clap.mp3"), 0);
    EXPECT_EQ(RunningClass(), "MainScreen");
    EXPECT_TRUE(main->isTouchEnabled());
}

TEST_F(TitleScene, FamilyTapAfterTheWalkClapsAndLeadsToTheHub) {
    MainScreen* main = Start(3.7);
    ASSERT_TRUE(main->familyReady());
    cw::SkeletonNode* panda = main->panda();
    // Taken before the tap, as the particles have to burst 50 above the place where the panda
    // stands when it is touched.
    const cw::Vec2 burst(panda->getPositionX(), panda->getPositionY() + 50);
    // The length comes from the skeleton data, so new art with a longer clap needs no change here.
    // A length of 0 would make the steps below meaningless, hence the assertion.
    const float clap = GetAnimationDuration(panda, "Clap");
    ASSERT_GT(clap, 0.0f);
    h().tap(Harness::worldCenter(panda));
    EXPECT_EQ(PlayCount("Panda_Clap.mp3"), 1);
    ASSERT_NE(panda->getCurrent(1), nullptr);
    EXPECT_EQ(panda->getCurrent(1)->animationName, "Clap");
    EXPECT_FALSE(main->isTouchEnabled());
    EXPECT_FALSE(main->isKeypadEnabled());
    EXPECT_EQ(Prtcl_Main->point(), burst);
    EXPECT_FALSE(Prtcl_Main->kind());

    // Further touches are off: a second tap claps no more.
    h().tap(Harness::worldCenter(panda));
    EXPECT_EQ(PlayCount("Panda_Clap.mp3"), 1);
    // This stops 0.05 s before the clap ends, with the panda still clapping. The next 0.1 s ends
    // 0.05 s after it, by which time the change of scene has to be under way.
    h().stepSeconds(clap - 4.0 / 60 - 0.05); // the two taps took four frames
    EXPECT_FALSE(h().director().isInTransition());
    EXPECT_EQ(panda->getCurrent(1)->animationName, "Clap");
    h().stepSeconds(0.1);
    EXPECT_TRUE(h().director().isInTransition());
    // While the change lasts, the running scene is the transition itself, so the hub's class can
    // be checked only after the further 1.1 s.
    EXPECT_NE(dynamic_cast<TransitionRoundFade*>(h().runningScene()), nullptr);
    h().stepSeconds(1.1);
    EXPECT_FALSE(h().director().isInTransition());
    EXPECT_EQ(RunningClass(), "LevelScreen");
}

// The first tap at 4.1 s is answered and starts the sequence again. The taps at 5.5 and 6.8 s fall
// inside it and must add no sound; at 7.4 s it is over, with the title upright, and the next tap
// counts.
TEST_F(TitleScene, TitleAnswersOnlyAfterItsSequence) {
    MainScreen* main = Start(4.1);
    // Measured while the title is at rest and used again for the taps during its sequence. The
    // last tap measures anew.
    const cw::Vec2 title = Harness::worldCenter(main->title());
    h().tap(title);
    EXPECT_EQ(PlayCount("CARTWHISTLE .mp3"), 2);
    EXPECT_EQ(main->title()->getOpacity(), 254);
    StepTo(5.5);
    h().tap(title);
    StepTo(6.8);
    h().tap(title);
    EXPECT_EQ(PlayCount("CARTWHISTLE .mp3"), 2);
    StepTo(7.4);
    EXPECT_EQ(main->title()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(main->title()->getRotation(), 0.0f);
    h().tap(Harness::worldCenter(main->title()));
    EXPECT_EQ(PlayCount("CARTWHISTLE .mp3"), 3);
}

TEST_F(TitleScene, FrenchTitleStandsAloneLower) {
    cwtest::GameOptions options;
    // Has to be set before Start, which launches the game with these options. The code fr stands
    // for language id 19, the number in the picture's name.
    options.deviceLanguage = "fr";
    MainScreen* main = Start(0, options);
    EXPECT_EQ(main->title()->pictureName(), "img_Title_19.png");
    EXPECT_EQ(main->title()->getPosition(), cw::Vec2(512, 532));
    EXPECT_EQ(main->titleExtra(), nullptr);
    EXPECT_TRUE(h().findByPicture("cartwhistle.png").empty());
}

TEST_F(TitleScene, OpenPopupBlocksTheWholeScene) {
    MainScreen* main = Start(3.7);
    h().tap(main->languageButton()->getPosition());
    ASSERT_TRUE(isMultiLanguagePopupOpen);
    // By now the walk and the opening title sequence are both over, so each of the three targets
    // would answer if the pop-up did not hold the touches back.
    StepTo(4.6);
    // Counted just before the taps, so that any sound at all, whichever target made it, shows up
    // as a difference.
    const size_t sounds = h().sounds().size();
    // Points on the scene's own targets that are clear of the pop-up's buttons: the gear, the panda's
    // feet and the lower part of the title.
    const cw::Rect panda = main->panda()->getBoundingBox();
    const cw::Vec2 feet(panda.midX(), panda.minY() + 10);
    // Guards the test's own set-up: if the panda stood higher, the tap might land on a button of
    // the pop-up and prove nothing.
    ASSERT_LT(feet.y, 150.0f);
    h().tap(kGear);
    h().tap(feet);
    h().tap(main->title()->getPosition() - cw::Vec2(0, 80));
    StepTo(6.0);
    EXPECT_FALSE(main->rowOpen());
    EXPECT_EQ(PlayCount("Panda_Clap.mp3"), 0);
    EXPECT_EQ(h().sounds().size(), sounds);
    EXPECT_EQ(RunningClass(), "MainScreen");
}

TEST_F(TitleScene, GearOpensTheRowAndEnablesItAfterASecond) {
    MainScreen* main = Start(1.2);
    h().tap(kGear);
    EXPECT_TRUE(main->rowOpen());
    // Opening and enabling are separate steps: rowOpen() is true at once, while the buttons take
    // no taps until the row has had time to unfold.
    EXPECT_FALSE(Item(1002)->isEnabled());
    StepTo(2.4);
    for (int i = 1; i <= 3; ++i) {
        cw::MenuItemImage* item = Item(1001 + i);
        EXPECT_TRUE(item->isEnabled()) << i;
        const float w = item->getBoundingBox().size.width;
        // The spacing follows the button's own width plus a gap of 15. With a width of 60, for
        // example, the three would stand at x = 145, 220 and 295.
        EXPECT_NEAR(item->getPositionX(), 70 + (w + 15) * float(i), 0.01) << i;
        EXPECT_FLOAT_EQ(item->getPositionY(), 400) << i;
    }
}

TEST_F(TitleScene, GearTwiceWithinASecondFoldsTheRowBeforeItIsEnabled) {
    MainScreen* main = Start(1.2);
    h().tap(kGear);
    StepTo(1.7);
    h().tap(kGear);
    EXPECT_FALSE(main->rowOpen());
    // The second tap comes half a second after the first, so the first tap's delayed enabling
    // would fall inside these 120 frames. Each frame is checked, because a button enabled only
    // briefly would pass a single look at the end.
    for (int frame = 0; frame < 120; ++frame) {
        h().stepFrames(1);
        for (int tag : {1002, 1003, 1004})
            ASSERT_FALSE(Item(tag)->isEnabled()) << tag << " frame " << frame;
    }
    // Folded, the three buttons lie on one another at the row's starting point.
    for (int tag : {1002, 1003, 1004})
        EXPECT_EQ(Item(tag)->getPosition(), cw::Vec2(70, 400)) << tag;
    EXPECT_EQ(PlayCount("Other button.mp3"), 2);
}

TEST_F(TitleScene, SoundButtonSwitchesEffectsAndSavesTheChoice) {
    MainScreen* main = Start(1.2);
    h().tap(kGear);
    StepTo(2.4);
    // The same point serves both taps, since switching the sound changes the button's picture but
    // leaves the row open and in place.
    const cw::Vec2 sound = Harness::worldCenter(Item(1003));
    h().tap(sound);
    EXPECT_EQ(sfx, 0);
    EXPECT_FLOAT_EQ(h().director().audio().effectsVolume(), 0.0f);
    EXPECT_EQ(h().store().getInt("sound_UI"), 0);
    // A 0 from getInt alone could also come from a key that was never written, so the key's
    // presence is checked as well.
    EXPECT_TRUE(h().store().has("sound_UI"));
    EXPECT_EQ(Item(1003)->pictureName(), "Setting_4_2.png");
    h().tap(sound);
    EXPECT_EQ(sfx, 1);
    EXPECT_FLOAT_EQ(h().director().audio().effectsVolume(), 1.0f);
    EXPECT_EQ(h().store().getInt("sound_UI"), 1);
    EXPECT_EQ(Item(1003)->pictureName(), "Setting_4_1.png");
    EXPECT_TRUE(main->rowOpen());
}

TEST_F(TitleScene, MusicOffHoldsInTheNextSceneAndIsOnAgainAfterARestart) {
    cwtest::GameOptions options;
    // Keeps the saved data across the restart below. Without it, music coming back on would show
    // only that the store had been emptied.
    options.persistent = true;
    MainScreen* main = Start(1.2, options);
    h().tap(kGear);
    StepTo(2.4);
    h().tap(Harness::worldCenter(Item(1002)));
    EXPECT_EQ(music, 0);
    EXPECT_FLOAT_EQ(h().director().audio().backgroundMusicVolume(), 0.0f);
    EXPECT_EQ(Item(1002)->pictureName(), "Setting_3_2.png");

    StepTo(3.8);
    h().tap(Harness::worldCenter(main->panda()));
    // The clap has to play out before the scene changes, and the extra 1.2 s covers the change
    // itself.
    h().stepSeconds(GetAnimationDuration(main->panda(), "Clap") + 1.2);
    ASSERT_EQ(RunningClass(), "LevelScreen");
    // Gives the hub time to start its own music, which must not bring the volume back up.
    h().stepSeconds(2.0);
    EXPECT_EQ(music, 0);
    EXPECT_FLOAT_EQ(h().director().audio().backgroundMusicVolume(), 0.0f);

    // The main pointer belongs to the stopped game from here on, so the button is looked up again
    // through Item(). built_ is also that of the first run, hence stepSeconds and not StepTo.
    Restart();
    h().stepSeconds(0.3);
    ASSERT_EQ(RunningClass(), "MainScreen");
    EXPECT_EQ(music, 1);
    EXPECT_EQ(sfx, 1);
    EXPECT_FLOAT_EQ(h().director().audio().backgroundMusicVolume(), 1.0f);
    EXPECT_EQ(Item(1002)->pictureName(), "Setting_3_1.png");
}

// Mean colour of a 9 x 9 square around a design point of a 1024 x 768 picture.
std::array<double, 3> meanColour(cw::Texture* picture, cw::Vec2 at) {
    // The conversion gives four bytes per pixel in the order red, green, blue, alpha, whatever the
    // picture's own format. It makes a new surface, which this function has to free.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(picture->surface(), SDL_PIXELFORMAT_RGBA32, 0);
    std::array<double, 3> sum{};
    // Design points count upwards from the bottom and picture rows downwards from the top, so y =
    // 60 becomes row 767 - 60 = 707.
    const int cx = int(at.x), cy = 767 - int(at.y);
    int n = 0;
    // There is no clamping, so the point has to lie at least 4 pixels inside each edge of the
    // picture.
    for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x) {
            // Rows are stepped by the pitch in bytes, not by width * 4, because a surface may pad
            // its rows.
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += p[c];
            ++n;
        }
    SDL_FreeSurface(s);
    for (double& v : sum)
        v /= n;
    return sum;
}

// The largest difference in a single channel, not a sum: {10, 50, 90} against {12, 80, 85} gives
// 30. A limit on it therefore bounds each channel.
double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    double d = 0;
    for (size_t c = 0; c < 3; ++c)
        d = std::max(d, std::abs(a[c] - b[c]));
    return d;
}

TEST_F(TitleScene, ShareSavesThePictureWithoutTheButtonAndTheRow) {
    // With the grown-up's gate switched off, share goes straight through.
    MainScreen* main =
        Start(1.2, {.beforeLaunch = [](cw::KeyValueStore& s) { s.setInt("Parental_Gate", 0); }});
    h().tap(kGear);
    StepTo(2.4);
    // With the gate set to 0 the saving is done within this tap, so the file and the call to the
    // host are checked without stepping further.
    h().tap(Harness::worldCenter(Item(1004)));
    const std::string saved = h().saveDir() + "/Image_Save.png";
    ASSERT_TRUE(std::filesystem::exists(saved));
    ASSERT_FALSE(HostCalls("SaveImageAndroidJNI").empty());
    EXPECT_EQ(HostCalls("SaveImageAndroidJNI").back().arg, "Image_Save.png");
    // The picture has to lack the button and the row, yet right after it is taken both must be
    // back in the scene. The row's buttons stay disabled a little longer.
    EXPECT_EQ(main->languageButton()->getPosition(), cw::Vec2(70, 545));
    for (int tag : {1000, 1002, 1003, 1004})
        EXPECT_TRUE(Item(tag)->isVisible()) << tag;
    for (int tag : {1002, 1003, 1004})
        EXPECT_FALSE(Item(tag)->isEnabled()) << tag;

    // The same scene drawn with the button and the row in place.
    auto withRow = cw::RenderTexture::create(1024, 768);
    // Drawn with no step since the share tap's own frames, so the scenery has hardly moved and the
    // two pictures should differ only where the button and the row stand.
    withRow->render(h().runningScene());
    ASSERT_TRUE(withRow->saveToFile("with_row.png", true));
    auto shared = cw::Texture::loadFile(saved, "Image_Save.png");
    auto reference = cw::Texture::loadFile(h().saveDir() + "/with_row.png", "with_row.png");
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(shared->width(), 1024);
    EXPECT_EQ(shared->height(), 768);
    // Where the gear and the language button stand, the shared picture shows what is behind them.
    for (cw::Vec2 at : {kGear, cw::Vec2(70, 545)})
        EXPECT_GT(distance(meanColour(shared, at), meanColour(reference, at)), 20.0) << at.x << "," << at.y;
    // Elsewhere the two pictures agree.
    EXPECT_LT(distance(meanColour(shared, {512, 60}), meanColour(reference, {512, 60})), 12.0);

    StepTo(Age() + 2.1);
    for (int tag : {1002, 1003, 1004})
        EXPECT_TRUE(Item(tag)->isEnabled()) << tag;
}

// --- the grown-up's gate in front of share ---

class ShareGate : public TitleScene {
  protected:
    // The title with the settings row open and enabled, then share tapped: the gate is showing.
    ParentalGate* OpenGate() {
        // Started without options, so the gate is in force by default. The result is null if the
        // gate did not open, which callers have to check before using it.
        Start(1.2);
        h().tap(kGear);
        StepTo(2.4);
        h().tap(Harness::worldCenter(Item(1004)));
        return Main()->parentalGate();
    }
    // Either trace is enough, the saved file or the call to the host. A test that expects false
    // thus proves that neither happened.
    bool Shared() const {
        return std::filesystem::exists(harness_->saveDir() + "/Image_Save.png") ||
               !HostCalls("SaveImageAndroidJNI").empty();
    }
};

TEST_F(ShareGate, ShowsOneLargeButtonInTheMiddle) {
    ParentalGate* gate = OpenGate();
    ASSERT_NE(gate, nullptr);
    EXPECT_NE(h().findByClass("ParentalGate"), nullptr);
    EXPECT_TRUE(gate->isVisible());
    const cw::Rect box = gate->button()->getBoundingBox();
    EXPECT_GE(box.size.width, 160.0f);
    EXPECT_GE(box.size.height, 160.0f);
    EXPECT_NEAR(box.midX(), 512, 1);
    EXPECT_NEAR(box.midY(), 384, 1);
    EXPECT_EQ(gate->litDots(), 0);
    EXPECT_FALSE(Shared());
}

TEST_F(ShareGate, QuickTapsAndEarlyLiftsNeverPass) {
    OpenGate();
    // A child's taps on the button: each one closes the gate again, nothing is shared.
    for (int round = 0; round < 5; ++round) {
        ParentalGate* gate = Main()->parentalGate();
        ASSERT_NE(gate, nullptr) << round;
        h().tap({512, 384});
        EXPECT_FALSE(gate->isOpen()) << round;
        // isOpen() turns false at once, but the scene lets go of the gate a little later, so
        // parentalGate() is checked after two frames.
        h().stepFrames(2);
        EXPECT_EQ(Main()->parentalGate(), nullptr) << round;
        // Opens the gate again for the next round. After the fifth round it stays open and is the
        // one used for the long hold below.
        h().tap(Harness::worldCenter(Item(1004)));
    }
    // Held for almost the whole time, then lifted.
    ParentalGate* gate = Main()->parentalGate();
    ASSERT_NE(gate, nullptr);
    h().down({512, 384});
    // 2.9 of the 3 seconds: the ring must have passed 10 dots but not be full, which shows that it
    // fills with time and does not light up in one go.
    h().stepSeconds(2.9);
    EXPECT_GT(gate->litDots(), 10);
    EXPECT_LT(gate->litDots(), ParentalGate::kRingDots);
    h().up({512, 384});
    h().stepFrames(2);
    EXPECT_EQ(Main()->parentalGate(), nullptr);
    // A share that had only been delayed would appear during these 5 s.
    StepTo(Age() + 5);
    EXPECT_FALSE(Shared());
}

TEST_F(ShareGate, TouchOutsideOrBackKeyCloseItWithNothingShared) {
    OpenGate();
    // Outside the button, on the gear: the gate closes and the row stays as it was.
    h().tap(kGear);
    h().stepFrames(2);
    EXPECT_EQ(Main()->parentalGate(), nullptr);
    // The row would have folded if the touch that closed the gate had also reached the gear under
    // it.
    EXPECT_TRUE(Main()->rowOpen());

    h().tap(Harness::worldCenter(Item(1004)));
    ASSERT_NE(Main()->parentalGate(), nullptr);
    StepTo(3.5); // the title's back key is on from 3.0 s
    h().back();
    h().stepFrames(2);
    EXPECT_EQ(Main()->parentalGate(), nullptr);
    // The key closed the gate and did not also reach the title's own back handler.
    EXPECT_TRUE(HostCalls("getInstance").empty());
    StepTo(Age() + 3);
    EXPECT_FALSE(Shared());
}

TEST_F(ShareGate, AThreeSecondHoldPassesAndShareGoesOnAsBefore) {
    OpenGate();
    h().down({512, 384});
    h().stepSeconds(ParentalGate::kHoldSeconds);
    // The extra frame makes sure that the hold time is reached even if the summed frame steps fall
    // a hair short of it. The finger is still down, so passing does not wait for the lift.
    h().stepFrames(1);
    EXPECT_EQ(Main()->parentalGate(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(h().saveDir() + "/Image_Save.png"));
    ASSERT_EQ(HostCalls("SaveImageAndroidJNI").size(), 1u);
    EXPECT_EQ(HostCalls("SaveImageAndroidJNI").back().arg, "Image_Save.png");
    for (int tag : {1002, 1003, 1004})
        EXPECT_FALSE(Item(tag)->isEnabled()) << tag;
    h().up({512, 384});

    // The shared picture is the scene itself, not the dimmed overlay.
    auto reference = cw::RenderTexture::create(1024, 768);
    reference->render(h().runningScene());
    ASSERT_TRUE(reference->saveToFile("after_gate.png", true));
    auto shared = cw::Texture::loadFile(h().saveDir() + "/Image_Save.png", "Image_Save.png");
    auto drawn = cw::Texture::loadFile(h().saveDir() + "/after_gate.png", "after_gate.png");
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(drawn, nullptr);
    // Three points spread over the picture. A dimming layer over the whole scene would darken them
    // and push the difference past the limit.
    for (cw::Vec2 at : {cw::Vec2(512, 60), cw::Vec2(300, 384), cw::Vec2(800, 200)})
        EXPECT_LT(distance(meanColour(shared, at), meanColour(drawn, at)), 12.0) << at.x << "," << at.y;

    StepTo(Age() + 2.1);
    for (int tag : {1002, 1003, 1004})
        EXPECT_TRUE(Item(tag)->isEnabled()) << tag;
}

TEST_F(ShareGate, TheTitleTimelineGoesOnBehindIt) {
    ParentalGate* gate = OpenGate();
    ASSERT_NE(gate, nullptr);
    // The gate opened during the walk, so the family becoming ready later shows that the scene's
    // timeline was not paused.
    ASSERT_FALSE(Main()->familyReady());
    // The family walks out and starts idling, the clouds keep coming, all under the overlay.
    StepTo(5.2);
    EXPECT_TRUE(gate->isOpen());
    EXPECT_TRUE(Main()->familyReady());
    // The counter does not give the number of clouds: it reads 5 at an age at which the cloud test
    // finds a single one.
    EXPECT_EQ(Main()->cloudCounter(), 5);
    // A touch behind it does not reach the family.
    h().tap(Harness::worldCenter(Main()->panda()));
    h().stepFrames(2);
    EXPECT_EQ(PlayCount("Panda_Clap.mp3"), 0);
}

TEST_F(TitleScene, CloudsDriftAcrossAndAreRemovedAfterwards) {
    MainScreen* main = Start(5.1);
    // Clouds come in two pictures, so both have to be counted to get the number on screen.
    auto clouds = [&] {
        return h().findByPicture("MainScreen_cloud.png", main).size() +
               h().findByPicture("MainScreen_cloud2.png", main).size();
    };
    ASSERT_EQ(clouds(), 1u);
    EXPECT_EQ(main->cloudCounter(), 5);
    StepTo(180);
    // One cloud every 5 s, each on screen for 50 s.
    EXPECT_LE(clouds(), 11u);
    // A cloud every 5 s that lasts 50 s makes 10 at a time, and the limits allow one more or less
    // for a cloud just coming or going. If none were removed, about 180 / 5 = 36 would have piled
    // up.
    EXPECT_GE(clouds(), 9u);
    for (cw::Node* cloud : h().findByPicture("MainScreen_cloud.png", main)) {
        EXPECT_GE(cloud->getPositionY(), 268);
        EXPECT_LE(cloud->getPositionY(), 268 + 494);
        EXPECT_FLOAT_EQ(cloud->getScale(), 0.5f);
    }
}

TEST_F(TitleScene, BackKeyCallsTheHostOnlyOnceEnabled) {
    Start(1.5);
    h().back();
    EXPECT_TRUE(HostCalls("getInstance").empty());
    // The key comes on at 3.0 s. The press at 1.5 s must be lost and not kept for later, so
    // exactly one call is expected after the second press.
    StepTo(3.1);
    h().back();
    h().stepFrames(1);
    EXPECT_EQ(HostCalls("getInstance").size(), 1u);
    EXPECT_EQ(RunningClass(), "MainScreen");
}

} // namespace
