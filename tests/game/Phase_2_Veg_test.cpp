// The fruit stand, headless: lists with one to three kinds, dragging pieces into the pick basket,
// rotten pieces into the dustbin, refusals, the panel and its vocals, and a visit after leaving early.

#include "GameGlobals.h"
#include "Phase_2_Veg.h"

#include "cw/cw.h"
#include "cw/testing/Harness.h"
#include "helpers/GameTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using cw::Vec2;

namespace {

// A piece's tag: fresh or rotten.
constexpr int kFresh = 101, kRotten = 201;
// Pick baskets and dustbins, up and down.
const cw::Vec2 kPickUp{386, 76}, kPickDown{386, -324}, kBinUp{807, 87}, kBinDown{807, -313};
// The six display-basket places.
const std::set<std::pair<float, float>> kBasketPlaces = {{440, 467}, {681, 467}, {916, 467},
                                                         {437, 281}, {681, 281}, {917, 281}};
// Pieces in the display basket of kind 1..15.
constexpr int kPiecesOfKind[16] = {0, 4, 4, 3, 3, 4, 4, 2, 4, 4, 4, 4, 4, 4, 4, 2};
// Where each piece of kind 1..15 sits in its basket (its centre), piece 0 first.
const std::vector<cw::Vec2> kPiecePoints[16] = {
    {},
    {{82, 104}, {53, 73}, {146, 89}, {107, 69}},
    {{87, 106}, {67, 84}, {108, 100}, {131, 87}},
    {{104, 100}, {57, 79}, {128, 73}},
    {{95, 109}, {61, 73}, {133, 70}},
    {{48, 79}, {82, 102}, {121, 96}, {153, 68}},
    {{35, 91}, {75, 82}, {109, 74}, {146, 68}},
    {{29, 110}, {101, 99}},
    {{49, 92}, {79, 66}, {128, 92}, {141, 66}},
    {{78, 99}, {59, 77}, {139, 89}, {107, 61}},
    {{78, 99}, {59, 77}, {139, 89}, {107, 61}},
    {{78, 99}, {59, 77}, {139, 89}, {107, 61}},
    {{70, 93}, {70, 60}, {137, 89}, {116, 57}},
    {{70, 95}, {42, 76}, {132, 93}, {101, 74}},
    {{79, 94}, {55, 68}, {136, 88}, {110, 57}},
    {{82, 106}, {113, 83}},
};
// Kinds with mirrored pieces: bananas 0 and 1, carrots 2 and 3.
bool mirrored(int kind, int j) {
    return (kind == 2 && j <= 1) || (kind == 5 && j >= 2);
}

const char* const kWrongVocals[] = {"NOT THAT 1.mp3", "OH NOT THAT 1 .mp3", "TRY ANOTHER 1.mp3",
                                    "THAT'S NOT RIGHT .mp3"};

class FruitStand : public cwtest::GameTest {
  protected:
    void TearDown() override {
        veg = nullptr;
        base.reset();
        harness = nullptr;
        GameTest::TearDown();
    }

    // Lists the given row-2 cells (value = column, or -1 for one got earlier) and opens the department
    // on top of a plain scene, as the hub does.
    void open(const std::vector<std::pair<int, int>>& cells, uint64_t seed = 7) {
        for (auto [column, value] : cells)
            Items_To_Get[2][column] = value;
        Total_Scroll_Item = int(cells.size()) + 1;
        Items_To_Get[1][3] = 3; // something of another department, as in a real day
        if (!harness) {
            cwtest::GameOptions options;
            options.seed = seed;
            harness = &StartHarness(options);
            base = cw::Scene::create();
            harness->run(base);
            harness->stepFrames(1);
        }
        harness->director().pushScene(Phase_2_Veg::scene());
        harness->stepFrames(1);
        veg = dynamic_cast<Phase_2_Veg*>(harness->findByClass("Phase_2_Veg"));
        ASSERT_NE(veg, nullptr);
    }

    void step(double seconds) { harness->stepSeconds(seconds); }

    // The rectangle a piece answers to, in world space: its unscaled picture with the anchor at the
    // middle of the bottom edge.
    static cw::Rect pieceRect(cw::Sprite* piece) {
        Vec2 q = piece->getParent()->convertToWorldSpace(piece->getPosition());
        cw::Size size = piece->getContentSize();
        return {q.x - size.width / 2, q.y, size.width, size.height};
    }

