// The product shelves: read the wanted products off the side panel's thumbnails
// ("Level_3_thumb_<kind>_<variant>.png") and bring each one from the shelf, dragging it into the drop
// area at the top left or tapping it.
#include "ScenePlayer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace autoplay {
namespace {

class Phase_3Player : public ScenePlayer {
  public:
    void think(cw::Node* layer, Gestures& g, PlayContext& ctx) override {
        // The panel grows in and the first vocal plays; a child looks first.
        if (waitUntilAge(g, ctx, 1.5)) return;
        std::vector<std::string> wanted;
        for (cw::Node* thumb :
             findNodes(layer, [](cw::Node* n) { return pictureOf(n).rfind("Level_3_thumb_", 0) == 0; })) {
            int kind = 0, variant = 0;
            if (std::sscanf(pictureOf(thumb).c_str(), "Level_3_thumb_%d_%d.png", &kind, &variant) != 2)
                continue;
            char object[64];
            std::snprintf(object, sizeof object, "P4_Panel%d_Object%d.png", kind - 1, variant - 1);
            wanted.push_back(object);
        }
        if (wanted.empty()) {
            // Nothing on the list for this shelf: go back to the hub once the back key works.
            if (ctx.sceneAge > 3.5) g.back();
            g.wait(1.0f);
            return;
        }
        for (const std::string& picture : wanted) {
            for (cw::Node* object : findByPicture(layer, picture)) {
                // Objects stand on the shelf; a picked one has flown away (not shown any more).
                if (!isShown(object) || object->getParent() != layer) continue;
                const cw::Vec2 at = worldCenter(object);
                if ((picks_++ % 2) == 0)
                    g.drag(at, {164, 600}, 0.5f);
                else
                    g.tap(at);
                g.wait(1.8f);
                return;
            }
        }
        g.wait(0.5f);
    }

  private:
    int picks_ = 0;
};

const bool registered =
    registerScenePlayer("Phase_3", [] { return std::unique_ptr<ScenePlayer>(new Phase_3Player); });

} // namespace
} // namespace autoplay
