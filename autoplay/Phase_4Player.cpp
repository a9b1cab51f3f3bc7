// The cake counter: read the listed cake off the side panel ("Level_4_thumb_<cake>.png"), then, each
// time the right panel has slid in and stands still, tap the choice that belongs to that cake for the
// cake, its base and its toppings ("Ph3_Panel<stage>_tem<cake - 1>.png": the four choices of a stage
// are drawn in the order of the four cakes) and any wrapper and ribbon.
#include "ScenePlayer.h"

#include "cw/base/Log.h"

#include <cstdio>
#include <random>
#include <string>

namespace autoplay {
namespace {

constexpr double kPatience = 90;

class Phase_4Player : public ScenePlayer {
  public:
    void think(cw::Node* layer, Gestures& g, PlayContext& ctx) override {
        if (waitUntilAge(g, ctx, 1.0)) return;
        int cake = 0;
        for (cw::Node* thumb : findNodes(layer, [](cw::Node* n) { return isShown(n); })) {
            int c = 0;
            if (std::sscanf(pictureOf(thumb).c_str(), "Level_4_thumb_%d.png", &c) == 1 && c >= 1 && c <= 4)
                cake = c;
        }
        if (cake == 0) {
            if (ctx.sceneAge > 3.5) g.back();
            g.wait(0.5f);
            return;
        }

        // The choices on the right panel, once it is in and still.
        cw::Node* choice[4] = {};
        int stage = -1;
        for (cw::Node* n : findNodes(layer, [](cw::Node* n) { return isShown(n); })) {
            int s = 0, item = 0;
            if (std::sscanf(pictureOf(n).c_str(), "Ph3_Panel%d_tem%d.png", &s, &item) != 2) continue;
            if (item < 0 || item > 3 || n->getParent() == layer) continue; // the wrapped cake on the counter
            cw::Node* panel = n->getParent();
            if (isMoving(panel) || isMoving(n) || worldCenter(n).x > 1024) continue;
            choice[item] = n;
            stage = s;
        }
        if (stage != lastStage_) {
            lastStage_ = stage;
            progressAt_ = ctx.now;
        }
        if (ctx.now - progressAt_ > kPatience) {
            cw::log("Autoplay: the cake counter shows no progress; leaving the day");
            ctx.abandonDay = true;
            g.back();
            g.wait(1.0f);
            return;
        }
        if (stage < 0) {
            g.wait(0.3f);
            return;
        }
        int pick = stage <= 2 ? cake - 1 : int(rng_() % 4);
        if (!choice[pick]) {
            g.wait(0.3f);
            return;
        }
        g.tap(worldCenter(choice[pick]));
        g.wait(2.0f);
    }

  private:
    std::minstd_rand rng_{4};
    int lastStage_ = -2;
    double progressAt_ = 0;
};

const bool registered =
    registerScenePlayer("Phase_4", [] { return std::unique_ptr<ScenePlayer>(new Phase_4Player); });

} // namespace
} // namespace autoplay