    // A point where a finger takes this piece: on it and on no piece searched before it (the baskets
    // are searched from 5 down to 0, their pieces from the last down to the first).
    Vec2 fingerOn(cw::Sprite* piece) const {
        cw::Rect own = pieceRect(piece);
        std::vector<cw::Rect> before;
        bool found = false;
        for (int b = 5; b >= 0 && !found; --b)
            for (int j = veg->piecesInBasket(b) - 1; j >= 0 && !found; --j) {
                if (veg->piece(b, j) == piece)
                    found = true;
                else
                    before.push_back(pieceRect(veg->piece(b, j)));
            }
        for (int gy = 1; gy < 8; ++gy)
            for (int gx = 1; gx < 8; ++gx) {
                Vec2 p{own.minX() + own.size.width * gx / 8, own.minY() + own.size.height * gy / 8};
                bool covered = false;
                for (auto& r : before)
                    covered = covered || r.containsPoint(p);
                if (!covered) return p;
            }
        ADD_FAILURE() << "a piece that no finger can take";
        return {own.midX(), own.midY()};
    }

    // An idle piece of basket b with the given tag, or null.
    cw::Sprite* idlePiece(int b, int tag) const {
        for (int j = 0; j < veg->piecesInBasket(b); ++j) {
            cw::Sprite* p = veg->piece(b, j);
            if (p->getTag() == tag && p->getNumberOfRunningActions() == 0) return p;
        }
        return nullptr;
    }

    // Drags a piece and lifts the finger at `to`.
    void dragAndLift(cw::Sprite* piece, Vec2 to = {520, 160}) {
        Vec2 from = fingerOn(piece);
        harness->down(from);
        harness->stepFrames(1);
        for (int k = 1; k <= 5; ++k) {
            harness->move(from + (to - from) * (float(k) / 5));
            harness->stepFrames(1);
        }
        harness->up(to);
        harness->stepFrames(1);
    }

    void waitForTouch() {
        for (int f = 0; f < 600 && !veg->isTouchEnabled(); ++f)
            harness->stepFrames(1);
        ASSERT_TRUE(veg->isTouchEnabled());
        step(0.35); // the taken piece has grown back
    }

    // An idle fresh piece of basket b; rotten pieces met on the way are thrown into the dustbin until
    // one grows back fresh. Null when the basket never offers one.
    cw::Sprite* readyFresh(int b) {
        for (int attempt = 0; attempt < 30; ++attempt) {
            if (cw::Sprite* p = idlePiece(b, kFresh)) return p;
            if (cw::Sprite* r = idlePiece(b, kRotten)) {
                dragAndLift(r);
                waitForTouch();
                continue;
            }
            step(0.1);
        }
        return nullptr;
    }

    // Delivers one fresh piece of basket b into its pick basket and waits until touch is back.
    bool deliverFresh(int b) {
        cw::Sprite* p = readyFresh(b);
        if (!p) return false;
        dragAndLift(p);
        waitForTouch();
        return true;
    }

    // The same for the delivery that completes the stand (touch does not come back).
    bool deliverLast(int b) {
        cw::Sprite* p = readyFresh(b);
        if (!p) return false;
        dragAndLift(p);
        return true;
    }

    Vec2 buttonPoint(int e) const {
        return veg->entryButton(e)->getParent()->convertToWorldSpace(veg->entryButton(e)->getPosition());
    }

    int playedCount(const std::string& file) const {
        int n = 0;
        for (auto& s : harness->sounds())
            if (s.file == file) ++n;
        return n;
    }
    bool anyPlayedSince(size_t from, const std::vector<std::string>& files) const {
        auto& all = harness->sounds();
        for (size_t i = from; i < all.size(); ++i)
            if (std::find(files.begin(), files.end(), all[i].file) != files.end()) return true;
        return false;
    }

    cw::testing::Harness* harness = nullptr;
    cw::RefPtr<cw::Scene> base;
    Phase_2_Veg* veg = nullptr;
};

std::string fresh(int kind) {
    return "Ph2_Fruits_" + std::to_string(kind) + "_1.png";
}

} // namespace

