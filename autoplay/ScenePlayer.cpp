/*
 * Maps scene class names to player factories and gives players their searches over the node tree.
 * A name missing from the map goes on to the single fallback factory. Searches under a root run
 * through collect, which tests a node before its children, so results come in tree order. The node
 * pointers handed back are raw and keep nothing alive.
 */
#include "ScenePlayer.h"

#include "cw/scene/Menu.h"
#include "cw/scene/Sprite.h"

#include <cstdio>
#include <map>

namespace autoplay {

namespace {
// Built on first call, because registrations run from static initialisers in other files, whose
// order is not fixed.
std::map<std::string, ScenePlayerFactory>& registry() {
    static std::map<std::string, ScenePlayerFactory> players;
    return players;
}

FallbackPlayerFactory& fallback() {
    static FallbackPlayerFactory player;
    return player;
}

void collect(cw::Node* n, const std::function<bool(cw::Node*)>& pred, std::vector<cw::Node*>& out,
             bool first) {
    if (!n) return;
    // A match does not end the descent unless first is set, so findNodes also returns matches
    // nested inside matches.
    if (pred(n)) {
        out.push_back(n);
        if (first) return;
    }
    for (auto& c : n->getChildren()) {
        collect(c.get(), pred, out, first);
        if (first && !out.empty()) return;
    }
}
} // namespace

bool registerScenePlayer(const std::string& className, ScenePlayerFactory factory) {
    // A second registration under the same name replaces the first.
    registry()[className] = std::move(factory);
    return true;
}

bool registerFallbackPlayer(FallbackPlayerFactory factory) {
    fallback() = std::move(factory);
    return true;
}

std::unique_ptr<ScenePlayer> makeFallbackPlayer(const std::string& className) {
    // An empty std::function throws when called, hence the test before the call.
    if (fallback() && !className.empty()) return fallback()(className);
    return nullptr;
}

std::unique_ptr<ScenePlayer> makeScenePlayer(const std::string& className) {
    auto it = registry().find(className);
    if (it != registry().end()) return it->second();
    return makeFallbackPlayer(className);
}

bool waitUntilAge(Gestures& gestures, const PlayContext& ctx, double age) {
    if (ctx.sceneAge >= age) return false;
    // At scene age 0.4 with age 1.5 this queues 1.1 s; the caller returns on true and is asked
    // again later.
    gestures.wait(float(age - ctx.sceneAge));
    return true;
}

cw::Node* findNode(cw::Node* root, const std::function<bool(cw::Node*)>& pred) {
    std::vector<cw::Node*> out;
    collect(root, pred, out, true);
    return out.empty() ? nullptr : out.front();
}

std::vector<cw::Node*> findNodes(cw::Node* root, const std::function<bool(cw::Node*)>& pred) {
    std::vector<cw::Node*> out;
    collect(root, pred, out, false);
    return out;
}

std::string pictureOf(const cw::Node* node) {
    if (auto s = dynamic_cast<const cw::Sprite*>(node)) return s->pictureName();
    if (auto m = dynamic_cast<const cw::MenuItemImage*>(node)) return m->pictureName();
    return "";
}

std::vector<cw::Node*> findByPicture(cw::Node* root, const std::string& picture) {
    return findNodes(root, [&](cw::Node* n) { return pictureOf(n) == picture; });
}

cw::Node* findByTag(cw::Node* root, int tag) {
    return findNode(root, [&](cw::Node* n) { return n->getTag() == tag; });
}

bool isShown(const cw::Node* node) {
    // For a null node the loop never runs and the answer is true, so callers check for null
    // themselves. Opacity is not looked at.
    for (const cw::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) return false;
    }
    return true;
}

bool isMoving(const cw::Node* node) {
    return node && node->getNumberOfRunningActions() > 0;
}

cw::Node* childWithPicture(const cw::Node* node, const std::string& picture) {
    if (!node) return nullptr;
    for (auto& c : node->getChildren())
        if (pictureOf(c.get()) == picture) return c.get();
    return nullptr;
}

std::vector<cw::Node*> ownPanelThumbs(cw::Node* layer, const std::string& prefix) {
    return findNodes(layer, [&](cw::Node* n) {
        if (pictureOf(n).rfind(prefix, 0) != 0 || !dynamic_cast<cw::MenuItem*>(n->getParent())) return false;
        // A tint other than pure white marks a dimmed entry.
        const cw::Color3B c = n->getColor();
        return c.r == 255 && c.g == 255 && c.b == 255;
    });
}

int departmentOfListPicture(const std::string& picture) {
    // This name carries no number to parse, so its department is fixed here.
    if (picture == "Fish_Packet_bag.png") return 9;
    int d = 0;
    if (std::sscanf(picture.c_str(), "Level_%d_thumb", &d) == 1 && d >= 1 && d <= 10) return d;
    return 0;
}

cw::Vec2 worldCenter(const cw::Node* node) {
    cw::Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

} // namespace autoplay
