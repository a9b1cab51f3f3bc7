#pragma once
// The director: owns the running scene and the stack of pushed scenes, the frame clock, the scheduler,
// the action manager, input dispatch, and the backends (renderer, audio, store, resources, host,
// texture cache). There is one director per process (tests create and destroy one per test).
//
// Services: Director::instance() is the one way to the engine's services, for the game and for the
// nodes it creates (a sprite's picture comes from its texture cache, an emitter from its emitter
// cache, a label's font from its font catalog, a node's actions and callbacks run on its action
// manager and scheduler). The backends do not reach back for it: the director builds each with
// what it needs (audio with its resources and game clock, the host with its clock, the texture cache
// with its resources and the renderer that draws, the emitter cache with its resources and textures,
// the font catalog with its resources). Everything those backends
// cache (sound lengths, decoded sounds, emitters, fonts, pictures) lives as long as the director, so
// a director made after another one starts cold.
//
// Frame loop: mainLoopStep(dt) delivers queued input, runs the scheduler, advances actions, updates the
// audio bookkeeping and applies a pending scene change; the settings it saves reach the disk in one
// durable write at its end. In a window dt is the real frame time; headless
// it is exactly the animation interval (1/60 s), so a test steps the game frame by frame. Drawing
// happens only when drawFrame() is called (a window every frame; headless only when a picture is asked);
// while a renderer draws, the texture cache decodes pictures ahead on its loader thread, which the
// director's end joins.

#include "cw/actions/ActionManager.h"
#include "cw/audio/Audio.h"
#include "cw/host/Host.h"
#include "cw/input/Touch.h"
#include "cw/render/Renderer.h"
#include "cw/render/Texture.h"
#include "cw/resources/Resources.h"
#include "cw/scene/Layer.h"
#include "cw/scheduler/Scheduler.h"
#include "cw/store/KeyValueStore.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cw {

class EmitterCache;
class TransitionScene;
namespace fonts {
class FontCatalog;
}

struct DirectorConfig {
    std::string resourceDir = ".";
    std::string saveDir = ".";
    bool headless = true;
    std::unique_ptr<Renderer> renderer;   // null: NullRenderer
    std::unique_ptr<AudioBackend> audio;  // null: headless audio
    std::unique_ptr<KeyValueStore> store; // null: in-memory store
    std::unique_ptr<Host> host;           // null: a quiet recording host
};

class Director {
  public:
    // Creates the process's director (replacing none: destroy the previous one first).
    static Director* create(DirectorConfig config);
    static void destroy();
    static Director* instance();
    static bool exists();

    // --- scenes ---
    void runWithScene(RefPtr<Scene> scene);
    // Replaces the running scene (the top of the stack). A TransitionScene wraps the incoming scene.
    void replaceScene(RefPtr<Scene> scene);
    void pushScene(RefPtr<Scene> scene);
    void popScene();
    void popToRootScene();
    // Replaces the whole stack with one scene (home buttons, the reward screen).
    void replaceAllScenes(RefPtr<Scene> scene);
    Scene* getRunningScene() const;
    // Bottom to top. During a transition the top is the transition.
    const std::vector<RefPtr<Scene>>& sceneStack() const { return stack_; }
    bool isInTransition() const;
    // Called by a transition when it finishes.
    void transitionFinished(TransitionScene* t);

    // --- clock ---
    void mainLoopStep(float dt);
    // One headless frame of exactly the animation interval.
    void stepFrame() { mainLoopStep(float(animationInterval_)); }
    double time() const { return time_; }
    uint64_t frame() const { return frame_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    // Background: scheduling, actions and drawing halt (time still counts for the script clock).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool on) { displayStats_ = on; }

    // --- design resolution (exact fit: x and y stretched independently) ---
    void setDesignResolutionSize(Size design) { designSize_ = design; }
    Size getDesignSize() const { return designSize_; }
    Size getWinSize() const { return designSize_; }
    void setFrameSize(Size pixels) { frameSize_ = pixels; }
    Size getFrameSize() const { return frameSize_; }
    // Window pixel (origin top-left, y down) -> design units (origin bottom-left, y up).
    Vec2 windowToDesign(Vec2 pixel) const;

    // --- input (design units, world space) ---
    void touchBegan(Vec2 p);
    void touchMoved(Vec2 p);
    void touchEnded(Vec2 p);
    void touchCancelled();
    void keyBack();
    bool isTouchDown() const { return touchDown_; }

    // --- drawing ---
    // Draws the running scene (and a transition's two scenes) into the renderer.
    void drawFrame();
    Renderer& renderer() { return *renderer_; }
    void setRenderer(std::unique_ptr<Renderer> r);
    bool isHeadless() const { return headless_; }

    // --- services ---
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    Audio& audio() { return *audio_; }
    KeyValueStore& store() { return *store_; }
    Resources& resources() { return *resources_; }
    Host& host() { return *host_; }
    TextureCache& textures() { return textures_; }
    // Engine-internal caches that end with the director: particle emitters read from files (with their
    // pictures) and open fonts. A new director starts with both empty.
    EmitterCache& emitters() { return *emitters_; }
    fonts::FontCatalog& fonts() { return *fonts_; }

    // Hook called once per frame after the scheduler and actions (used by the script driver).
    void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

    ~Director();

  private:
    explicit Director(DirectorConfig config);
    void shutdown();
    void applyPendingScene();
    void dispatchTouch(int phase, Vec2 p);
    void enterScene(Scene* scene);
    void leaveScene(Scene* scene, bool cleanup);

    std::vector<RefPtr<Scene>> stack_;
    // Scene changes asked for during a frame, applied in order at its end (and only once no transition
    // is running, so a step of the incoming scene cannot cut a fade short).
    enum class Pending { Replace, Push, Pop, PopToRoot, ReplaceAll, TransitionDone };
    struct Request {
        Pending kind;
        RefPtr<Scene> scene;
    };
    std::vector<Request> requests_;
    bool pushedByTransition_ = false; // the running transition came from pushScene (keep `out`)

    // Declared before the scheduler, the actions, the backends and the texture cache, so that it is
    // destroyed after them: textures still held there release their device textures through it. The
    // scenes are gone by then (shutdown() ends them first).
    std::unique_ptr<Renderer> renderer_;
    // Before everything built with it (audio, fonts, emitters), so that it outlives them.
    std::unique_ptr<Resources> resources_;
    Scheduler scheduler_;
    ActionManager actions_;
    // Ends with the director: its loader thread is joined here.
    TextureCache textures_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<EmitterCache> emitters_;
    std::unique_ptr<fonts::FontCatalog> fonts_;
    std::function<void()> frameHook_;

    double time_ = 0;
    uint64_t frame_ = 0;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool displayStats_ = false;
    bool headless_ = true;
    Size designSize_{1024, 768};
    Size frameSize_{1024, 768};

    // Current touch: what took it.
    bool touchDown_ = false;
    Touch touch_;
    std::vector<RefPtr<Node>> touchTargets_; // layers that asked for the rest of the touch, or one menu
};

} // namespace cw
