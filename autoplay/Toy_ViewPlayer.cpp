// The toy hunt: read the wanted toys off the side panel (own thumbnails "Level_6_thumb_<n>.png" in full
// colour whose right sign is not shown yet), then pick the wanted toy up where nothing lies over it.
// A finger on overlapping toys takes the lowest-numbered one (the toys' tags are their numbers), so
// when the wanted toy is buried the player first throws away a toy that covers it, thinning the pile.
#include "ScenePlayer.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace autoplay {
namespace {

constexpr int kToys = 12;
// Where a picked toy is carried before it is let go: the front of the table, clear of the pile.
constexpr cw::Vec2 kFoundDrop{760, 150};
constexpr cw::Vec2 kThrowDrop{900, 620};

// The picture of toy n (1..kToys) on the table.
const std::string& toyPicture(int n) {
    static const std::array<std::string, kToys + 1> pictures = [] {
        std::array<std::string, kToys + 1> out;
        for (int i = 1; i <= kToys; ++i)
            out[size_t(i)] = "Toy_View_Use_" + std::to_string(i) + ".png";
        return out;
    }();
    return pictures[size_t(n)];
}

class Toy_ViewPlayer : public ScenePlayer {
  public:
    void think(cw::Node* layer, Gestures& g, PlayContext& ctx) override {
        // Touch is off for the first second and the panel grows in.
        if (waitUntilAge(g, ctx, 1.5)) return;
        const std::vector<int> wanted = wantedToys(layer);
        if ((wanted.empty() && ctx.sceneAge > 8.0) || moves_ > 30) {
            // Nothing (more) to find (a finished hunt goes back by itself), or no progress: leave.
            g.back();
            g.wait(1.0f);
            return;
        }
        if (wanted.empty()) {
            g.wait(0.5f);
            return;
        }

        // Only toys lying on the department layer itself count, so one pass over its children will do.
        toys_.fill(nullptr);
        for (auto& child : layer->getChildren()) {
            const std::string picture = pictureOf(child.get());
            for (int n = 1; n <= kToys; ++n)
                if (picture == toyPicture(n) && isShown(child.get())) toys_[size_t(n)] = child.get();
        }

        int target = wanted.front();
        for (int w : wanted)
            if (w < target) target = w;
        if (!toys_[size_t(target)]) {
            g.wait(0.5f);
            return;
        }
        // Walk down the pile until a toy can be reached: the wanted toy itself, or one lying over it.
        int pick = target;
        std::optional<cw::Vec2> at = freePoint(pick);
        while (!at) {
            const int cover = lowestCover(pick);
            if (cover == 0) break;
            pick = cover;
            at = freePoint(pick);
        }
        if (!at) {
            g.wait(0.5f);
            return;
        }
        ++moves_;
        const bool found = pick == target;
        g.drag(*at, found ? kFoundDrop : kThrowDrop, 0.4f);
        // A found toy is shown for 2.5 s and touch is off for 3.0 s; a thrown one flies for 1.0 s.
        g.wait(found ? 3.5f : 1.2f);
    }

  private:
    static std::vector<int> wantedToys(cw::Node* layer) {
        std::vector<int> out;
        for (cw::Node* thumb : ownPanelThumbs(layer, "Level_6_thumb_")) {
            bool got = false;
            for (auto& sibling : thumb->getParent()->getChildren())
                if (pictureOf(sibling.get()) == "Common_SidePanel_Right.png" && sibling->isVisible())
                    got = true;
            int n = 0;
            if (!got && std::sscanf(pictureOf(thumb).c_str(), "Level_6_thumb_%d.png", &n) == 1)
                out.push_back(n);
        }
        return out;
    }

    bool coveredByLower(int n, cw::Vec2 p) const {
        for (int m = 1; m < n; ++m)
            if (toys_[size_t(m)] && toys_[size_t(m)]->getBoundingBox().containsPoint(p)) return true;
        return false;
    }

    // A point of toy n (world space) that no lower-numbered toy covers.
    std::optional<cw::Vec2> freePoint(int n) const {
        cw::Node* toy = toys_[size_t(n)];
        if (!toy) return std::nullopt;
        const cw::Rect box = toy->getBoundingBox();
        // Rows from the middle outwards: a finger goes for the middle of what it sees.
        static constexpr int kRows[9] = {5, 4, 6, 3, 7, 2, 8, 1, 9};
        for (int iy : kRows)
            for (int ix = 1; ix < 10; ++ix) {
                const cw::Vec2 p(box.minX() + box.size.width * float(ix) / 10,
                                 box.minY() + box.size.height * float(iy) / 10);
                if (!coveredByLower(n, p)) return toy->getParent()->convertToWorldSpace(p);
            }
        return std::nullopt;
    }

    // The lowest-numbered toy whose box overlaps toy n's box (0 when none).
    int lowestCover(int n) const {
        const cw::Rect box = toys_[size_t(n)]->getBoundingBox();
        for (int m = 1; m < n; ++m)
            if (toys_[size_t(m)] && toys_[size_t(m)]->getBoundingBox().intersectsRect(box)) return m;
        return 0;
    }

    std::array<cw::Node*, kToys + 1> toys_{};
    int moves_ = 0;
};

const bool registered =
    registerScenePlayer("Toy_View", [] { return std::unique_ptr<ScenePlayer>(new Toy_ViewPlayer); });

} // namespace
} // namespace autoplay