// Every kind, listed alone, fills basket 0 with its own number of pieces on its own points.
TEST_F(FruitStand, EveryKindsPiecesSitOnTheirPoints) {
    for (int kind = 1; kind <= 15; ++kind) {
        SCOPED_TRACE(kind);
        ResetGameGlobals();
        open({{kind, kind}});
        ASSERT_EQ(veg->Random_Fruits[0], kind);
        ASSERT_EQ(veg->piecesInBasket(0), kPiecesOfKind[kind]);
        for (int j = 0; j < kPiecesOfKind[kind]; ++j) {
            cw::Sprite* p = veg->piece(0, j);
            EXPECT_EQ(p->getPosition(),
                      kPiecePoints[kind][size_t(j)] - cw::Vec2(0, p->getContentSize().height / 2))
                << "piece " << j;
            EXPECT_EQ(p->getScaleX(), mirrored(kind, j) ? -1.0f : 1.0f) << "piece " << j;
        }
        veg = nullptr;
        base.reset();
        harness = nullptr;
        StopGame();
    }
}

TEST_F(FruitStand, OneKindTakesBasketZeroAndTheOthersShowFiveOtherKinds) {
    open({{7, 7}});
    EXPECT_EQ(veg->Total_Item, 1);
    EXPECT_EQ(veg->Random_Fruits[0], 7);
    std::set<int> kinds(veg->Random_Fruits.begin(), veg->Random_Fruits.end());
    EXPECT_EQ(kinds.size(), 6u);
    for (int b = 0; b < 6; ++b) {
        int kind = veg->Random_Fruits[b];
        EXPECT_GE(kind, 1);
        EXPECT_LE(kind, 15);
        EXPECT_EQ(veg->piecesInBasket(b), kPiecesOfKind[kind]) << "kind " << kind;
        for (int j = 0; j < veg->piecesInBasket(b); ++j) {
            cw::Sprite* p = veg->piece(b, j);
            EXPECT_EQ(p->getParent(), veg->displayBasketBack(b));
            EXPECT_EQ(p->getAnchorPoint(), cw::Vec2(0.5f, 0));
            EXPECT_EQ(p->getPosition(),
                      kPiecePoints[kind][size_t(j)] - cw::Vec2(0, p->getContentSize().height / 2))
                << "kind " << kind << " piece " << j;
            EXPECT_EQ(p->getScaleX(), mirrored(kind, j) ? -1.0f : 1.0f) << "kind " << kind << " piece " << j;
            EXPECT_EQ(veg->piece(b, j)->pictureName(), fresh(kind));
            EXPECT_EQ(veg->piece(b, j)->getTag(), kFresh);
        }
    }
    // The six baskets stand on six different places.
    std::set<std::pair<float, float>> places;
    for (int b = 0; b < 6; ++b)
        places.insert({veg->displayBasketBack(b)->getPositionX(), veg->displayBasketBack(b)->getPositionY()});
    EXPECT_EQ(places, kBasketPlaces);
    // Pick basket 0 waits up, the others down; the dustbins are down.
    EXPECT_EQ(veg->pickBasketBack(0)->getPosition(), kPickUp);
    EXPECT_EQ(veg->pickBasketBack(3)->getPosition(), kPickDown);
    EXPECT_EQ(veg->dustbin(0)->getPosition(), kBinDown);
}

TEST_F(FruitStand, EveryPieceOfEveryKindCanBeTaken) {
    // Five visits listing three kinds each put every kind on the stall.
    std::set<int> seen;
    for (int first : {1, 4, 7, 10, 13}) {
        if (veg) {
            veg = nullptr;
            base.reset();
            harness = nullptr;
            StopGame();
            ResetGameGlobals();
        }
        open({{first, first}, {first + 1, first + 1}, {first + 2, first + 2}}, uint64_t(first));
        for (int b = 0; b < 6; ++b) {
            seen.insert(veg->Random_Fruits[b]);
            // Listed baskets give one piece less than their entry asks for, so the visit goes on.
            int pieces = veg->piecesInBasket(b);
            int taken = b < veg->Total_Item ? std::min(pieces, veg->pieceCount(b) - 1) : pieces;
            for (int j = 0; j < pieces; ++j) {
                cw::Sprite* p = veg->piece(b, j);
                Vec2 finger = fingerOn(p); // fails when other pieces cover it entirely
                if (j >= taken) continue;
                harness->down(finger);
                harness->stepFrames(1);
                EXPECT_EQ(p->getScaleY(), 0.0f) << "kind " << veg->Random_Fruits[b] << " piece " << j;
                harness->up({520, 160});
                harness->stepFrames(1);
                veg->setTouchEnabled(true);
            }
        }
    }
    EXPECT_EQ(seen.size(), 15u);
}

