// The clothes fitting, headless: the room and the six pieces, trying on the listed piece (dragged or
// tapped), a fitting piece of another kind, an oversized piece, letting go away from the character, the
// vocal throttle, a day without clothes on the list, the panel's sounds, the back key, and a whole visit
// played by the self-playing mode.

#include "GameGlobals.h"
#include "Phase_8.h"

#include "cw/cw.h"
#include "cw/testing/Harness.h"
#include "helpers/GameTestHelpers.h"
#include "helpers/PlayHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using cw::Vec2;

namespace {

// Kinds 0..2 (trousers, shoes, T-shirt): fitting and oversized piece at home, body target, name.
struct KindRow {
    Vec2 fittingHome, oversizedHome, bodyTarget;
    const char* name;
};
const KindRow kKinds[3] = {{{694, 413}, {593, 360}, {333, 115}, "BOTTOM.mp3"},
                           {{690, 195}, {870, 192}, {325, 12}, "SHOES .mp3"},
                           {{923, 382}, {848, 368}, {333, 200}, "TOP .mp3"}};
// playVocal's table, rows 1..11.
const std::vector<std::string> kVocalTable = {
    "OH THAT'S TOO BIG .mp3", "NO TRY ANOTHER 1.mp3", "OH THAT'S TOO SMALL .mp3",
    "TOO SMALL.mp3",          "GREAT .mp3",           "IMPRESSIVE .mp3",
    "THAT'S AWESOME.mp3",     "THAT'S NICE .mp3",     "WONDERFUL .mp3",
    "YOU ARE CLEVER .mp3",    "YOU ARE GREAT .mp3"};

class ClothesFitting : public cwtest::GameTest {
  protected:
    void TearDown() override {
        close();
        GameTest::TearDown();
    }
    void close() {
        clothes_ = nullptr;
        base.reset();
        harness = nullptr;
    }

    // Opens the fitting with `column` of row 8 listed (0: no clothes today) and `others` entries of
    // the snacks row, so that the panel has 1 + others entries.
    void open(int column, uint64_t seed = 4, int others = 1) {
        if (column > 0) Items_To_Get[8][column] = column;
        for (int c = 1; c <= others; ++c)
            Items_To_Get[2][c] = c;
        Total_Scroll_Item = (column > 0 ? 1 : 0) + others;
        cwtest::GameOptions options;
        options.seed = seed;
        harness = &StartHarness(options);
        base = cw::Scene::create();
        harness->run(base);
        harness->stepFrames(1);
        harness->director().pushScene(Phase_8::scene());
        harness->stepFrames(1);
        clothes_ = dynamic_cast<Phase_8*>(harness->findByClass("Phase_8"));
        ASSERT_NE(clothes_, nullptr);
    }

    void step(double seconds) { harness->stepSeconds(seconds); }
    bool popped() const { return harness->runningScene() == base.get(); }
    Vec2 centre(cw::Node* n) const { return cw::testing::Harness::worldCenter(n); }

    int playedCount(const std::string& file) const {
        int n = 0;
        for (auto& s : harness->sounds())
            if (s.file == file) ++n;
        return n;
    }
    int playedSince(size_t from, const std::string& file) const {
        int n = 0;
        for (size_t k = from; k < harness->sounds().size(); ++k)
            if (harness->sounds()[k].file == file) ++n;
        return n;
    }
    // Vocals of playVocal's table played since `from`, by table row (1..11), in order.
    std::vector<int> vocalRowsSince(size_t from) const {
        std::vector<int> rows;
        for (size_t k = from; k < harness->sounds().size(); ++k) {
            auto it = std::find(kVocalTable.begin(), kVocalTable.end(), harness->sounds()[k].file);
            if (it != kVocalTable.end()) rows.push_back(int(it - kVocalTable.begin()) + 1);
        }
        return rows;
    }
    std::string reaction() const {
        cw::TrackEntry* e = clothes_->Panda->getCurrent(1);
        return e ? e->animationName : std::string();
    }

    cw::testing::Harness* harness = nullptr;
    cw::RefPtr<cw::Scene> base;
    Phase_8* clothes_ = nullptr;
};

constexpr Vec2 kOnBody{330, 200};

const char* const kHappy[3] = {"Look_pent_Happy", "Look_Shoes_Happy", "Look_T_Shirt_Happy"};

} // namespace

