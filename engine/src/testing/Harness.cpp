// The headless test harness: a director on headless backends, a seeded random source, a fresh save
// folder, fixed 1/60 s frames and injected input.

#include "cw/testing/Harness.h"

#include "cw/base/Log.h"
#include "cw/base/Random.h"
#include "cw/director/Transition.h"
#include "cw/scene/Menu.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#ifndef CW_DEFAULT_RESOURCES
#define CW_DEFAULT_RESOURCES "."
#endif

namespace cw::testing {

namespace {

// Makes the harness's own save folder under `root` (empty: the system temporary folder). When that is
// impossible (a full disk, a root that is not a folder) the harness stops the test with an error: it
// never takes over an existing folder, because it deletes its own folder when it ends.
std::string makeTempDir(const std::string& root) {
    std::filesystem::path base = root;
    if (base.empty()) {
        std::error_code ec;
        base = std::filesystem::temp_directory_path(ec);
        if (ec) throw std::runtime_error("Harness: no temporary folder for the save folder: " + ec.message());
    }
    std::string pattern = (base / "cw-harness-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("Harness: cannot create a temporary save folder under " + base.string() +
                                 ": " + std::strerror(errno));
    return pattern;
}

// Walks a subtree depth first; a transition is searched through the scenes it shows.
void walk(Node* node, const std::function<bool(Node*)>& visit) {
    if (!node || !visit(node)) return;
    if (auto* t = dynamic_cast<TransitionScene*>(node)) {
        if (t->inScene()) walk(t->inScene(), visit);
        if (t->outScene()) walk(t->outScene(), visit);
    }
    std::vector<RefPtr<Node>> children = node->getChildren();
    for (auto& c : children)
        walk(c.get(), visit);
}

} // namespace

Harness::Harness(HarnessOptions options) {
    setLogQuiet(true);
    seedRandom(options.seed);
    if (Director::exists()) Director::destroy();
    if (options.saveDir.empty()) {
        saveDir_ = makeTempDir(options.tempRoot);
        ownsSaveDir_ = true;
    } else {
        saveDir_ = options.saveDir;
    }
    DirectorConfig config;
    config.resourceDir =
        options.resourceDir.empty() ? std::string(CW_DEFAULT_RESOURCES) : options.resourceDir;
    config.saveDir = saveDir_;
    config.headless = true;
    if (options.makeRenderer) config.renderer = options.makeRenderer();
    if (options.makeStore)
        config.store = options.makeStore();
    else if (options.persistentStore)
        config.store = KeyValueStore::open(saveDir_ + "/settings.sqlite"); // the name the app uses
    Director::create(std::move(config));
}

Harness::~Harness() {
    Director::destroy();
    if (ownsSaveDir_) {
        std::error_code ec;
        std::filesystem::remove_all(saveDir_, ec);
    }
}

void Harness::run(RefPtr<Scene> scene) {
    director().runWithScene(std::move(scene));
}

void Harness::stepFrames(int n) {
    for (int i = 0; i < n; ++i)
        director().stepFrame();
}

void Harness::stepSeconds(double seconds) {
    const double interval = director().getAnimationInterval();
    // Whole frames; a hair of tolerance so that 0.5 s at 1/60 is 30 frames, not 31.
    const int frames = int(std::ceil(seconds / interval - 1e-6));
    stepFrames(frames);
}

void Harness::down(Vec2 p) {
    director().touchBegan(p);
}
void Harness::move(Vec2 p) {
    director().touchMoved(p);
}
void Harness::up(Vec2 p) {
    director().touchEnded(p);
}

void Harness::tap(Vec2 p) {
    down(p);
    stepFrames(1);
    up(p);
    stepFrames(1);
}

void Harness::drag(Vec2 a, Vec2 b, int steps) {
    steps = std::max(steps, 1);
    down(a);
    stepFrames(1);
    for (int i = 1; i <= steps; ++i) {
        const float f = float(i) / float(steps);
        move(a + (b - a) * f);
        stepFrames(1);
    }
    up(b);
    stepFrames(1);
}

void Harness::back() {
    director().keyBack();
}

Scene* Harness::runningScene() const {
    return Director::instance()->getRunningScene();
}

Node* Harness::find(const std::function<bool(Node*)>& pred, Node* root) const {
    Node* found = nullptr;
    walk(root ? root : runningScene(), [&](Node* n) {
        if (found) return false;
        if (pred(n)) {
            found = n;
            return false;
        }
        return true;
    });
    return found;
}

std::vector<Node*> Harness::findAll(const std::function<bool(Node*)>& pred, Node* root) const {
    std::vector<Node*> out;
    walk(root ? root : runningScene(), [&](Node* n) {
        if (pred(n)) out.push_back(n);
        return true;
    });
    return out;
}

Node* Harness::findByTag(int tag, Node* root) const {
    return find([tag](Node* n) { return n->getTag() == tag; }, root);
}

Node* Harness::findByName(const std::string& name, Node* root) const {
    return find([&name](Node* n) { return n->getName() == name; }, root);
}

Node* Harness::findByClass(const std::string& className, Node* root) const {
    return find([&className](Node* n) { return n->className() == className; }, root);
}

std::vector<Node*> Harness::findByPicture(const std::string& picture, Node* root) const {
    return findAll(
        [&picture](Node* n) {
            if (auto* item = dynamic_cast<MenuItemImage*>(n)) return item->pictureName() == picture;
            auto* sprite = dynamic_cast<Sprite*>(n);
            // The pictures inside an image item are the item's own; the item stands for them.
            if (!sprite || dynamic_cast<MenuItemImage*>(sprite->getParent())) return false;
            return sprite->pictureName() == picture;
        },
        root);
}

Vec2 Harness::worldCenter(const Node* node) {
    const Rect box = node->getBoundingBox();
    const Vec2 centre(box.midX(), box.midY());
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(centre) : centre;
}

bool Harness::soundPlayed(const std::string& file) const {
    for (const auto& s : sounds())
        if (s.file == file) return true;
    return false;
}

} // namespace cw::testing