TEST_F(FruitStand, ThirdUnwantedPieceIsShakenOutWithTheWrongIcon) {
    open({{7, 7}});
    step(7.0); // the entry vocal's busy time is over
    ASSERT_TRUE(deliverFresh(2));
    ASSERT_TRUE(deliverFresh(2));
    EXPECT_TRUE(veg->pickPiece(2, 0)->isVisible());
    EXPECT_TRUE(veg->pickPiece(2, 1)->isVisible());
    EXPECT_FALSE(veg->wrongIcon()->isVisible());

    size_t before = harness->sounds().size();
    cw::Sprite* p = readyFresh(2);
    ASSERT_NE(p, nullptr);
    dragAndLift(p);
    EXPECT_FALSE(veg->isTouchEnabled());
    bool wrongShown = false;
    bool rocked = false;
    for (int f = 0; f < 90; ++f) {
        harness->stepFrames(1);
        wrongShown = wrongShown || veg->wrongIcon()->isVisible();
        rocked = rocked || veg->pickBasketBack(2)->getRotation() != 0;
    }
    EXPECT_TRUE(wrongShown);
    EXPECT_TRUE(rocked);
    step(1.0);
    EXPECT_FALSE(veg->wrongIcon()->isVisible());
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(veg->pickPiece(2, k)->isVisible());
        EXPECT_EQ(veg->pickPiece(2, k)->getOpacity(), 255);
    }
    EXPECT_TRUE(anyPlayedSince(before, {std::begin(kWrongVocals), std::end(kWrongVocals)}));
    EXPECT_EQ(Items_To_Get[2][7], 7);
    EXPECT_TRUE(veg->isTouchEnabled());
}

// Lists of one, two and three kinds are completed by filling every entry; each entry writes its own
// cell as it completes and the last one takes the scene back to the hub as finished.
class FruitStandLists : public FruitStand, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(FruitStandLists, FillingEveryEntryCompletesTheStand) {
    std::vector<std::pair<int, int>> cells;
    for (int k : GetParam())
        cells.push_back({k, k});
    open(cells);
    ASSERT_EQ(veg->Total_Item, int(cells.size()));

    for (int e = 0; e < veg->Total_Item; ++e) {
        int kind = veg->entryValue(e);
        ASSERT_EQ(veg->Random_Fruits[e], kind);
        int count = veg->pieceCount(e);
        ASSERT_TRUE(count == 2 || count == 3);
        bool last = e + 1 == veg->Total_Item;
        for (int k = 0; k < count; ++k) {
            EXPECT_EQ(Items_To_Get[2][kind], kind) << "written before the entry was full";
            if (last && k + 1 == count) {
                ASSERT_TRUE(deliverLast(e));
                break;
            }
            ASSERT_TRUE(deliverFresh(e));
            EXPECT_TRUE(veg->tick(e, k)->isVisible());
            if (count == 2) {
                EXPECT_FALSE(veg->pickPiece(e, 2)->isVisible());
            }
        }
        EXPECT_EQ(Items_To_Get[2][kind], -1);
        EXPECT_EQ(veg->pieceCount(e), -1);
        if (!last) {
            for (int k = 0; k < count; ++k)
                EXPECT_EQ(veg->thumbnail(e, k)->getColor(), (cw::Color3B{100, 100, 100}));
        }
    }
    EXPECT_FALSE(veg->isTouchEnabled());
    // The last delivery: completion pops the stand after 1.0 s with isBackToLevel 2.
    step(1.2);
    EXPECT_EQ(isBackToLevel, 2);
    EXPECT_EQ(harness->runningScene(), base.get());
    for (int k : GetParam())
        EXPECT_EQ(Items_To_Get[2][k], -1);
    EXPECT_EQ(Items_To_Get[1][3], 3);
    // Every picture and sound of the visit is in the art pack.
    EXPECT_TRUE(harness->director().textures().missing().empty())
        << harness->director().textures().missing().front();
    EXPECT_TRUE(harness->director().audio().missing().empty())
        << harness->director().audio().missing().front();
}