TEST_F(ClothesFitting, BuildsTheRoomThePiecesAndTheListedEntry) {
    for (int column = 1; column <= 3; ++column) {
        open(column);
        EXPECT_EQ(clothes_->WhichPanel1, column - 1);
        EXPECT_EQ(clothes_->Total_Item, 1);
        for (int k = 0; k < 3; ++k) {
            cw::Sprite* small = clothes_->Small[k];
            cw::Sprite* big = clothes_->Big[k];
            EXPECT_EQ(small->pictureName(), "P8_BoyGirl1_Small" + std::to_string(k + 1) + ".png");
            EXPECT_EQ(big->pictureName(), "P8_BoyGirl1_Big" + std::to_string(k + 1) + ".png");
            EXPECT_EQ(small->getPosition(), kKinds[k].fittingHome);
            EXPECT_EQ(big->getPosition(), kKinds[k].oversizedHome);
            EXPECT_EQ(small->getAnchorPoint(), Vec2(0.5f, 0));
            EXPECT_EQ(small->getLocalZOrder(), 3);
            EXPECT_EQ(small->getTag(), k == column - 1 ? 1000 : 900 + k);
            EXPECT_EQ(big->getTag(), 0);
            // A tap on the middle of a piece hits that piece and no fitting piece of another kind.
            for (int j = 0; j < 3; ++j) {
                if (j == k) continue;
                EXPECT_FALSE(clothes_->Small[j]->getBoundingBox().containsPoint(centre(small)));
                EXPECT_FALSE(clothes_->Small[j]->getBoundingBox().containsPoint(centre(big)));
            }
            EXPECT_FALSE(small->getBoundingBox().containsPoint(centre(big)));
        }
        ASSERT_FALSE(clothes_->Frame.Thumbnails.empty());
        EXPECT_EQ(clothes_->Frame.Thumbnails[0]->pictureName(),
                  "Level_8_thumb_" + std::to_string(column) + ".png");
        ASSERT_FALSE(clothes_->Frame.RightSigns.empty());
        EXPECT_EQ(clothes_->Frame.RightSigns[0]->getTag(), 1000);
        EXPECT_EQ(clothes_->Frame.RightSigns[0]->getPosition(), Vec2(91, 382));
        EXPECT_EQ(clothes_->Frame.RightSigns[0]->getScale(), 0.0f);
        EXPECT_EQ(clothes_->Frame.ScrollLayer->getLocalZOrder(), 5);
        EXPECT_EQ(clothes_->Panda->getPosition(), Vec2(326, 70));
        EXPECT_FLOAT_EQ(clothes_->Panda->getScale(), 0.7f);
        EXPECT_EQ(clothes_->Panda->getLocalZOrder(), 11);
        EXPECT_TRUE(clothes_->Panda->hasData());
        EXPECT_NE(P8_Prtcl[0], nullptr);
        EXPECT_NE(P8_Prtcl[1], nullptr);
        EXPECT_TRUE(clothes_->isTouchEnabled());
        step(0.55);
        EXPECT_EQ(playedCount("CHOOSE THE RIGHT 1.mp3"), 1);
        EXPECT_EQ(HostCalls("sendScreen").back().arg, "Cartwhistle_Phase_8");
        // The listed kind's own entry says its name.
        step(0.5);
        harness->tap(centre(clothes_->Frame.Entries[0]));
        EXPECT_EQ(playedCount(kKinds[column - 1].name), 1);
        TearDown();
        ResetGameGlobals();
    }
}

// The listed piece, dragged onto the character or tapped, is tried on with its happy reaction and a
// cheering vocal; after the reaction the right sign grows, row 8 is got and the scene pops with 8.
struct RightPiece {
    int column;
    bool tap;
};
class ClothesRightPiece : public ClothesFitting, public ::testing::WithParamInterface<RightPiece> {};

