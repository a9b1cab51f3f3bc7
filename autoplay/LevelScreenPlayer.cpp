// The hub: pick the trolley or the basket when they light up, read the list when it pops up, then shop
// it from the scroll box at the left, one entry not yet ticked at a time, paging when the page on show
// is done. When everything is ticked the family walks to the cash counter by itself. A day that cannot
// be finished (a closed department on the list, or no progress for a long time) is left by the home
// button, or the back key while the hub's touch is off; the main screen then leads to a new day.
#include "ScenePlayer.h"

#include "cw/base/Log.h"

#include <map>
#include <vector>

namespace autoplay {
namespace {

constexpr int kEntryTagBase = 1000;
// Controls come back 4.0 s after a return from a department.
constexpr double kSettleAfterReturn = 4.3;
// A hub that shows no progress for this long is given up.
constexpr double kHubPatience = 120;
// Taps on one entry before the day is given up (each visit that ends without its tick counts).
constexpr int kEntryAttempts = 4;

struct Entry {
    cw::Node* node = nullptr;
    int index = 0;      // from its tag: 0 for the first entry
    int department = 0; // read off its thumbnail
    bool ticked = false;
    bool settled = false; // fully shown and not paging
};

class LevelScreenPlayer : public ScenePlayer {
  public:
    void think(cw::Node* layer, Gestures& g, PlayContext& ctx) override {
        if (!counted_) {
            counted_ = true;
            carrier_ = (ctx.daysFinished + ctx.daysAbandoned) % 2;
        }
        if (ctx.abandonDay) {
            leave(layer, g, ctx);
            return;
        }
        if (chooseCarrier(layer, g)) return;
        if (readPopup(layer, g, ctx)) return;
        shop(layer, g, ctx);
    }

  private:
    // --- the carrier: both pulse with a lit picture while the family asks for one ---
    bool chooseCarrier(cw::Node* layer, Gestures& g) {
        const char* lit[2] = {"level_Cart_1_Light.png", "Level_Bucket_2_Light.png"};
        cw::Node* pick = nullptr;
        for (const char* picture : lit) {
            for (cw::Node* n : findByPicture(layer, picture))
                if (isShown(n)) pick = pick ? pick : n;
        }
        if (!pick) return false;
        for (cw::Node* n : findByPicture(layer, lit[carrier_]))
            if (isShown(n)) pick = n;
        // Touch comes on a few seconds after the hint starts; a tap before that is simply repeated.
        g.tap(worldCenter(pick));
        g.wait(1.0f);
        return true;
    }

    // --- the list pop-up: shown over a dark backdrop ---
    bool readPopup(cw::Node* layer, Gestures& g, PlayContext& ctx) {
        cw::Node* backdrop = nullptr;
        for (cw::Node* n : findByPicture(layer, "Complete_PopupBg.png"))
            if (isShown(n)) backdrop = n;
        if (!backdrop) return false;
        // The list's pictures lie on the pop-up's panel.
        cw::Node* panel = findNode(layer, [](cw::Node* n) { return pictureOf(n) == "Item_Panel.png"; });
        if (!panel || !panel->getParent() || !isShown(panel)) {
            g.wait(0.3f);
            return true;
        }
        for (auto& item : panel->getParent()->getChildren()) {
            int d = departmentOfListPicture(pictureOf(item.get()));
            if (ctx.closedDepartments.count(d)) {
                cw::logf("Autoplay: today's list needs department %d, which is closed", d);
                ctx.abandonDay = true;
                leave(layer, g, ctx);
                return true;
            }
        }
        g.wait(0.3f);
        return true;
    }

    std::vector<Entry> entries(cw::Node* layer) const {
        std::vector<Entry> out;
        for (cw::Node* n : findByPicture(layer, "Common_SidePanel_ItemBG.png")) {
            // The entries are the menu items (tags 1000 + s), not the pictures inside them.
            if (n->getTag() < kEntryTagBase || n->getTag() >= kEntryTagBase + 100) continue;
            Entry e;
            e.node = n;
            e.index = n->getTag() - kEntryTagBase;
            cw::Node* tick = childWithPicture(n, "Common_SidePanel_Right.png");
            e.ticked = tick && isShown(tick);
            for (auto& c : n->getChildren())
                if (int d = departmentOfListPicture(pictureOf(c.get()))) e.department = d;
            e.settled = isShown(n) && !isMoving(n) && n->getScaleX() > 0.5f;
            out.push_back(e);
        }
        return out;
    }