INSTANTIATE_TEST_SUITE_P(Kinds, FruitStandLists,
                         ::testing::Values(std::vector<int>{9}, std::vector<int>{2, 15},
                                           std::vector<int>{1, 7, 13}));

TEST_F(FruitStand, CompleteEntryTakesPiecesAgainAndRejectsThemWithoutTheWrongIcon) {
    open({{5, 5}, {11, 11}});
    int count = veg->pieceCount(0);
    for (int k = 0; k < count; ++k)
        ASSERT_TRUE(deliverFresh(0));
    ASSERT_EQ(veg->pieceCount(0), -1);
    ASSERT_EQ(Items_To_Get[2][5], -1);

    ASSERT_TRUE(deliverFresh(0));
    ASSERT_TRUE(deliverFresh(0));
    cw::Sprite* p = readyFresh(0);
    ASSERT_NE(p, nullptr);
    dragAndLift(p);
    bool wrongShown = false, rocked = false;
    for (int f = 0; f < 120; ++f) {
        harness->stepFrames(1);
        wrongShown = wrongShown || veg->wrongIcon()->isVisible();
        rocked = rocked || veg->pickBasketBack(0)->getRotation() != 0;
    }
    EXPECT_TRUE(rocked);
    EXPECT_FALSE(wrongShown);
    EXPECT_EQ(Items_To_Get[2][11], 11);
}

TEST_F(FruitStand, RottenPieceGoesToTheDustbinAndIsNotJudged) {
    open({{6, 6}, {10, 10}});
    step(7.0);
    // Keep taking pieces from an unlisted basket until one grows back rotten.
    cw::Sprite* rotten = nullptr;
    for (int round = 0; round < 60 && !rotten; ++round) {
        for (int b = 2; b < 6 && !rotten; ++b)
            for (int j = 0; j < veg->piecesInBasket(b) && !rotten; ++j)
                if (veg->piece(b, j)->getTag() == kRotten) rotten = veg->piece(b, j);
        if (!rotten) {
            ASSERT_TRUE(deliverFresh(3));
        }
    }
    ASSERT_NE(rotten, nullptr);
    step(0.6);
    EXPECT_EQ(veg->dustbin(1)->getPosition(), kBinUp);
    step(1.6); // any refusal of the pick basket has finished

    // What a judged piece would change.
    auto snapshot = [this] {
        std::vector<int> s;
        for (int b = 0; b < 6; ++b)
            for (int k = 0; k < 3; ++k) {
                s.push_back(veg->pickPiece(b, k)->isVisible());
                s.push_back(veg->pickPiece(b, k)->getOpacity());
            }
        for (int e = 0; e < 2; ++e)
            s.push_back(veg->pieceCount(e));
        s.push_back(Items_To_Get[2][6]);
        s.push_back(Items_To_Get[2][10]);
        return s;
    };
    auto before = snapshot();
    size_t soundsBefore = harness->sounds().size();
    dragAndLift(rotten, {300, 300});
    EXPECT_TRUE(veg->isTouchEnabled()) << "a rotten piece does not pause touch";
    float binScale = 1;
    for (int f = 0; f < 40; ++f) {
        harness->stepFrames(1);
        binScale = std::max(binScale, veg->dustbin(0)->getScale());
    }
    EXPECT_GT(binScale, 1.05f);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(anyPlayedSince(soundsBefore, {"AWW IT'S ROTTEN.mp3", "AWW NOT THIS 1.mp3"}));
}

