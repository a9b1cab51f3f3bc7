#pragma once
// The self-playing mode: plays the game as a careful child would, scene by scene, with the scene
// players registered for each scene class, using only touches and the back key. A day counts as played
// when the reward screen hands over to the next day's hub.

#include "Gestures.h"
#include "ScenePlayer.h"

#include <map>
#include <memory>

namespace cw {
class Director;
class Scene;
} // namespace cw

namespace autoplay {

class Autoplay {
  public:
    // days = 0 plays for ever.
    explicit Autoplay(int days);
    // Call once per frame, before the frame is stepped.
    void frame(cw::Director& director);
    // Lets go before another hand takes over: drops queued gestures, lifts a finger that is down, and
    // looks at the running scene afresh at the next frame.
    void release(cw::Director& director);
    // Days given up (a closed department on the list, or no progress).
    int daysAbandoned() const { return ctx_.daysAbandoned; }
    bool finished() const { return ctx_.targetDays > 0 && ctx_.daysFinished >= ctx_.targetDays; }
    int daysFinished() const { return ctx_.daysFinished; }
    // Class name of the running scene's root layer ("" during a transition or before the first scene).
    static std::string sceneClass(cw::Scene* scene);
    // Seconds the current scene has been on top.
    double sceneAge() const { return ctx_.sceneAge; }

  private:
    Gestures gestures_;
    PlayContext ctx_;
    cw::Scene* current_ = nullptr;
    std::string currentClass_;
    double sceneSince_ = 0;
    double lastRescue_ = -1e9;
    std::map<cw::Scene*, std::unique_ptr<ScenePlayer>> players_;
};

} // namespace autoplay
