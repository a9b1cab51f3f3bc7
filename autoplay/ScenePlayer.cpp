#include "ScenePlayer.h"

#include "cw/scene/Menu.h"
#include "cw/scene/Sprite.h"

#include <map>

namespace autoplay {

namespace {
std::map<std::string, ScenePlayerFactory>& registry() {
    static std::map<std::string, ScenePlayerFactory> players;
    return players;
}

void collect(cw::Node* n, const std::function<bool(cw::Node*)>& pred, std::vector<cw::Node*>& out, bool first) {
    if (!n) return;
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
    registry()[className] = std::move(factory);
    return true;
}

std::unique_ptr<ScenePlayer> makeScenePlayer(const std::string& className) {
    auto it = registry().find(className);
    if (it == registry().end()) return nullptr;
    return it->second();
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
    for (const cw::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) return false;
    }
    return true;
}

cw::Vec2 worldCenter(const cw::Node* node) {
    cw::Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

} // namespace autoplay