TEST_P(ClothesRightPiece, CompletesTheDepartment) {
    const RightPiece rp = GetParam();
    open(rp.column);
    const int kind = rp.column - 1;
    step(3.2);
    ASSERT_TRUE(clothes_->isKeypadEnabled());
    cw::Sprite* piece = clothes_->Small[kind];
    const size_t sounds = harness->sounds().size();
    if (rp.tap)
        harness->tap(centre(piece));
    else
        harness->drag(centre(piece), kOnBody, 8);
    EXPECT_FALSE(clothes_->isTouchEnabled());
    EXPECT_FALSE(clothes_->isKeypadEnabled());
    EXPECT_EQ(playedSince(sounds, "object tap.mp3"), 1);
    step(0.25);
    EXPECT_EQ(piece->getPosition(), kKinds[kind].bodyTarget);
    EXPECT_EQ(piece->getOpacity(), 0);
    EXPECT_EQ(reaction(), kHappy[kind]);
    EXPECT_EQ(playedSince(sounds, std::string("Panda_") + kHappy[kind] + ".mp3"), 1);
    step(1.4);
    const std::vector<int> rows = vocalRowsSince(sounds);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GE(rows[0], 5);
    EXPECT_LE(rows[0], 11);

    const float reactionTime = clothes_->Animation_Duration;
    ASSERT_GT(reactionTime, 0.0f);
    bool grown = false;
    for (int f = 0; f < 60 * 5 && !popped(); ++f) {
        harness->stepFrames(1);
        if (popped()) break;
        EXPECT_FALSE(clothes_->isTouchEnabled());
        EXPECT_FALSE(clothes_->isKeypadEnabled());
        grown |= clothes_->Frame.RightSigns[0]->getScale() > 0.74f;
    }
    EXPECT_TRUE(grown);
    EXPECT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 8);
    EXPECT_EQ(Items_To_Get[8][rp.column], -1);
    EXPECT_EQ(Items_To_Get[2][1], 1);
    EXPECT_TRUE(harness->director().textures().missing().empty())
        << harness->director().textures().missing().front();
    EXPECT_TRUE(harness->director().audio().missing().empty())
        << harness->director().audio().missing().front();
}

INSTANTIATE_TEST_SUITE_P(Pieces, ClothesRightPiece,
                         ::testing::Values(RightPiece{1, false}, RightPiece{2, true}, RightPiece{3, false},
                                           RightPiece{1, true}));

// A fitting piece of another kind and an oversized piece are tried on and come home again; the
// department goes on. The vocals answer 1.5 s later from their own rows.
struct WrongPiece {
    const char* name;
    bool oversized;
    int kind;
    const char* animation;
    int firstRow; // the vocal is firstRow or firstRow + 1
};
void PrintTo(const WrongPiece& w, std::ostream* os) {
    *os << w.name;
}
class ClothesWrongPiece : public ClothesFitting, public ::testing::WithParamInterface<WrongPiece> {};

TEST_P(ClothesWrongPiece, IsTriedOnAndComesHome) {
    const WrongPiece w = GetParam();
    open(2); // shoes are listed
    step(0.6);
    cw::Sprite* piece = w.oversized ? clothes_->Big[w.kind] : clothes_->Small[w.kind];
    const Vec2 home = piece->getPosition();
    const size_t sounds = harness->sounds().size();
    harness->drag(centre(piece), kOnBody, 8);
    step(0.25);
    EXPECT_EQ(piece->getPosition(), kKinds[w.kind].bodyTarget);
    EXPECT_EQ(piece->getOpacity(), 0);
    EXPECT_EQ(reaction(), w.animation);
    EXPECT_TRUE(clothes_->isTouchEnabled());
    step(1.3);
    const std::vector<int> rows = vocalRowsSince(sounds);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0] == w.firstRow || rows[0] == w.firstRow + 1) << rows[0];
    step(1.0);
    EXPECT_EQ(piece->getPosition(), home);
    EXPECT_EQ(piece->getOpacity(), 255);
    EXPECT_EQ(piece->getLocalZOrder(), 3);
    EXPECT_EQ(clothes_->Selected_Small, -1);
    EXPECT_EQ(clothes_->Selected_Big, -1);
    step(3.0);
    EXPECT_FALSE(popped());
    EXPECT_EQ(Items_To_Get[8][2], 2);
    EXPECT_NE(reaction(), w.animation) << "the character goes back to its idle play";
}

