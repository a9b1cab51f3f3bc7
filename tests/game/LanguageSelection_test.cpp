// The language pop-up over the main screen.

#include "helpers/GameTestHelpers.h"

#include "GameGlobals.h"
#include "LanguageSelection.h"
#include "MainScreen.h"

#include "cw/scene/Sprite.h"

namespace {

constexpr cw::Vec2 kLanguageButton(70, 545);
// Pop-up buttons 0..10, row by row.
cw::Vec2 buttonAt(int n) {
    // Row-major lookup: the remainder picks the column and the quotient the row, so button 10 is
    // xs[2], ys[2], that is (605, 201). The third row is filled up to its third place; n must stay
    // below 12 or ys is read past its end.
    const float xs[4] = {269, 440, 605, 765};
    const float ys[3] = {594, 393, 201};
    return {xs[n % 4], ys[n / 4]};
}

// OpenPopup launches, waits and taps, and hands back null when no pop-up came up, so callers
// assert on it first. Main() looks the root layer up afresh at each call because a language choice
// replaces the whole screen; a pointer kept across that change may be compared but not followed.
class LanguagePopup : public cwtest::GameTest {
  protected:
    // The main screen, with the pop-up opened by its button once touches are on.
    LanguageSelection* OpenPopup(cwtest::GameOptions options = {}) {
        LaunchToMainScreen(options);
        h().stepSeconds(1.0);
        h().tap(kLanguageButton);
        auto* popup = dynamic_cast<LanguageSelection*>(h().findByClass("LanguageSelection"));
        return popup;
    }
    MainScreen* Main() { return dynamic_cast<MainScreen*>(RootLayer()); }
};

TEST_F(LanguagePopup, OpensOverTheMainScreenWithElevenLanguages) {
    LaunchToMainScreen();
    h().stepSeconds(1.0);
    // Counted before the tap, since the launch may already have made the same host calls; the
    // checks below look for exactly one more of each.
    const size_t homeOff = HostCalls("mainScreenFalse").size();
    const size_t hidden = HostCalls("hideMore").size();
    h().tap(kLanguageButton);
    auto* popup = dynamic_cast<LanguageSelection*>(h().findByClass("LanguageSelection"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Language, popup);
    EXPECT_EQ(popup->getLocalZOrder(), 54545);
    EXPECT_TRUE(isMultiLanguagePopupOpen);
    EXPECT_EQ(PlayCount("Other button.mp3"), 1);
    EXPECT_EQ(HostCalls("mainScreenFalse").size(), homeOff + 1);
    EXPECT_EQ(HostCalls("hideMore").size(), hidden + 1);

    // The search is limited to the pop-up's subtree, and a count of exactly one rules out a
    // doubled button. The tag has to equal the picture number.
    for (int n = 0; n <= 10; ++n) {
        auto found = h().findByPicture("Language_" + std::to_string(n) + ".png", popup);
        ASSERT_EQ(found.size(), 1u) << n;
        EXPECT_EQ(cw::testing::Harness::worldCenter(found[0]), buttonAt(n)) << n;
        EXPECT_EQ(found[0]->getTag(), n);
        EXPECT_FLOAT_EQ(found[0]->getScale(), 0.6f);
    }
    // The close item and the backdrop carry tags 1001 and 1000, clear of the 0 to 10 that the
    // language buttons use.
    cw::Node* close = h().findByTag(1001, popup);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(cw::testing::Harness::worldCenter(close), cw::Vec2(880, 691));
    cw::Node* backdrop = h().findByTag(1000, popup);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FLOAT_EQ(backdrop->getScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(backdrop->getScaleY(), 1.0f);
    // The box sits on the backdrop item, centred on it and turned a quarter.
    const cw::Sprite* box = nullptr;
    for (const auto& child : backdrop->getChildren())
        if (auto* s = dynamic_cast<cw::Sprite*>(child.get()); s && s->pictureName() == "PopUp_Box.png")
            box = s;
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->getRotation(), 90.0f);
    // A child's position is measured in its parent's unscaled space, so the centre is half the
    // content size and the backdrop's 1.2 stretch does not enter into it.
    EXPECT_EQ(box->getPosition(),
              cw::Vec2(backdrop->getContentSize().width / 2, backdrop->getContentSize().height / 2));
}

TEST_F(LanguagePopup, ChoosingFrenchSavesItAndRebuildsTheTitle) {
    cwtest::GameOptions options;
    // The store has to outlive the first launch, or Restart() below would have no saved choice to
    // read.
    options.persistent = true;
    ASSERT_NE(OpenPopup(options), nullptr);
    MainScreen* before = Main();
    // The button number is not the language id: button 1 stands for id 19. The id, the two store
    // values and the host call are all in place right after the tap, while the main screen is
    // swapped later, within 0.25 s.
    h().tap(buttonAt(1));
    EXPECT_EQ(LanguageID, 19);
    EXPECT_TRUE(h().store().getBool("IsLocalAppLanguage"));
    EXPECT_EQ(h().store().getInt("MyMultiLanguageID"), 19);
    ASSERT_FALSE(HostCalls("call_multilang").empty());
    EXPECT_EQ(HostCalls("call_multilang").back().arg, "19");
    EXPECT_EQ(Main(), before);

    h().stepSeconds(0.25);
    MainScreen* rebuilt = Main();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, before);
    EXPECT_EQ(rebuilt->title()->pictureName(), "img_Title_19.png");
    // Still marked open until the new main screen clears it.
    EXPECT_TRUE(isMultiLanguagePopupOpen);
    h().stepSeconds(0.8);
    EXPECT_FALSE(isMultiLanguagePopupOpen);

    // After a restart on an English device the game is French.
    Restart();
    // Checked before another frame is stepped, so the saved id must already win over the device
    // language during the launch.
    EXPECT_EQ(LanguageID, 19);
    h().stepSeconds(0.25);
    ASSERT_NE(Main(), nullptr);
    EXPECT_EQ(Main()->title()->pictureName(), "img_Title_19.png");
}

TEST_F(LanguagePopup, ChoosingEnglishShowsTheEnglishTitleWithItsExtra) {
    cwtest::GameOptions options;
    // The other tests run with English (13) from the start, so this one begins in another language
    // to show that the tap made the change.
    options.deviceLanguage = "ru";
    ASSERT_NE(OpenPopup(options), nullptr);
    ASSERT_EQ(LanguageID, 41);
    h().tap(buttonAt(10));
    h().stepSeconds(0.25);
    ASSERT_NE(Main(), nullptr);
    EXPECT_EQ(Main()->title()->pictureName(), "img_Title_13.png");
    ASSERT_NE(Main()->titleExtra(), nullptr);
    EXPECT_EQ(Main()->titleExtra()->pictureName(), "cartwhistle.png");
}

TEST_F(LanguagePopup, ATouchOnTheBackdropDoesNothing) {
    LanguageSelection* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    // The number of sounds and a copy of the whole store are taken first, so even an unexpected
    // key or a single click sound would show up.
    const size_t sounds = h().sounds().size();
    const auto saved = h().store().all();
    // The points fall between the buttons: (355, 500), for example, lies between the columns at
    // 269 and 440 and between the rows at 594 and 393.
    for (cw::Vec2 p : {cw::Vec2(355, 500), cw::Vec2(512, 300), cw::Vec2(690, 650)})
        h().tap(p);
    // A language choice rebuilds the title within 0.25 s, so half a second is enough for a wrong
    // one to become visible.
    h().stepSeconds(0.5);
    EXPECT_EQ(h().findByClass("LanguageSelection"), popup);
    EXPECT_EQ(LanguageID, 13);
    EXPECT_EQ(h().sounds().size(), sounds);
    EXPECT_EQ(h().store().all(), saved);
}

TEST_F(LanguagePopup, CloseLeavesTheLanguageAndGivesTheSceneBack) {
    LanguageSelection* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    const auto saved = h().store().all();
    const size_t shown = HostCalls("showMore").size();
    const size_t home = HostCalls("mainScreenTrue").size();
    h().tap({880, 691});
    EXPECT_EQ(h().findByClass("LanguageSelection"), nullptr);
    EXPECT_EQ(Language, nullptr);
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(LanguageID, 13);
    EXPECT_EQ(h().store().all(), saved);
    // One play for opening the pop-up and one for closing it.
    EXPECT_EQ(PlayCount("Other button.mp3"), 2);
    EXPECT_EQ(HostCalls("showMore").size(), shown + 1);
    EXPECT_EQ(HostCalls("mainScreenTrue").size(), home + 1);

    // The scene answers again: the language button opens a new pop-up.
    h().stepSeconds(0.6);
    h().tap(kLanguageButton);
    EXPECT_NE(h().findByClass("LanguageSelection"), nullptr);
}

TEST_F(LanguagePopup, BackKeyClosesThePopup) {
    ASSERT_NE(OpenPopup(), nullptr);
    // OpenPopup has already used 1.0 s, so this brings the screen to 3.2 s.
    h().stepSeconds(2.2); // the main screen's back key is on from 3.0 s
    h().back();
    h().stepFrames(1);
    EXPECT_EQ(h().findByClass("LanguageSelection"), nullptr);
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    // The key must stop at the pop-up: the main screen stays where it is and makes no getInstance
    // call to the host.
    EXPECT_TRUE(HostCalls("getInstance").empty());
    EXPECT_EQ(RunningClass(), "MainScreen");
}

} // namespace
