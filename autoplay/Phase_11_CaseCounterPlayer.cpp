// The cash counter: scan what lies in the basket on the belt, hand over every note the wallet shows by
// dragging it to the cashier, pick up the change, and tear off the bill once it has come out.
#include "ScenePlayer.h"

#include <string>

namespace autoplay {
namespace {

constexpr cw::Vec2 kCashier{608, 211};

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

class Phase_11_CaseCounterPlayer : public ScenePlayer {
  public:
    void think(cw::Node* layer, Gestures& g, PlayContext& ctx) override {
        // Touch comes on 2.0 s after the counter opens.
        if (waitUntilAge(g, ctx, 2.2)) return;
        // Change lying on the counter: pick it up.
        for (int row : {3, 2, 1}) {
            for (cw::Node* note : findByPicture(layer, "P11_Money_" + std::to_string(row) + ".png")) {
                if (!isShown(note)) continue;
                g.tap(worldCenter(note));
                g.wait(0.6f);
                return;
            }
        }
        // Notes shown in the wallet (the left of the counter): hand them over, largest first.
        for (int row : {7, 6, 5, 4}) {
            for (cw::Node* note : findByPicture(layer, "P11_Money_" + std::to_string(row) + ".png")) {
                const cw::Vec2 at = worldCenter(note);
                if (!isShown(note) || at.x > 420) continue;
                g.drag(at, kCashier, 0.5f);
                g.wait(0.3f);
                return;
            }
        }
        // The bill out of the machine: take it (it pulses once it can be taken).
        if (cw::Node* bill = findNode(layer, [layer](cw::Node* n) {
                return n->getParent() == layer && n->getLocalZOrder() == 19 &&
                       pictureOf(n) == "BillCut_Anim8.png";
            })) {
            if (bill->getPositionY() > 440 && bill->getScale() > 1.01f) {
                g.tap(worldCenter(bill));
                g.wait(6.0f);
                return;
            }
        }
        // Items still in the basket at the end of the belt: scan one.
        for (auto& child : layer->getChildren()) {
            cw::Node* n = child.get();
            if (n->getLocalZOrder() != 20 || !isShown(n)) continue;
            const std::string picture = pictureOf(n);
            if (picture.empty() || startsWith(picture, "P11_")) continue;
            const cw::Vec2 at = n->getPosition();
            if (at.x < 600 || at.y > 260) continue;
            g.tap(worldCenter(n));
            g.wait(2.7f);
            return;
        }
        g.wait(0.4f);
    }
};

const bool registered = registerScenePlayer(
    "Phase_11_CaseCounter", [] { return std::unique_ptr<ScenePlayer>(new Phase_11_CaseCounterPlayer); });

} // namespace
} // namespace autoplay
