// The drinks machine: read the wanted drinks off the side panel (own thumbnails "Level_5_thumb_<n>.png"
// still in full colour; other departments' entries and drinks already got are dimmed), tap that drink
// in the machine's window, wait for the flap, and drag the drink out of the tray onto the panel.
#include "ScenePlayer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace autoplay {
namespace {

constexpr cw::Vec2 kPanelDrop{70, 400};

class Phase_5Player : public ScenePlayer {
  public:
    void think(cw::Node* layer, Gestures& g, PlayContext& ctx) override {
        // The panel grows in and the prompt plays; a child looks first.
        if (waitUntilAge(g, ctx, 1.2)) return;
        const std::vector<int> wanted = wantedDrinks(layer);
        // Nothing to get here (a finished machine goes back by itself within 2 s), or the machine does
        // not answer: leave by the back key.
        if ((wanted.empty() && ctx.sceneAge > 6.0) || attempts_ > 24) {
            g.back();
            g.wait(1.0f);
            return;
        }
        if (wanted.empty()) {
            g.wait(0.5f);
            return;
        }

        // A wanted drink lies in the tray: drag it out onto the panel.
        cw::Node* tray = trayDrink(layer);
        if (tray && isShown(tray)) {
            int n = 0;
            if (std::sscanf(pictureOf(tray).c_str(), "Level_5_thumb_%d.png", &n) == 1) {
                for (int w : wanted)
                    if (w == n) {
                        g.drag(worldCenter(tray), kPanelDrop, 0.5f);
                        g.wait(1.5f);
                        return;
                    }
            }
        }

        // Otherwise tap the first wanted drink in the window (a pulsing drink ignores the tap: try
        // again after the wait).
        char picture[40];
        std::snprintf(picture, sizeof picture, "P5_Used_Object%d.png", wanted.front() - 1);
        for (cw::Node* drink : findByPicture(layer, picture)) {
            if (!isShown(drink)) continue;
            ++attempts_;
            g.tap(worldCenter(drink));
            g.wait(2.0f);
            return;
        }
        g.wait(0.5f);
    }

  private:
    // Drink numbers (1..8, the thumbnail's number) of the panel's own entries not yet got.
    static std::vector<int> wantedDrinks(cw::Node* layer) {
        std::vector<int> out;
        for (cw::Node* thumb : ownPanelThumbs(layer, "Level_5_thumb_")) {
            int n = 0;
            if (std::sscanf(pictureOf(thumb).c_str(), "Level_5_thumb_%d.png", &n) == 1) out.push_back(n);
        }
        return out;
    }
    // The drink in the tray: the one drink picture that lies on the department layer itself.
    static cw::Node* trayDrink(cw::Node* layer) {
        for (auto& c : layer->getChildren())
            if (pictureOf(c.get()).rfind("Level_5_thumb_", 0) == 0) return c.get();
        return nullptr;
    }

    int attempts_ = 0;
};

const bool registered =
    registerScenePlayer("Phase_5", [] { return std::unique_ptr<ScenePlayer>(new Phase_5Player); });

} // namespace
} // namespace autoplay