TEST_F(FruitStand, FirstPickFromBasketZeroLeavesItsPickBasketUpWithoutMoving) {
    open({{8, 8}});
    cw::Sprite* p = idlePiece(0, kFresh);
    ASSERT_NE(p, nullptr);
    harness->down(fingerOn(p));
    harness->stepFrames(1);
    ASSERT_TRUE(veg->isDragging());
    EXPECT_EQ(veg->pickBasketBack(0)->getPosition(), kPickUp);
    EXPECT_EQ(veg->pickBasketBack(0)->getNumberOfRunningActions(), 0u);
    harness->up(fingerOn(p));
    harness->stepFrames(1);
    waitForTouch();

    // A pick from another basket swaps the pick baskets.
    cw::Sprite* q = idlePiece(4, kFresh);
    ASSERT_NE(q, nullptr);
    dragAndLift(q);
    step(0.5);
    EXPECT_EQ(veg->currentPickBasket(), 4);
    EXPECT_EQ(veg->pickBasketBack(0)->getPosition(), kPickDown);
    EXPECT_EQ(veg->pickBasketBack(4)->getPosition(), kPickUp);
}

TEST_F(FruitStand, LiftingOverThePanelDeliversThePieceAndIsNoPanelTap) {
    open({{12, 12}});
    step(7.0);
    cw::Sprite* p = idlePiece(0, kFresh);
    ASSERT_NE(p, nullptr);
    size_t before = harness->sounds().size();
    dragAndLift(p, buttonPoint(0));
    EXPECT_EQ(veg->pickPiece(0, 0)->getOpacity(), 254);
    step(0.5);
    EXPECT_TRUE(veg->pickPiece(0, 0)->isVisible());
    EXPECT_FALSE(anyPlayedSince(before, {"POTATOS.mp3"}));
}

TEST_F(FruitStand, PieceGrowingBackCannotBeTaken) {
    open({{3, 3}});
    cw::Sprite* p = idlePiece(1, kFresh);
    ASSERT_NE(p, nullptr);
    dragAndLift(p);
    // Touch is off for 0.4 s after a delivery; switch it on by hand to try the piece at once.
    veg->setTouchEnabled(true);
    ASSERT_GT(p->getNumberOfRunningActions(), 0u);
    harness->down(fingerOn(p));
    harness->stepFrames(1);
    EXPECT_FALSE(veg->isDragging());
    harness->up(fingerOn(p));
    harness->stepFrames(1);
}

TEST_F(FruitStand, SecondFingerDuringADragIsIgnored) {
    open({{14, 14}});
    cw::Sprite* a = idlePiece(0, kFresh);
    cw::Sprite* b = idlePiece(3, kFresh);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    harness->down(fingerOn(a));
    harness->stepFrames(1);
    ASSERT_TRUE(veg->isDragging());
    cw::Sprite* firstCopy = veg->dragCopy();

    // A second finger on another piece, delivered straight to the layer as the engine would for a
    // second touch.
    cw::Touch second;
    second.id = 2;
    second.location = second.startLocation = second.previousLocation = fingerOn(b);
    EXPECT_FALSE(veg->onTouchBegan(second));
    EXPECT_EQ(veg->dragCopy(), firstCopy);
    EXPECT_EQ(b->getScaleY(), 1.0f);
    EXPECT_EQ(veg->currentPickBasket(), 0);

    harness->up({500, 200});
    harness->stepFrames(1);
    step(0.6);
    auto copies = harness->findAll([](cw::Node* n) {
        auto* s = dynamic_cast<cw::Sprite*>(n);
        return s && n->getParent() && n->getParent()->className() == "Phase_2_Veg" &&
               (n->getLocalZOrder() == 20 || n->getLocalZOrder() == 6) && n->isVisible() &&
               s->pictureName().rfind("Ph2_Fruits_", 0) == 0;
    });
    EXPECT_TRUE(copies.empty()) << "a drag copy was left on screen";
}

TEST_F(FruitStand, HintNeverHangsWhenNoEntryIsOpen) {
    // The hint draws an entry until it finds an open one; should it ever draw with none open, the limit
    // stops the test at once instead of letting it spin until the runner's timeout.
    cw::RandomDrawLimit limit(100000, "the fruit stand's hint with no open entry");
    // A visit with nothing open: the hint has nothing to point at and must return.
    open({});
    step(9.0);
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(veg->piece(b, 0)->getScaleY(), 1.0f);

    // And with every entry complete.
    ResetGameGlobals();
    open({{9, 9}});
    int count = veg->pieceCount(0);
    for (int k = 0; k < count - 1; ++k)
        ASSERT_TRUE(deliverFresh(0));
    ASSERT_TRUE(deliverLast(0));
    ASSERT_EQ(veg->pieceCount(0), -1);
    veg->piece(0, 0)->stopAllActions(); // it may be the piece just taken, still growing back
    veg->show_Indication();
    EXPECT_EQ(veg->piece(0, 0)->getNumberOfRunningActions(), 0u);
}

