#pragma once
// Small fixtures for the engine core tests: a harness with one running scene, an action that records
// what is done to it, a renderer that records what is drawn, and picture files made on the fly.

#include "cw/cw.h"
#include "cw/testing/Harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace cwtest {

// A harness running one empty scene.
class SceneTest : public ::testing::Test {
  protected:
    explicit SceneTest(cw::testing::HarnessOptions options = {}) : h(std::move(options)) {}
    void SetUp() override {
        scene = cw::Scene::create();
        h.run(scene);
    }
    // Adds a plain node to the running scene.
    cw::Node* addNode(cw::Vec2 position = {}) {
        cw::RefPtr<cw::Node> n = cw::Node::create();
        n->setPosition(position);
        scene->addChild(n.get());
        return n.get();
    }

    cw::testing::Harness h;
    cw::RefPtr<cw::Scene> scene;
};

// A timed action that counts its starts, stops and updates.
class ProbeAction : public cw::ActionInterval {
  public:
    static cw::RefPtr<ProbeAction> create(float duration) {
        cw::RefPtr<ProbeAction> a(new ProbeAction());
        a->initWithDuration(duration);
        return a;
    }
    void startWithTarget(cw::Node* t) override {
        cw::ActionInterval::startWithTarget(t);
        ++starts;
    }
    void stop() override {
        ++stops;
        cw::ActionInterval::stop();
    }
    void update(float t) override { lastT = t; }
    cw::RefPtr<cw::ActionInterval> cloneInterval() const override { return create(duration_); }

    int starts = 0, stops = 0;
    float lastT = -1;
};

// Records the quads drawn, by texture.
class RecordingRenderer : public cw::Renderer {
  public:
    struct Quad {
        cw::Texture* texture;
        cw::Vec2 corners[4];
        cw::Color4B color;
    };
    void beginFrame(cw::Color4B) override { quads.clear(); }
    void endFrame() override {}
    void drawQuad(cw::Texture* t, const cw::Rect&, const cw::Vec2 c[4], cw::Color4B color,
                  cw::BlendMode) override {
        quads.push_back({t, {c[0], c[1], c[2], c[3]}, color});
    }
    void drawTriangles(cw::Texture*, const cw::Vertex*, int, const int*, int, cw::BlendMode) override {}
    void fillRect(const cw::Rect& r, cw::Color4B c) override { fills.push_back({r, c}); }
    bool saveFrame(const std::string&, bool) override { return false; }

    std::vector<Quad> quads;
    std::vector<std::pair<cw::Rect, cw::Color4B>> fills;
};

// Writes a w x h one-colour BMP picture; the texture loader reads it by its content.
inline void writePicture(const std::filesystem::path& file, int w, int h, uint32_t rgba = 0xff0000ff) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, rgba);
    ASSERT_EQ(SDL_SaveBMP(s, file.string().c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
}

// A temporary resource folder with a few pictures, removed at the end. When the folder cannot be made
// the constructor throws (the test fails); it never falls back to a folder it did not make.
class PictureFolder {
  public:
    PictureFolder() : PictureFolder(std::filesystem::temp_directory_path()) {}
    explicit PictureFolder(const std::filesystem::path& root) {
        std::string pattern = (root / "cw-pictures-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary picture folder under " + root.string());
        dir_ = pattern;
    }
    ~PictureFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void add(const std::string& name, int w, int h) {
        writePicture(std::filesystem::path(dir_) / name, w, h);
    }
    const std::string& dir() const { return dir_; }

  private:
    std::string dir_;
};

constexpr float kFrame = 1.0f / 60.0f;

} // namespace cwtest
