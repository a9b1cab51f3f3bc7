// The clothes fitting: the side panel's own entry shows the listed kind ("Level_8_thumb_<kind>.png");
// find the fitting piece of that kind ("P8_BoyGirl1_Small<kind>.png", the smaller of the two) on the
// rail and drag it onto the character. With no clothes on the list, leave by the back key.
#include "ScenePlayer.h"

#include <cstdio>
#include <string>

namespace autoplay {
namespace {

constexpr cw::Vec2 kCharacter{330, 220};

class Phase_8Player : public ScenePlayer {
  public:
    void think(cw::Node* layer, Gestures& g, PlayContext& ctx) override {
        // The panel grows in and the companion says what to do.
        if (waitUntilAge(g, ctx, 1.5)) return;
        int kind = 0;
        for (cw::Node* thumb :
             findNodes(layer, [](cw::Node* n) { return pictureOf(n).rfind("Level_8_thumb_", 0) == 0; })) {
            if (!isShown(thumb)) continue;
            if (std::sscanf(pictureOf(thumb).c_str(), "Level_8_thumb_%d.png", &kind) == 1) break;
            kind = 0;
        }
        if (kind == 0 || tries_ >= 6) {
            // Nothing to find here (or it will not take): back to the hub once the key works.
            if (ctx.sceneAge > 3.5) g.back();
            g.wait(1.0f);
            return;
        }
        char picture[48];
        std::snprintf(picture, sizeof picture, "P8_BoyGirl1_Small%d.png", kind);
        for (cw::Node* piece : findByPicture(layer, picture)) {
            // While it is being tried on it is invisible on the character.
            if (!isShown(piece) || piece->getOpacity() == 0) continue;
            ++tries_;
            g.drag(worldCenter(piece), kCharacter, 0.5f);
            // The reaction plays for a couple of seconds.
            g.wait(3.0f);
            return;
        }
        g.wait(0.5f);
    }

  private:
    int tries_ = 0;
};

const bool registered =
    registerScenePlayer("Phase_8", [] { return std::unique_ptr<ScenePlayer>(new Phase_8Player); });

} // namespace
} // namespace autoplay
