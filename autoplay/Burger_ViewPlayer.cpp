// The burger counter: read the recipe off the side panel (each entry shows an ingredient's grid
// picture, "<name>_Thumb.png", and gets a right sign once it is on the burger), find the same picture in
// the grid on the right and drag it onto the bun.
#include "ScenePlayer.h"

#include "cw/scene/Menu.h"

#include <string>

namespace autoplay {
namespace {

constexpr cw::Vec2 kBun{333, 363};

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class Burger_ViewPlayer : public ScenePlayer {
  public:
    void think(cw::Node* layer, Gestures& g, PlayContext& ctx) override {
        // Touch comes on after a second, while the panel grows in.
        if (waitUntilAge(g, ctx, 1.5)) return;
        if (drags_ >= 12) {
            // Something keeps the burger from closing: leave by the back key (on after 3 s).
            g.back();
            g.wait(2.0f);
            return;
        }
        for (cw::Node* entry : findByPicture(layer, "Common_SidePanel_ItemBG.png")) {
            if (!dynamic_cast<cw::MenuItem*>(entry) || !isShown(entry)) continue;
            std::string wanted;
            bool got = false;
            for (auto& child : entry->getChildren()) {
                const std::string picture = pictureOf(child.get());
                if (endsWith(picture, "_Thumb.png")) wanted = picture;
                if (picture == "Common_SidePanel_Right.png" && child->isVisible()) got = true;
            }
            if (got || wanted.empty()) continue;
            for (cw::Node* item : findByPicture(layer, wanted)) {
                if (item->getParent() != layer || !isShown(item)) continue;
                ++drags_;
                g.drag(worldCenter(item), kBun, 0.4f);
                // Each release keeps touch off for 2 s.
                g.wait(2.3f);
                return;
            }
        }
        // Everything is on the burger: it closes and the scene goes back by itself.
        g.wait(0.5f);
    }

  private:
    int drags_ = 0;
};

const bool registered =
    registerScenePlayer("Burger_View", [] { return std::unique_ptr<ScenePlayer>(new Burger_ViewPlayer); });

} // namespace
} // namespace autoplay
