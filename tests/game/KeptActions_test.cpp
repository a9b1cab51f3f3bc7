// Kept delayed actions: a free copy is handed out again with its new delay, a busy one never, and a copy
// that asks for the next one from its own callback cycles between two copies.
#include "helpers/CoreFixtures.h"

#include "KeptActions.h"

#include "cw/actions/InstantActions.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class KeptActions : public cwtest::SceneTest {};

TEST_F(KeptActions, AFreeCopyComesBackWithItsNewDelayAndABusyOneNever) {
    int calls = 0;
    KeptDelayedAction kept([&] { return cw::CallFunc::create([&] { ++calls; }); });
    ASSERT_EQ(kept.copies(), 2);
    cw::Node* first = addNode();
    cw::Node* second = addNode();
    cw::RefPtr<cw::Sequence> a = kept.get(0.5f);
    first->runAction(a);
    cw::RefPtr<cw::Sequence> b = kept.get(0.25f);
    EXPECT_NE(a.get(), b.get());
    second->runAction(b);
    // Both busy: a third copy, kept from now on.
    cw::RefPtr<cw::Sequence> c = kept.get(1.0f);
    EXPECT_NE(c.get(), a.get());
    EXPECT_NE(c.get(), b.get());
    EXPECT_EQ(kept.copies(), 3);
    c.reset();

    h.stepFrames(15); // 0.25 s: the shorter wait has ended
    EXPECT_EQ(calls, 1);
    h.stepFrames(15); // 0.5 s
    EXPECT_EQ(calls, 2);
    h.stepFrames(1);
    a.reset();
    b.reset();
    cw::RefPtr<cw::Sequence> again = kept.get(0.1f);
    EXPECT_EQ(kept.copies(), 3);
    EXPECT_FLOAT_EQ(again->getDuration(), 0.1f);
}

TEST_F(KeptActions, ACopyThatAsksForTheNextFromItsCallbackCyclesBetweenTwo) {
    cw::Node* n = addNode();
    int calls = 0;
    std::unique_ptr<KeptDelayedAction> kept;
    kept = std::make_unique<KeptDelayedAction>([&] {
        return cw::CallFunc::create([&] {
            ++calls;
            n->runAction(kept->get(0.25f));
        });
    });
    n->runAction(kept->get(0.25f));
    h.stepFrames(15 * 10 + 1); // ten waits of 0.25 s
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(kept->copies(), 2);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

} // namespace
