#pragma once
// A player for one kind of scene. It looks at what is on screen (the running scene's nodes: their
// pictures, tags, positions and visibility, as a child sees them) and answers with gestures. It never
// changes the game's state directly.

#include "Gestures.h"

#include "cw/scene/Node.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace autoplay {

struct PlayContext {
    double now = 0;       // game time
    double sceneAge = 0;  // seconds since this scene became the running scene
    int daysFinished = 0; // reward screens left so far
    int targetDays = 1;   // how many days to play (0 = endless)
    // Set by a player that cannot finish the day here (a department the game does not have yet):
    // the hub's player then leaves the day by the home button.
    bool abandonDay = false;
    // Departments (1..10) found closed: their scene has no player. A day whose list needs one of them
    // cannot be finished, so the hub's player leaves it as soon as the list shows one.
    std::set<int> closedDepartments;
    // Days left by the home button or the back key because they could not be finished.
    int daysAbandoned = 0;
};

class ScenePlayer {
  public:
    virtual ~ScenePlayer() = default;
    // Called whenever the gestures are idle; queue the next gestures (or a wait).
    virtual void think(cw::Node* layer, Gestures& gestures, PlayContext& ctx) = 0;
};

using ScenePlayerFactory = std::function<std::unique_ptr<ScenePlayer>()>;

// Registers the player of the scene whose root layer has this class name (called from a static
// initialiser in the player's own file).
bool registerScenePlayer(const std::string& className, ScenePlayerFactory factory);
// The player of a scene class; the fallback player (below) for a class nobody registered, so that no
// scene can hold the self-playing mode for ever.
std::unique_ptr<ScenePlayer> makeScenePlayer(const std::string& className);
// Registers the player used for scene classes without a player of their own (it gets the class name).
using FallbackPlayerFactory = std::function<std::unique_ptr<ScenePlayer>(const std::string& className)>;
bool registerFallbackPlayer(FallbackPlayerFactory factory);
std::unique_ptr<ScenePlayer> makeFallbackPlayer(const std::string& className);

// Queues a wait until the scene is age seconds old (a child looks before touching); true when it did.
bool waitUntilAge(Gestures& gestures, const PlayContext& ctx, double age);

// --- helpers for players: what is on screen ---
// Depth-first search under root.
cw::Node* findNode(cw::Node* root, const std::function<bool(cw::Node*)>& pred);
std::vector<cw::Node*> findNodes(cw::Node* root, const std::function<bool(cw::Node*)>& pred);
// Sprites and menu items showing a picture.
std::vector<cw::Node*> findByPicture(cw::Node* root, const std::string& picture);
cw::Node* findByTag(cw::Node* root, int tag);
// Visible on screen: the node and all its ancestors visible, and no zero scale on the way up.
bool isShown(const cw::Node* node);
// Centre of the node's bounding box in world design units.
cw::Vec2 worldCenter(const cw::Node* node);
// Picture shown by a sprite or a menu item, "" otherwise.
std::string pictureOf(const cw::Node* node);
// Something on screen is moving or changing (it runs an action); a child waits for it to settle.
bool isMoving(const cw::Node* node);
// The first direct child showing this picture, or null.
cw::Node* childWithPicture(const cw::Node* node, const std::string& picture);
// The side panel's own entries: thumbnails held by a menu item whose picture starts with prefix and
// that are still in full colour (other departments' entries and items already got are dimmed).
std::vector<cw::Node*> ownPanelThumbs(cw::Node* layer, const std::string& prefix);
// Department (1..10) whose list picture this is ("Level_<d>_thumb_...", the fish bag), or 0.
int departmentOfListPicture(const std::string& picture);

} // namespace autoplay