TEST_F(FruitStand, HintPulsesPieceZeroOfAnOpenEntry) {
    open({{1, 1}});
    bool pulsed = false;
    for (int f = 0; f < 60 * 5 && !pulsed; ++f) {
        harness->stepFrames(1);
        pulsed = veg->piece(0, 0)->getScaleY() > 1.05f;
    }
    EXPECT_TRUE(pulsed);
}

// Every kind is named by its own vocal when its entry is tapped; broccoli by the broccoli vocal.
struct KindName {
    int kind;
    const char* file;
};
class FruitStandNames : public FruitStand, public ::testing::WithParamInterface<KindName> {};

TEST_P(FruitStandNames, TappingTheEntrySaysTheKind) {
    open({{GetParam().kind, GetParam().kind}});
    step(7.0);
    size_t before = harness->sounds().size();
    harness->tap(buttonPoint(0));
    ASSERT_GT(harness->sounds().size(), before);
    EXPECT_EQ(harness->sounds().back().file, GetParam().file);
    EXPECT_TRUE(veg->isVocalBusy());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FruitStandNames,
                         ::testing::Values(KindName{1, "APPLES.mp3"}, KindName{2, "BANANAS.mp3"},
                                           KindName{3, "BRINGLE .mp3"}, KindName{4, "BROCCOLI .mp3"},
                                           KindName{5, "CARROTS.mp3"}, KindName{6, "CORN S.mp3"},
                                           KindName{7, "GRAPES.mp3"}, KindName{8, "MUSHROOMS.mp3"},
                                           KindName{9, "ORANGES.mp3"}, KindName{10, "PEACHES.mp3"},
                                           KindName{11, "GUAVAS.mp3"}, KindName{12, "POTATOS.mp3"},
                                           KindName{13, "STRAWBERRYS.mp3"}, KindName{14, "TOMATOES .mp3"},
                                           KindName{15, "WATERMELONS.mp3"}));

TEST_F(FruitStand, TappingAnEmptyEntryStopsTheVocalAndBlocksVocalsForABit) {
    open({{13, 13}});
    step(0.6);
    EXPECT_EQ(playedCount("THEY WANT SOME FRUITS.mp3"), 1);
    step(6.5);
    harness->tap(buttonPoint(0)); // says the kind
    ASSERT_EQ(harness->sounds().back().file, "STRAWBERRYS.mp3");
    // Let the busy time end while the name is still playing.
    veg->Reset_Vocal();
    ASSERT_TRUE(harness->director().audio().isEffectPlaying(veg->Frame.VocalId));
    int nameId = veg->Frame.VocalId;

    size_t before = harness->sounds().size();
    harness->tap(buttonPoint(2));
    EXPECT_EQ(harness->sounds().size(), before) << "an empty entry says nothing";
    EXPECT_FALSE(harness->director().audio().isEffectPlaying(nameId));
    EXPECT_TRUE(veg->isVocalBusy());
    step(1.6);
    EXPECT_FALSE(veg->isVocalBusy());
}

