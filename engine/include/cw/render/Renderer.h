#pragma once
// The drawing backend. Nodes draw through this interface in world design units; the backend maps the
// 1024 x 768 design area to its target (exact fit). Implementations: SDL windowed, SDL headless
// (offscreen software target), and a null renderer that draws nothing.

#include "cw/base/Types.h"

#include <string>

namespace cw {

class Texture;

enum class BlendMode { Alpha, Additive, None, Multiply };

struct Vertex {
    Vec2 position; // world design units
    Color4B color; // multiplied with the texel
    Vec2 uv;       // 0..1 texture coordinates
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Color4B clear) = 0;
    virtual void endFrame() = 0;
    // A textured quad: `src` is the texel rectangle (pixels, origin top-left, as in the picture file);
    // `corners` are world positions of the quad's bottom-left, bottom-right, top-right, top-left.
    virtual void drawQuad(Texture* texture, const Rect& src, const Vec2 corners[4], Color4B color,
                          BlendMode blend) = 0;
    // Triangles (skeleton meshes, particles); texture may be null for flat colour.
    virtual void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount, BlendMode blend) = 0;
    // A flat rectangle in world space.
    virtual void fillRect(const Rect& world, Color4B color) = 0;
    // Saves what was drawn since beginFrame as an opaque RGB picture (PNG or JPEG by `jpeg`). A window
    // keeps a frame for this only when asked before it is drawn (captureNextFrame).
    virtual bool saveFrame(const std::string& path, bool jpeg) = 0;
    // The next frame drawn stays readable after it is shown (windows present and forget their frames).
    virtual void captureNextFrame() {}
    // Drawing may be skipped altogether when nobody looks (headless tests).
    virtual bool isNull() const { return false; }
    // Makes the device copy of a picture now, ahead of its first draw (between frames). False when this
    // renderer keeps none or cannot make it.
    virtual bool upload(Texture*) { return false; }
};

// Draws nothing; used by headless runs until a picture is asked for.
class NullRenderer : public Renderer {
  public:
    void beginFrame(Color4B) override {}
    void endFrame() override {}
    void drawQuad(Texture*, const Rect&, const Vec2[4], Color4B, BlendMode) override {}
    void drawTriangles(Texture*, const Vertex*, int, const int*, int, BlendMode) override {}
    void fillRect(const Rect&, Color4B) override {}
    bool saveFrame(const std::string&, bool) override { return false; }
    bool isNull() const override { return true; }
};

} // namespace cw
