// Any scene without a player of its own (a new department before its player is written): note the
// department as closed, give up the day and leave by the back key, so that the hub's player goes home
// and a new day is drawn.
#include "ScenePlayer.h"

#include "DepartmentScenes.h"

#include "cw/base/Log.h"

namespace autoplay {
namespace {

int departmentOfClass(const std::string& className) {
    for (int d = 1; d <= 10; ++d)
        if (className == DepartmentClassName(d)) return d;
    return 0;
}

class ClosedDepartmentPlayer : public ScenePlayer {
  public:
    explicit ClosedDepartmentPlayer(std::string className) : className_(std::move(className)) {}

    void think(cw::Node* /*layer*/, Gestures& g, PlayContext& ctx) override {
        // A department's back key comes on 3.0 s after it is built.
        if (waitUntilAge(g, ctx, 3.2)) return;
        if (!noted_) {
            noted_ = true;
            if (int d = departmentOfClass(className_)) ctx.closedDepartments.insert(d);
            cw::logf("Autoplay: no way to play %s; leaving the day", className_.c_str());
        }
        ctx.abandonDay = true;
        g.back();
        g.wait(1.0f);
    }

  private:
    std::string className_;
    bool noted_ = false;
};

const bool registered = registerFallbackPlayer([](const std::string& className) {
    return std::unique_ptr<ScenePlayer>(new ClosedDepartmentPlayer(className));
});

} // namespace
} // namespace autoplay