INSTANTIATE_TEST_SUITE_P(Pieces, ClothesWrongPiece,
                         ::testing::Values(WrongPiece{"FittingTrousers", false, 0, "Look_pent_Happy", 3},
                                           WrongPiece{"FittingTShirt", false, 2, "Look_T_Shirt_Happy", 3},
                                           WrongPiece{"OversizedShoes", true, 1, "Lose_Shoes", 1},
                                           WrongPiece{"OversizedTrousers", true, 0, "Lose_Pent", 1}),
                         [](const ::testing::TestParamInfo<WrongPiece>& info) {
                             return std::string(info.param.name);
                         });

// Let go away from the character: a fitting piece just goes home; an oversized one goes home and then
// sends every piece home (a touched piece's opacity 254 is cleared with it).
TEST_F(ClothesFitting, PieceLetGoAwayFromTheCharacterGoesHome) {
    open(3);
    step(0.6);
    cw::Sprite* small = clothes_->Small[0];
    harness->drag(centre(small), {800, 650}, 6);
    EXPECT_EQ(small->getLocalZOrder(), 50);
    step(0.25);
    EXPECT_EQ(small->getPosition(), kKinds[0].fittingHome);
    EXPECT_EQ(small->getLocalZOrder(), 3);
    EXPECT_EQ(small->getOpacity(), 254) << "a fitting piece keeps the touched mark";
    EXPECT_EQ(clothes_->Selected_Small, -1);

    cw::Sprite* big = clothes_->Big[1];
    harness->drag(centre(big), {800, 700}, 6);
    step(0.25);
    EXPECT_EQ(big->getPosition(), kKinds[1].oversizedHome);
    EXPECT_EQ(big->getOpacity(), 255);
    EXPECT_EQ(small->getOpacity(), 255) << "the oversized return sends all pieces home";
    EXPECT_TRUE(reaction() == "Idle" || reaction() == "Right") << "nothing was tried on: " << reaction();
}

TEST_F(ClothesFitting, VocalsLessThanThreeSecondsApartAreDropped) {
    open(3);
    step(0.6);
    const size_t sounds = harness->sounds().size();
    harness->tap(centre(clothes_->Big[0]));
    step(2.0); // its vocal came 1.5 s after the tap
    ASSERT_EQ(vocalRowsSince(sounds).size(), 1u);
    harness->tap(centre(clothes_->Small[1]));
    step(2.0); // this vocal would come 2.0 s after the first one
    EXPECT_EQ(vocalRowsSince(sounds).size(), 1u);
    step(1.0);
    harness->tap(centre(clothes_->Small[0]));
    step(1.7);
    EXPECT_EQ(vocalRowsSince(sounds).size(), 2u);
}