    // --- the scroll box ---
    void shop(cw::Node* layer, Gestures& g, PlayContext& ctx) {
        std::vector<Entry> all = entries(layer);
        cw::Node* box = all.empty() ? nullptr : all.front().node->getParent();
        while (box && box->getParent() && box->getParent() != layer)
            box = box->getParent();
        if (!box || !isShown(box) || box->getScaleX() < 0.99f || isMoving(box)) {
            g.wait(0.3f);
            watchdog(layer, g, ctx);
            return;
        }
        if (waitUntilAge(g, ctx, kSettleAfterReturn)) return;

        int page = -1;
        int ticked = 0;
        for (const Entry& e : all) {
            if (!e.settled) continue;
            page = e.index / 3;
            seenTicked_[e.index] = e.ticked;
        }
        for (const auto& [index, done] : seenTicked_)
            ticked += done ? 1 : 0;
        if (ticked != lastTicked_) {
            lastTicked_ = ticked;
            progressAt_ = ctx.now;
        }
        if (progressAt_ < 0) progressAt_ = ctx.now;

        for (const Entry& e : all) {
            if (!e.settled || e.ticked) continue;
            if (ctx.closedDepartments.count(e.department) || ++attempts_[e.index] > kEntryAttempts) {
                cw::logf("Autoplay: entry %d (department %d) cannot be bought today", e.index, e.department);
                ctx.abandonDay = true;
                leave(layer, g, ctx);
                return;
            }
            g.tap(worldCenter(e.node));
            g.wait(3.0f);
            return;
        }

        // The page on show is done: page towards an entry not yet seen ticked.
        int target = -1;
        for (const Entry& e : all)
            if (target < 0 && (!seenTicked_.count(e.index) || !seenTicked_[e.index])) target = e.index / 3;
        if (target >= 0 && page >= 0 && target != page) {
            const char* button = target > page ? "Common_SidePanel_Down.png" : "Common_SidePanel_Up.png";
            for (cw::Node* b : findByPicture(layer, button)) {
                if (isShown(b) && b->getOpacity() == 255) {
                    g.tap(worldCenter(b));
                    g.wait(1.3f);
                    return;
                }
            }
        }
        // Everything ticked: the family goes to the cash counter by itself.
        g.wait(0.5f);
        watchdog(layer, g, ctx);
    }

    void watchdog(cw::Node* layer, Gestures& g, PlayContext& ctx) {
        double since = progressAt_ >= 0 ? progressAt_ : ctx.now - ctx.sceneAge;
        if (ctx.sceneAge > kHubPatience && ctx.now - since > kHubPatience) {
            cw::log("Autoplay: the hub shows no progress; leaving the day");
            ctx.abandonDay = true;
            leave(layer, g, ctx);
        }
    }

    // --- leaving the day: the home button, or the back key while touch is off ---
    void leave(cw::Node* layer, Gestures& g, PlayContext& ctx) {
        if (!leaving_) {
            leaving_ = true;
            ++ctx.daysAbandoned;
        }
        cw::Node* home = nullptr;
        for (cw::Node* n : findByPicture(layer, "home.png"))
            if (isShown(n)) home = n;
        if (home && (leaveTries_++ % 2) == 0)
            g.tap(worldCenter(home));
        else
            g.back();
        g.wait(1.5f);
    }

    bool counted_ = false;
    int carrier_ = 0; // 0 trolley, 1 basket: taken in turn, day by day
    bool leaving_ = false;
    int leaveTries_ = 0;
    std::map<int, bool> seenTicked_;
    std::map<int, int> attempts_;
    int lastTicked_ = -1;
    double progressAt_ = -1;
};

const bool registered =
    registerScenePlayer("LevelScreen", [] { return std::unique_ptr<ScenePlayer>(new LevelScreenPlayer); });

} // namespace
} // namespace autoplay
