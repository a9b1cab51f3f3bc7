// The title: wait until the family has walked out and stands idle, then tap the panda.
#include "ScenePlayer.h"

#include "cw/base/Log.h"
#include "cw/skeleton/SkeletonNode.h"

namespace autoplay {
namespace {

class MainScreenPlayer : public ScenePlayer {
  public:
    void think(cw::Node* layer, Gestures& g, PlayContext& ctx) override {
        // The family walks out for the first few seconds and cannot be tapped before it idles.
        if (waitUntilAge(g, ctx, 4.5)) return;
        // The panda is the mirrored skeleton in front of the door.
        cw::Node* panda = findNode(layer, [](cw::Node* n) {
            return dynamic_cast<cw::SkeletonNode*>(n) && n->getScaleX() < 0 && isShown(n);
        });
        if (!panda) {
            g.wait(0.5f);
            return;
        }
        cw::Rect box = panda->getBoundingBox();
        cw::Node* parent = panda->getParent();
        cw::Vec2 centre = parent->convertToWorldSpace({box.midX(), box.midY()});
        cw::logf("Autoplay: tapping the panda at (%.0f, %.0f)", centre.x, centre.y);
        g.tap(centre);
        g.wait(2.0f);
    }
};

const bool registered =
    registerScenePlayer("MainScreen", [] { return std::unique_ptr<ScenePlayer>(new MainScreenPlayer); });

} // namespace
} // namespace autoplay