// With no clothes on the list nothing carries tag 1000: every fitting piece is too small and the
// department never completes.
TEST_F(ClothesFitting, WithoutClothesOnTheListEveryFittingPieceIsTooSmall) {
    open(0, 4, 3);
    EXPECT_EQ(clothes_->Total_Item, 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(clothes_->Small[k]->getTag(), 900 + k);
    for (int k = 0; k < 3; ++k) {
        const size_t sounds = harness->sounds().size();
        harness->tap(centre(clothes_->Small[k]));
        step(3.2);
        const std::vector<int> rows = vocalRowsSince(sounds);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(rows[0] == 3 || rows[0] == 4) << rows[0];
        EXPECT_TRUE(clothes_->isTouchEnabled());
    }
    step(2.0);
    EXPECT_FALSE(popped());
}

// A tap on the listed piece while its hint pulses is dropped; the next tap on an oversized piece tries
// that oversized piece on, not the listed one.
TEST_F(ClothesFitting, TapDroppedDuringTheHintDoesNotLeaveThePieceSelected) {
    open(1);
    step(3.55); // the hint started at 3.5 s
    cw::Sprite* listed = clothes_->Small[0];
    ASSERT_GT(listed->getNumberOfRunningActions(), 0u);
    harness->tap(centre(listed));
    EXPECT_EQ(clothes_->Selected_Small, -1);
    step(0.8);
    harness->tap(centre(clothes_->Big[2]));
    step(0.25);
    EXPECT_EQ(reaction(), "Lose_T_Shirt");
    EXPECT_EQ(clothes_->Big[2]->getPosition(), kKinds[2].bodyTarget);
    EXPECT_EQ(listed->getPosition(), kKinds[0].fittingHome);
    step(4.0);
    EXPECT_FALSE(popped());
    EXPECT_EQ(Items_To_Get[8][1], 1);
}

// A touch begins with no selection. Here the oversized trousers' try-on is cut short by a tap on the
// fitting T-shirt (which sends every piece home); a later tap, or drag, starting on empty space must
// not try the trousers on or move them.
class ClothesStaleSelection : public ClothesFitting, public ::testing::WithParamInterface<bool> {};

TEST_P(ClothesStaleSelection, ATouchOnEmptySpaceTakesNoEarlierPiece) {
    const bool drag = GetParam();
    open(2); // shoes are listed
    step(0.6);
    cw::Sprite* trousers = clothes_->Big[0];
    harness->tap(centre(trousers));
    step(0.3);
    ASSERT_EQ(reaction(), "Lose_Pent");
    harness->tap(centre(clothes_->Small[2]));
    step(0.3);
    ASSERT_EQ(reaction(), "Look_T_Shirt_Happy");
    ASSERT_EQ(trousers->getPosition(), Vec2(593, 360)) << "sent home when the T-shirt was tried on";

    const Vec2 empty{450, 700};
    for (int k = 0; k < 3; ++k) {
        ASSERT_FALSE(clothes_->Small[k]->getBoundingBox().containsPoint(empty));
        ASSERT_FALSE(clothes_->Big[k]->getBoundingBox().containsPoint(empty));
    }
    if (drag) {
        harness->down(empty);
        harness->stepFrames(1);
        harness->move({460, 650});
        harness->stepFrames(1);
        EXPECT_EQ(trousers->getPosition(), Vec2(593, 360)) << "a drag from empty space moved the trousers";
        harness->up({460, 650});
        harness->stepFrames(1);
    } else {
        harness->tap(empty);
    }
    step(0.25);
    EXPECT_EQ(trousers->getPosition(), Vec2(593, 360));
    EXPECT_EQ(trousers->getOpacity(), 255);
    EXPECT_EQ(playedCount("Panda_Lose_Pent.mp3"), 1) << "the trousers were tried on again";
    EXPECT_EQ(reaction(), "Look_T_Shirt_Happy") << "the T-shirt's reaction goes on";
}

INSTANTIATE_TEST_SUITE_P(Touches, ClothesStaleSelection, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Drag" : "Tap");
                         });

// A touch takes only a piece at rest: not the oversized shoes while they lie hidden on the character
// during the reaction, nor while they move home afterwards.
TEST_F(ClothesFitting, APieceInItsTryOnCannotBeTakenUp) {
    open(2);
    step(0.6);
    cw::Sprite* shoes = clothes_->Big[1];
    harness->tap(centre(shoes));
    step(0.25);
    ASSERT_EQ(shoes->getPosition(), Vec2(325, 12));
    ASSERT_EQ(shoes->getOpacity(), 0);

    auto touchAndHold = [&](const char* when) {
        SCOPED_TRACE(when);
        const size_t sounds = harness->sounds().size();
        const uint8_t opacity = shoes->getOpacity();
        const Vec2 at = centre(shoes);
        harness->down(at);
        harness->stepFrames(1);
        EXPECT_EQ(clothes_->Selected_Big, -1);
        EXPECT_EQ(clothes_->Selected_Small, -1);
        EXPECT_EQ(shoes->getOpacity(), opacity) << "the touch changed the piece's mark";
        EXPECT_EQ(playedSince(sounds, "object tap.mp3"), 0);
        harness->move(at + Vec2(0, 120));
        harness->stepFrames(1);
        harness->up(at + Vec2(0, 120));
        harness->stepFrames(1);
        EXPECT_EQ(playedSince(sounds, "Panda_Lose_Shoes.mp3"), 0) << "tried on again";
    };
    touchAndHold("hidden on the character");
    EXPECT_EQ(shoes->getOpacity(), 0);
    EXPECT_EQ(reaction(), "Lose_Shoes");

    // The reaction ends: visible again and on its 0.2 s way home.
    for (int f = 0; f < 60 * 5 && shoes->getOpacity() != 255; ++f)
        harness->stepFrames(1);
    ASSERT_EQ(shoes->getOpacity(), 255);
    harness->stepFrames(2);
    ASSERT_NE(shoes->getPosition(), Vec2(870, 192));
    touchAndHold("on its way home");
    step(0.3);
    EXPECT_EQ(shoes->getPosition(), Vec2(870, 192));
    EXPECT_EQ(shoes->getOpacity(), 255);
    EXPECT_EQ(playedCount("Panda_Lose_Shoes.mp3"), 1);

    // At rest again, it can be taken and tried on.
    harness->tap(centre(shoes));
    step(0.25);
    EXPECT_EQ(shoes->getPosition(), Vec2(325, 12));
    EXPECT_EQ(playedCount("Panda_Lose_Shoes.mp3"), 2);
}

