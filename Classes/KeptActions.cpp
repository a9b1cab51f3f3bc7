/*
 * Keeps a pool of ready-built sequences that wait and then act, lends out one that is free, and
 * adds one when all are busy. The delay is filled in at lending time.
 */
#include "KeptActions.h"

KeptDelayedAction::KeptDelayedAction(MakeThen makeThen, int prepared) : makeThen_(std::move(makeThen)) {
    copies_.reserve(size_t(prepared > 0 ? prepared : 0));
    for (int i = 0; i < prepared; ++i)
        copies_.push_back(build());
}

KeptDelayedAction::Copy KeptDelayedAction::build() const {
    Copy c;
    c.wait = cw::DelayTime::create(0);
    c.sequence = cw::Sequence::create(c.wait, makeThen_());
    return c;
}

cw::RefPtr<cw::Sequence> KeptDelayedAction::get(float delay) {
    Copy* free = nullptr;
    for (Copy& c : copies_) {
        if (c.sequence->isReusable()) {
            free = &c;
            break;
        }
    }
    if (!free) {
        copies_.push_back(build());
        free = &copies_.back();
    }
    free->wait->setDelay(delay);
    // The sequence was built around a wait of 0, so it has to take up the new delay before it
    // runs.
    free->sequence->retime();
    return free->sequence;
}
