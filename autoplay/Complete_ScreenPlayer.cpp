// The reward screen: watch the medal fly into the coin counter; the screen goes on to the next day by
// itself. Nothing is tapped, so the home button never cuts the reward short.
#include "ScenePlayer.h"

namespace autoplay {
namespace {

class Complete_ScreenPlayer : public ScenePlayer {
  public:
    void think(cw::Node* /*layer*/, Gestures& g, PlayContext& /*ctx*/) override { g.wait(1.0f); }
};

const bool registered = registerScenePlayer(
    "Complete_Screen", [] { return std::unique_ptr<ScenePlayer>(new Complete_ScreenPlayer); });

} // namespace
} // namespace autoplay
