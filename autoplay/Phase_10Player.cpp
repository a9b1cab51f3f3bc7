// The makeup table: read the listed item off the side panel's thumbnail ("Level_10_thumb_<n>.png",
// tool n - 1), tap that tool on the right panel, wait for its colour swatches to come out, then carry a
// swatch's item onto the cat.
#include "ScenePlayer.h"

#include <cstdio>
#include <string>

namespace autoplay {
namespace {

class Phase_10Player : public ScenePlayer {
  public:
    void think(cw::Node* layer, Gestures& g, PlayContext& ctx) override {
        if (waitUntilAge(g, ctx, 1.5)) return;
        int tool = -1;
        for (cw::Node* thumb : findNodes(layer, [](cw::Node* n) {
                 return pictureOf(n).rfind("Level_10_thumb_", 0) == 0 && isShown(n);
             })) {
            int column = 0;
            if (std::sscanf(pictureOf(thumb).c_str(), "Level_10_thumb_%d.png", &column) == 1)
                tool = column - 1;
        }
        if (tool < 0 || tool > 3 || ctx.sceneAge > 60) {
            // Nothing to make up here (or it never worked out): back to the hub once the key works.
            if (ctx.sceneAge > 3.5) g.back();
            g.wait(1.0f);
            return;
        }
        // The tick on the panel entry: done, the table pops by itself.
        if (!findByPicture(layer, "Common_SidePanel_Right.png").empty() &&
            isShown(findByPicture(layer, "Common_SidePanel_Right.png").front())) {
            g.wait(0.5f);
            return;
        }
        char picture[64];
        std::snprintf(picture, sizeof picture,
                      tool == 3 ? "P10_Necklace_Thumb%d.png" : "P10_Common_Thumb%d.png", colour_);
        cw::Node* swatch = nullptr;
        for (cw::Node* n : findByPicture(layer, picture))
            if (isShown(n) && n->getScaleX() >= 0.99f) swatch = n;
        if (swatch) {
            // Carry the item onto the cat and let it go there.
            g.drag(worldCenter(swatch), {460, 330}, 0.4f);
            g.wait(2.5f);
            colour_ = (colour_ + 1) % 4;
            return;
        }
        std::snprintf(picture, sizeof picture, "P10_Tool%d.png", tool);
        for (cw::Node* n : findByPicture(layer, picture)) {
            if (!isShown(n)) continue;
            g.tap(worldCenter(n));
            g.wait(1.0f);
            return;
        }
        g.wait(0.5f);
    }

  private:
    int colour_ = 0;
};

const bool registered =
    registerScenePlayer("Phase_10", [] { return std::unique_ptr<ScenePlayer>(new Phase_10Player); });

} // namespace
} // namespace autoplay
