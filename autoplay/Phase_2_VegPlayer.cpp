// The fruit stand: read the wanted kinds off the big left panel (thumbnails "Level_2_thumbs_<kind>.png"
// whose ticks are not shown yet), drag a fresh piece of such a kind ("Ph2_Fruits_<kind>_1.png") out of
// its display basket into the pick basket at the bottom, and throw a rotten piece of a wanted kind
// ("Ph2_Fruits_<kind>_2.png") into the dustbin when no fresh one can be taken.
#include "ScenePlayer.h"

#include "cw/base/Log.h"

#include <cstdio>
#include <set>
#include <string>

namespace autoplay {
namespace {

constexpr double kPatience = 90;
// Where the pick basket and the dustbin stand when they are up.
constexpr cw::Vec2 kPickBasket{386, 110};
constexpr cw::Vec2 kDustbin{807, 110};

class Phase_2_VegPlayer : public ScenePlayer {
  public:
    void think(cw::Node* layer, Gestures& g, PlayContext& ctx) override {
        if (waitUntilAge(g, ctx, 1.0)) return;
        std::set<int> wanted;
        int open = 0;
        for (cw::Node* thumb : findNodes(layer, [](cw::Node* n) { return isShown(n); })) {
            int kind = 0;
            if (std::sscanf(pictureOf(thumb).c_str(), "Level_2_thumbs_%d.png", &kind) != 1 || kind < 1)
                continue;
            cw::Node* tick = childWithPicture(thumb, "Common_SidePanel_Right.png");
            if (tick && isShown(tick)) continue;
            wanted.insert(kind);
            ++open;
        }
        if (open != lastOpen_) {
            lastOpen_ = open;
            progressAt_ = ctx.now;
        }
        if (wanted.empty()) {
            if (!sawWanted_ && ctx.sceneAge > 3.5) g.back();
            g.wait(0.5f);
            return;
        }
        sawWanted_ = true;
        if (ctx.now - progressAt_ > kPatience) {
            cw::log("Autoplay: the fruit stand shows no progress; leaving the day");
            ctx.abandonDay = true;
            g.back();
            g.wait(1.0f);
            return;
        }

        cw::Node* fresh = nullptr;
        cw::Node* rotten = nullptr;
        for (int kind : wanted) {
            char freshName[40], rottenName[40];
            std::snprintf(freshName, sizeof freshName, "Ph2_Fruits_%d_1.png", kind);
            std::snprintf(rottenName, sizeof rottenName, "Ph2_Fruits_%d_2.png", kind);
            for (cw::Node* n : findByPicture(layer, freshName))
                if (!fresh && takeable(n)) fresh = n;
            for (cw::Node* n : findByPicture(layer, rottenName))
                if (!rotten && takeable(n)) rotten = n;
        }
        if (fresh) {
            g.drag(worldCenter(fresh), kPickBasket, 0.4f);
            g.wait(0.7f);
        } else if (rotten) {
            g.drag(worldCenter(rotten), kDustbin, 0.4f);
            g.wait(0.4f);
        } else {
            // Pieces pulse or grow back: wait until one can be taken.
            g.wait(0.3f);
        }
    }

  private:
    // A piece in a display basket that can be picked up: on screen, full height, not pulsing or
    // growing back. Drag copies live on the department layer itself, not in a basket.
    static bool takeable(cw::Node* piece) {
        return piece->getParent() && pictureOf(piece->getParent()) == "Ph2_basket_1_1.png" &&
               isShown(piece) && !isMoving(piece);
    }

    int lastOpen_ = -1;
    bool sawWanted_ = false;
    double progressAt_ = 0;
};

const bool registered =
    registerScenePlayer("Phase_2_Veg", [] { return std::unique_ptr<ScenePlayer>(new Phase_2_VegPlayer); });

} // namespace
} // namespace autoplay
