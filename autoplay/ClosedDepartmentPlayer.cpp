// Any scene without a player of its own, in practice a department this build does not have (the hub
// then shows an empty stand-in): note the department as closed, give up the day and leave by the back
// key, so that the hub's player goes home and a new day is drawn.
#include "ScenePlayer.h"

#include "cw/base/Log.h"

#include <array>

namespace autoplay {
namespace {

int departmentOfClass(const std::string& className) {
    static const std::array<const char*, 10> names = {"Phase_1",      "Phase_2_Veg", "Phase_3",     "Phase_4",
                                                      "Phase_5",      "Toy_View",    "Burger_View", "Phase_8",
                                                      "AquariumView", "Phase_10"};
    for (size_t i = 0; i < names.size(); ++i)
        if (className == names[i]) return int(i) + 1;
    return 0;
}

class ClosedDepartmentPlayer : public ScenePlayer {
  public:
    explicit ClosedDepartmentPlayer(std::string className) : className_(std::move(className)) {}

    void think(cw::Node* /*layer*/, Gestures& g, PlayContext& ctx) override {
        // A department's back key comes on 3.0 s after it is built; the stand-in's at once.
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