TEST_F(FruitStand, ReturnVisitAfterLeavingHalfDone) {
    open({{4, 4}, {9, 9}});
    int count = veg->pieceCount(0);
    for (int k = 0; k < count; ++k)
        ASSERT_TRUE(deliverFresh(0));
    ASSERT_EQ(Items_To_Get[2][4], -1);
    step(3.0);
    harness->back();
    harness->stepFrames(2);
    EXPECT_EQ(isBackToLevel, 20);
    EXPECT_EQ(harness->runningScene(), base.get());
    EXPECT_EQ(Items_To_Get[2][4], -1);
    EXPECT_EQ(Items_To_Get[2][9], 9);

    // Back again: the got kind still gives an entry, with value -1 and a basket of some other kind.
    isBackToLevel = -1;
    open({});
    ASSERT_EQ(veg->Total_Item, 2);
    EXPECT_EQ(veg->entryValue(0), -1);
    EXPECT_EQ(veg->entryValue(1), 9);
    EXPECT_EQ(veg->Random_Fruits[1], 9);
    EXPECT_NE(veg->Random_Fruits[0], 9);
    std::set<int> kinds(veg->Random_Fruits.begin(), veg->Random_Fruits.end());
    EXPECT_EQ(kinds.size(), 6u);

    // Refilling the got entry completes it again and changes nothing in the list.
    count = veg->pieceCount(0);
    for (int k = 0; k < count; ++k)
        ASSERT_TRUE(deliverFresh(0));
    EXPECT_EQ(veg->pieceCount(0), -1);
    EXPECT_EQ(Items_To_Get[2][4], -1);
    EXPECT_EQ(Items_To_Get[2][9], 9);

    count = veg->pieceCount(1);
    for (int k = 0; k < count - 1; ++k)
        ASSERT_TRUE(deliverFresh(1));
    ASSERT_TRUE(deliverLast(1));
    step(1.2);
    EXPECT_EQ(isBackToLevel, 2);
    EXPECT_EQ(Items_To_Get[2][9], -1);
}

// Back after leaving early, with the got kind's entry left unfilled: once the last open cell is got
// the stand completes and returns as done, although that entry still shows (the back key is off by
// then, so waiting for it would leave the day stuck).
TEST_F(FruitStand, ReturnVisitCompletesWhenTheRowHasNoOpenCellLeft) {
    for (const std::vector<std::pair<int, int>>& cells :
         {std::vector<std::pair<int, int>>{{4, -1}, {9, 9}}, {{2, -1}, {6, -1}, {11, 11}}}) {
        veg = nullptr;
        base.reset();
        harness = nullptr;
        StopGame();
        ResetGameGlobals();
        open(cells);
        const int open = int(cells.size()) - 1; // the last entry is the one still listed
        ASSERT_EQ(veg->entryValue(open), cells.back().second);
        const int count = veg->pieceCount(open);
        for (int k = 0; k < count - 1; ++k)
            ASSERT_TRUE(deliverFresh(open));
        ASSERT_TRUE(deliverLast(open));
        EXPECT_NE(veg->pieceCount(0), -1) << "the got kind's entry was not filled";
        step(1.2);
        EXPECT_EQ(isBackToLevel, 2);
        EXPECT_EQ(harness->runningScene(), base.get());
        for (auto [column, value] : cells)
            EXPECT_EQ(Items_To_Get[2][column], -1) << column;
    }
}

// A got entry's basket is filled like the unlisted ones; over many draws no kind shows twice.
TEST_F(FruitStand, ReturnVisitNeverShowsAKindInTwoBaskets) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        veg = nullptr;
        base.reset();
        harness = nullptr;
        StopGame();
        ResetGameGlobals();
        open({{2, -1}, {6, 6}, {11, -1}}, seed);
        std::set<int> kinds(veg->Random_Fruits.begin(), veg->Random_Fruits.end());
        EXPECT_EQ(kinds.size(), 6u) << "seed " << seed;
        EXPECT_EQ(veg->Random_Fruits[1], 6);
        for (int k : veg->Random_Fruits) {
            EXPECT_GE(k, 1);
            EXPECT_LE(k, 15);
        }
    }
}

TEST_F(FruitStand, RowWithMoreKindsThanThePanelHoldsShowsTheFirstThree) {
    // The list never gives the stand more than three kinds; a longer row must still build and play.
    open({{1, 1}, {5, 5}, {9, 9}, {12, 12}});
    EXPECT_EQ(veg->Total_Item, 3);
    EXPECT_EQ(veg->entryValue(2), 9);
    std::set<int> kinds(veg->Random_Fruits.begin(), veg->Random_Fruits.end());
    EXPECT_EQ(kinds.size(), 6u);
    EXPECT_EQ(kinds.count(12), 0u);
    ASSERT_TRUE(deliverFresh(2));
    EXPECT_EQ(veg->pickPiece(2, 0)->getOpacity(), 254);
}
