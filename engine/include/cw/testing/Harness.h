#pragma once
// Headless test harness: creates a director with headless backends (in-memory store unless a save
// folder is given), seeds the random source, runs a scene, steps frames of exactly 1/60 s, injects
// touches and the back key at design coordinates, and finds nodes in the running scene. When it cannot
// make its own save folder, the constructor throws std::runtime_error (the test fails).

#include "cw/director/Director.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cw::testing {

struct HarnessOptions {
    uint64_t seed = 1;
    std::string resourceDir;      // empty: the generated art pack of the build (CW_DEFAULT_RESOURCES)
    std::string saveDir;          // empty: in-memory store, save folder a fresh temporary directory
    bool persistentStore = false; // open a real store file in saveDir
    std::string tempRoot;         // where the own save folder is made; empty: the system temporary folder
    // When set, makes the store instead (tests that watch or interrupt the writes).
    std::function<std::unique_ptr<KeyValueStore>()> makeStore;
    // When set, makes a drawing renderer instead of the null one (frames are drawn only when asked).
    std::function<std::unique_ptr<Renderer>()> makeRenderer;
};

class Harness {
  public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Director& director() { return *Director::instance(); }

    void run(RefPtr<Scene> scene);
    void stepFrames(int n);
    // Steps whole frames until at least `seconds` of game time have passed.
    void stepSeconds(double seconds);
    double time() const { return Director::instance()->time(); }

    void down(Vec2 p);
    void move(Vec2 p);
    void up(Vec2 p);
    // down + one frame + up + one frame.
    void tap(Vec2 p);
    // down at a, `steps` moves towards b over as many frames, up at b.
    void drag(Vec2 a, Vec2 b, int steps = 10);
    void back();

    Scene* runningScene() const;
    // Depth-first search of the running scene (or `root`).
    Node* find(const std::function<bool(Node*)>& pred, Node* root = nullptr) const;
    std::vector<Node*> findAll(const std::function<bool(Node*)>& pred, Node* root = nullptr) const;
    Node* findByTag(int tag, Node* root = nullptr) const;
    Node* findByName(const std::string& name, Node* root = nullptr) const;
    Node* findByClass(const std::string& className, Node* root = nullptr) const;
    // Sprites and menu items showing this picture.
    std::vector<Node*> findByPicture(const std::string& picture, Node* root = nullptr) const;
    // World-space centre of a node's bounding box (where a finger would tap it).
    static Vec2 worldCenter(const Node* node);

    const std::vector<SoundRecord>& sounds() const { return Director::instance()->audio().played(); }
    bool soundPlayed(const std::string& file) const;
    const std::vector<HostCall>& hostCalls() const { return Director::instance()->host().calls(); }
    KeyValueStore& store() { return Director::instance()->store(); }
    const std::string& saveDir() const { return saveDir_; }

  private:
    std::string saveDir_;
    bool ownsSaveDir_ = false;
};

} // namespace cw::testing