// Found within the first 3 s: the pending Enable_KeyBack must not switch the back key on during the
// reaction, so the visit still ends as got.
TEST_F(ClothesFitting, BackKeyStaysOffWhenTheRightPieceIsFoundEarly) {
    open(2);
    step(1.0);
    harness->tap(centre(clothes_->Small[1]));
    step(2.05); // past 3.0 s, before the reaction (0.2 s + 2.0 s) ends
    ASSERT_EQ(Items_To_Get[8][2], 2);
    EXPECT_FALSE(clothes_->isKeypadEnabled());
    harness->back();
    harness->stepFrames(2);
    EXPECT_FALSE(popped());
    step(3.0);
    EXPECT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 8);
    EXPECT_EQ(Items_To_Get[8][2], -1);
}

// The idle play queues three animations every 2.5 s that last about 4 s; the queue stays short.
TEST_F(ClothesFitting, IdleQueueStaysShortWhileTheChildWaits) {
    open(2);
    auto queued = [this] {
        int n = 0;
        cw::TrackEntry* e = clothes_->Panda->getCurrent(1);
        for (cw::TrackEntry* q = e ? e->next : nullptr; q; q = q->next)
            ++n;
        return n;
    };
    int most = 0;
    std::set<std::string> seen;
    for (int f = 0; f < 60 * 40; ++f) {
        harness->stepFrames(1);
        most = std::max(most, queued());
        seen.insert(reaction());
    }
    EXPECT_LE(most, 3);
    EXPECT_GE(seen.size(), 3u) << "the character idles through several animations";
}

TEST_F(ClothesFitting, PanelSoundsAndItemName) {
    open(3, 4, 4); // five entries: the panel pages
    auto at = [this](cw::Node* n) { return centre(n); };
    step(1.0);
    harness->tap(at(clothes_->Frame.Entries[0]));
    EXPECT_EQ(playedCount("tap.mp3"), 1);
    EXPECT_EQ(playedCount("TOP .mp3"), 1);
    step(0.5);
    harness->tap(at(clothes_->Frame.Entries[0]));
    EXPECT_EQ(playedCount("TOP .mp3"), 1) << "the item-name timer runs 2.5 s";
    EXPECT_EQ(playedCount("tap.mp3"), 2);
    const size_t sounds = harness->sounds().size();
    harness->tap(at(clothes_->Frame.Entries[1]));
    EXPECT_EQ(harness->sounds().size(), sounds) << "another department's entry says nothing";

    step(0.6);
    harness->tap(at(clothes_->Frame.DownButton));
    EXPECT_EQ(playedCount("object tap.mp3"), 1);
    EXPECT_EQ(clothes_->Frame.Scroll_Counter, 5);
    step(1.1);
    harness->tap(at(clothes_->Frame.UpButton));
    EXPECT_EQ(playedCount("tap.mp3"), 3);
    EXPECT_EQ(clothes_->Frame.Scroll_Counter, 3);
}

TEST_F(ClothesFitting, BackKeyLeavesEarlyWithTheRowUntouched) {
    open(1);
    step(2.0);
    harness->back();
    harness->stepFrames(2);
    EXPECT_FALSE(popped());
    step(1.1);
    harness->back();
    harness->stepFrames(2);
    EXPECT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 20);
    EXPECT_EQ(Items_To_Get[8][1], 1);
}

TEST_F(ClothesFitting, SelfPlayingModeFindsTheListedPiece) {
    for (int column = 1; column <= 3; ++column) {
        open(column, 30 + uint64_t(column));
        cwtest::PlayUntil(*harness, 30, [&] { return popped(); });
        EXPECT_TRUE(popped()) << "column " << column;
        EXPECT_EQ(isBackToLevel, 8);
        EXPECT_EQ(Items_To_Get[8][column], -1);
        TearDown();
        ResetGameGlobals();
    }
}
