// The snacks: read the wanted snacks off the side panel (own entries show "Level_1_thumb_<snack>.png"
// until their right sign appears), tap that snack's bin on the shelf, and once the scoop has filled
// itself drag it over the container that rose for it; an empty scoop is filled again by tapping the bin.
#include "ScenePlayer.h"

#include "cw/base/Log.h"

#include <cstdio>
#include <string>
#include <vector>

namespace autoplay {
namespace {

// The department shows no new right sign for this long: give up the day.
constexpr double kPatience = 90;

// Snack of a shelf, scoop or container piece ("Ph1_Chocolate_<snack>_<n>.png"), or 0.
int snackOf(const std::string& picture) {
    int snack = 0, n = 0;
    if (std::sscanf(picture.c_str(), "Ph1_Chocolate_%d_%d.png", &snack, &n) == 2) return snack;
    return 0;
}

bool isContainerBack(const std::string& picture) {
    return picture == "Ph1_Bottle_Part_1.png" || picture == "Ph1_Box_Part_1.png" ||
           picture == "Ph1_Packet_Part_1.png";
}

class Phase_1Player : public ScenePlayer {
  public:
    void think(cw::Node* layer, Gestures& g, PlayContext& ctx) override {
        // The entry vocal and the panel's reminder first; a child looks before touching.
        if (waitUntilAge(g, ctx, 1.0)) return;
        std::vector<int> wanted = wantedSnacks(layer);
        if (int(wanted.size()) != lastWanted_) {
            lastWanted_ = int(wanted.size());
            progressAt_ = ctx.now;
        }
        if (wanted.empty()) {
            // Everything got: the department returns to the hub by itself. A panel with nothing of
            // ours on it (an odd list) is left by the back key once it works.
            if (!sawWanted_ && ctx.sceneAge > 3.5) g.back();
            g.wait(0.5f);
            return;
        }
        sawWanted_ = true;
        if (ctx.now - progressAt_ > kPatience) {
            cw::log("Autoplay: the snacks show no progress; leaving the day");
            ctx.abandonDay = true;
            g.back();
            g.wait(1.0f);
            return;
        }

        const int snack = wanted.front();
        cw::Node* scoop = scoopOnShelf(layer);
        cw::Node* container = containerUp(layer);
        if ((scoop && isMoving(scoop)) || (container && isMoving(container))) {
            g.wait(0.2f);
            return;
        }
        const int scoopSnack = scoop ? snackInScoop(scoop) : 0;
        if (!scoop || (scoopSnack != 0 && scoopSnack != snack) || selected_ != snack) {
            tapBin(layer, g, snack);
            selected_ = snack;
            return;
        }
        if (scoopSnack == 0) {
            // Empty after a pour: back to the bin for another scoop.
            tapBin(layer, g, snack);
            return;
        }
        if (!container) {
            // The full container is flying to the list or the empty one is on its way back.
            g.wait(0.3f);
            return;
        }
        // Grab the scoop in its middle and hold it over the container: the scoop hangs 100 to the
        // left of and 70 above the finger.
        cw::Rect box = container->getBoundingBox();
        cw::Vec2 over = container->getParent()->convertToWorldSpace({box.midX(), box.maxY()});
        g.drag(worldCenter(scoop), {over.x + 100, over.y - 20}, 0.5f);
        g.wait(2.2f);
    }

  private:
    // Own entries of the side panel not yet marked got.
    std::vector<int> wantedSnacks(cw::Node* layer) const {
        std::vector<int> out;
        for (cw::Node* entry : findByPicture(layer, "Common_SidePanel_ItemBG.png")) {
            if (!isShown(entry)) continue;
            cw::Node* sign = childWithPicture(entry, "Common_SidePanel_Right.png");
            if (sign && isShown(sign)) continue;
            for (auto& c : entry->getChildren()) {
                int snack = 0;
                if (std::sscanf(pictureOf(c.get()).c_str(), "Level_1_thumb_%d.png", &snack) == 1 &&
                    snack >= 1 && snack <= 6)
                    out.push_back(snack);
            }
        }
        return out;
    }

    // The scoop that is on the shelf (the others are parked off the right edge).
    static cw::Node* scoopOnShelf(cw::Node* layer) {
        for (cw::Node* s : findByPicture(layer, "Ph1_Shovel.png")) {
            cw::Vec2 c = worldCenter(s);
            if (isShown(s) && c.x < 1024 && c.x > 0) return s;
        }
        return nullptr;
    }

    // Snack shown in the scoop (its pieces), 0 when it is empty.
    static int snackInScoop(cw::Node* scoop) {
        for (auto& c : scoop->getChildren())
            if (isShown(c.get()))
                if (int snack = snackOf(pictureOf(c.get()))) return snack;
        return 0;
    }

    // The container standing up at the front (the others wait below the screen).
    static cw::Node* containerUp(cw::Node* layer) {
        for (cw::Node* n : findNodes(layer, [](cw::Node* n) { return isContainerBack(pictureOf(n)); })) {
            cw::Vec2 c = worldCenter(n);
            if (isShown(n) && c.y > 0 && c.y < 768) return n;
        }
        return nullptr;
    }

    // The bin is where its snacks lie on the shelf: tap the middle of them.
    void tapBin(cw::Node* layer, Gestures& g, int snack) {
        cw::Vec2 sum;
        int n = 0;
        for (auto& c : layer->getChildren()) {
            if (snackOf(pictureOf(c.get())) != snack || !isShown(c.get())) continue;
            sum = sum + worldCenter(c.get());
            ++n;
        }
        if (n == 0) {
            g.wait(0.5f);
            return;
        }
        g.tap(sum * (1.0f / float(n)));
        g.wait(1.4f);
    }

    int selected_ = 0;
    int lastWanted_ = -1;
    bool sawWanted_ = false;
    double progressAt_ = 0;
};

const bool registered =
    registerScenePlayer("Phase_1", [] { return std::unique_ptr<ScenePlayer>(new Phase_1Player); });

} // namespace
} // namespace autoplay
