#include "Autoplay.h"

#include "cw/base/Log.h"
#include "cw/director/Director.h"
#include "cw/director/Transition.h"

#include <algorithm>

namespace autoplay {

namespace {
// A scene that stays on top this long (game seconds) has its player overruled: the back key, again
// every 10 s, and the day is given up. No scene of a normal day stays anywhere near this long.
constexpr double kScenePatience = 300;

cw::Node* rootLayer(cw::Scene* scene) {
    for (auto& c : scene->getChildren())
        if (!c->className().empty()) return c.get();
    return nullptr;
}
} // namespace

Autoplay::Autoplay(int days) {
    ctx_.targetDays = days;
}

void Autoplay::release(cw::Director& director) {
    gestures_.clear();
    if (director.isTouchDown()) director.touchCancelled();
    // Look at the screen afresh: another hand may have changed the scene meanwhile. The players go
    // too: while another hand played, scenes came and went, and a new scene may sit at the address of
    // one that is gone.
    current_ = nullptr;
    currentClass_.clear();
    players_.clear();
}

std::string Autoplay::sceneClass(cw::Scene* scene) {
    if (!scene || dynamic_cast<cw::TransitionScene*>(scene)) return "";
    for (auto& c : scene->getChildren()) {
        if (!c->className().empty()) return c->className();
    }
    return "";
}

void Autoplay::frame(cw::Director& director) {
    ctx_.now = director.time();
    cw::Scene* scene = director.getRunningScene();
    if (director.isInTransition() || !scene) {
        gestures_.frame(director); // let a lifted finger land; nothing new is started mid-fade
        return;
    }

    // Forget players of scenes that have left the stack.
    for (auto it = players_.begin(); it != players_.end();) {
        const auto& stack = director.sceneStack();
        bool alive = std::any_of(stack.begin(), stack.end(),
                                 [&](const cw::RefPtr<cw::Scene>& s) { return s.get() == it->first; });
        it = alive ? std::next(it) : players_.erase(it);
    }

    if (scene != current_) {
        std::string cls = sceneClass(scene);
        if (currentClass_ == "Complete_Screen" && cls == "LevelScreen") {
            ++ctx_.daysFinished;
            ctx_.abandonDay = false;
            cw::logf("Autoplay: day %d played (game time %.1f s)", ctx_.daysFinished, ctx_.now);
        }
        if (cls == "LevelScreen" && currentClass_ != "LevelScreen" && players_.find(scene) == players_.end())
            ctx_.abandonDay = false; // a new hub is a new day
        current_ = scene;
        currentClass_ = cls;
        cw::logf("Autoplay: %s at game time %.1f s", cls.empty() ? "(no class)" : cls.c_str(), ctx_.now);
        sceneSince_ = ctx_.now;
        gestures_.clear();
        if (director.isTouchDown()) director.touchCancelled();
        if (players_.find(scene) == players_.end()) {
            players_[scene] = makeScenePlayer(cls);
        }
    }
    ctx_.sceneAge = ctx_.now - sceneSince_;

    if (gestures_.idle()) {
        ScenePlayer* player = players_[scene].get();
        cw::Node* layer = rootLayer(scene);
        if (ctx_.sceneAge > kScenePatience) {
            if (ctx_.now - lastRescue_ >= 10) {
                cw::logf("Autoplay: %s has been on top for %.0f s; pressing back and leaving the day",
                         currentClass_.c_str(), ctx_.sceneAge);
                lastRescue_ = ctx_.now;
                ctx_.abandonDay = true;
                gestures_.back();
            }
        } else if (player && layer) {
            player->think(layer, gestures_, ctx_);
        }
        if (gestures_.idle()) gestures_.wait(0.25f);
    }
    gestures_.frame(director);
}

} // namespace autoplay
