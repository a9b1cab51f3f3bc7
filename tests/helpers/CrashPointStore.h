#pragma once
// A store for kill-point tests: it keeps, after every durable write, a copy of what a real store file
// would then hold. Entry k of `writes` is the save that a kill right after the k-th write (counting
// from 1) leaves behind; `start` is the save a kill before the first write leaves.

#include "cw/store/KeyValueStore.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cwtest {

using SavedValues = std::map<std::string, cw::StoreValue>;

struct CrashPoints {
    SavedValues start;
    std::vector<SavedValues> writes;
};

class CrashPointStore final : public cw::KeyValueStore {
  public:
    // Starts from `saved` (the save of an earlier run); records into `points`, which must outlive it.
    CrashPointStore(const SavedValues& saved, CrashPoints& points) : points_(points) {
        values_ = saved;
        durable_ = saved;
        points_.start = saved;
        points_.writes.clear();
    }

  protected:
    void writePending() override {
        for (auto& [key, value] : dirty_)
            durable_[key] = value;
        dirty_.clear();
        points_.writes.push_back(durable_);
    }

  private:
    CrashPoints& points_;
    SavedValues durable_;
};

// For GameOptions::makeStore.
inline std::function<std::unique_ptr<cw::KeyValueStore>()> RecordCrashPoints(const SavedValues& saved,
                                                                             CrashPoints& points) {
    return [saved, &points] { return std::make_unique<CrashPointStore>(saved, points); };
}

} // namespace cwtest
