// The aquarium: read the ordered creatures off the side panel's thumbnails ("Level_9_thumb_<n>.png"),
// find the creature that looks like each one still without its tick, and net it by lifting the finger
// where the net's mouth (down and to the left of the finger) lies on the creature.
#include "ScenePlayer.h"

#include "cw/skeleton/SkeletonNode.h"

#include <cstdio>

namespace autoplay {
namespace {

// The net's mouth sits this far from the finger.
constexpr cw::Vec2 kMouthFromFinger{-50, 30};

class AquariumViewPlayer : public ScenePlayer {
  public:
    void think(cw::Node* layer, Gestures& g, PlayContext& ctx) override {
        // Touch comes on after a second and the panel grows in; a child watches the fish first.
        if (waitUntilAge(g, ctx, 1.5)) return;
        // A tank that cannot be finished (nothing readable on the panel): leave by the back key.
        if (ctx.sceneAge > 150) {
            g.back();
            g.wait(1.0f);
            return;
        }
        for (cw::Node* thumb : findNodes(layer, [](cw::Node* n) {
                 return pictureOf(n).rfind("Level_9_thumb_", 0) == 0 && isShown(n);
             })) {
            int index = 0;
            if (std::sscanf(pictureOf(thumb).c_str(), "Level_9_thumb_%d.png", &index) != 1) continue;
            if (ticked(thumb->getParent())) continue;
            cw::Node* creature = findNode(layer, [index](cw::Node* n) {
                return n->getTag() == index && dynamic_cast<cw::SkeletonNode*>(n) && isShown(n);
            });
            if (!creature) continue;
            const cw::Rect box = creature->getBoundingBox();
            const cw::Vec2 centre = creature->getParent()->convertToWorldSpace({box.midX(), box.midY()});
            const cw::Vec2 finger = centre - kMouthFromFinger;
            if (finger.x < 160 || finger.x > 1020 || finger.y < 5 || finger.y > 640) continue;
            g.tap(finger);
            // A catch (or a miss that netted another creature) switches touch off for a second.
            g.wait(1.2f);
            return;
        }
        g.wait(0.3f);
    }

  private:
    // Whether the panel entry shows its tick.
    static bool ticked(cw::Node* entry) {
        if (!entry) return false;
        for (auto& child : entry->getChildren())
            if (pictureOf(child.get()) == "Common_SidePanel_Right.png" && isShown(child.get())) return true;
        return false;
    }
};

const bool registered =
    registerScenePlayer("AquariumView", [] { return std::unique_ptr<ScenePlayer>(new AquariumViewPlayer); });

} // namespace
} // namespace autoplay
