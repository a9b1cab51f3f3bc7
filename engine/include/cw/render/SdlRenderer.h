#pragma once
// The SDL2 drawing backend. A window renderer (accelerated where available, software otherwise) or a
// headless one drawing on an offscreen surface with SDL's software renderer (no video init needed).
// The design area maps to the whole target with exact fit (x and y stretched independently); world
// y-up becomes screen y-down. Straight (non-premultiplied) alpha throughout.
//
// Per draw the cheapest SDL path is taken: SDL_RenderCopy for unrotated quads, SDL_RenderCopyEx for
// rotated or mirrored ones, texture colour/alpha modulation for tint and opacity, SDL_RenderGeometry for
// triangles and skewed quads. On GL renderers consecutive quads of one texture are batched into a single
// geometry call. A window's frame is drawn straight into the back buffer; it is read back only when a
// picture of it is asked for (captureNextFrame). Device textures are made lazily from Texture::surface() and
// released with the texture, or earlier when only one holder is left (the picture cache: an animation
// frame not showing, a recently used picture kept for a scene coming back) and it is not drawn for a
// while: a picture that can be decoded again from its file gives up its device copy after
// `deviceIdleFrames()` frames without a draw and gets a new one, with the same pixels, when next drawn.
// Pictures of live nodes (hidden ones, a scene under the running one) keep theirs, so showing them again
// never waits for a decode.

#include "cw/render/Renderer.h"
#include "cw/render/Texture.h"

#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace cw {

class SdlRenderer final : public Renderer {
  public:
    // Null (and a log line) when SDL cannot make a renderer for the window.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync = true,
                                                        bool forceSoftware = false);
    // An offscreen software target of width x height pixels showing `design` units (0 = the target size
    // in pixels, i.e. one unit per pixel).
    static std::unique_ptr<SdlRenderer> createHeadless(int width = 1024, int height = 768, Size design = {});
    ~SdlRenderer() override;

    void beginFrame(Color4B clear) override;
    void endFrame() override;
    void drawQuad(Texture* texture, const Rect& src, const Vec2 corners[4], Color4B color,
                  BlendMode blend) override;
    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend) override;
    void fillRect(const Rect& world, Color4B color) override;
    bool saveFrame(const std::string& path, bool jpeg) override;

    void captureNextFrame() override { captureNext_ = true; }
    bool upload(Texture* texture) override { return deviceTexture(texture) != nullptr; }

    // What was drawn, as opaque RGB24 rows from top to bottom. In a window, outside a frame: the last
    // frame captured (see captureNextFrame).
    bool readPixels(std::vector<uint8_t>& rgb, int& width, int& height);
    // The area of world units mapped onto the target (1024 x 768 by default).
    void setDesignSize(Size design) { design_ = design; }
    Size designSize() const { return design_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // SDL's name of the renderer ("software", "opengl", ...).
    const char* driverName() const;
    bool batchesQuads() const { return batching_; }
    void setBatching(bool on) { batching_ = on; }
    // Shortcuts that leave the picture unchanged (on by default): quads and meshes wholly off the target
    // are skipped; when batching, so are quads showing only fully transparent texels, and opaque pictures at
    // full opacity are drawn unblended. Off only to check that they change nothing.
    void setDrawShortcuts(bool on) { shortcuts_ = on; }
    // Frames without a draw after which a device copy held only by the cache is dropped (0: never).
    void setDeviceIdleFrames(uint64_t frames) { idleFrames_ = frames; }
    uint64_t deviceIdleFrames() const { return idleFrames_; }
    static constexpr uint64_t kDeviceIdleFrames = 180;
    // Device copies this renderer holds for the textures whose slot it owns.
    size_t deviceCopies() const { return owned_.size(); }

    // What a device texture's pixels hold, measured once when it is made (batching renderers): whether
    // every texel is opaque, and the texel rectangle [x0, x1) x [y0, y1) outside which all are fully
    // transparent (empty when all are).
    struct Coverage {
        bool opaque = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

  private:
    SdlRenderer() = default;
    SDL_Texture* deviceTexture(Texture* texture);
    static void releaseDevice(void* owner, void* handle);
    void flushBatch();
    bool readTarget(std::vector<uint8_t>& rgb, int& width, int& height);
    // Plain copy of texels [u0,u1) x [v0,v1) to the screen rectangle at `topLeft` of size w x h, cut
    // to the target first: SDL's software scaler otherwise builds a temporary picture as large as the
    // whole destination (a picture blown up 17 times costs close to a gigabyte and a second).
    void drawAxisAligned(SDL_Texture* t, float u0, float v0, float u1, float v1, Vec2 topLeft, float w,
                         float h);
    void updateScale();
    // Drops the device copies not drawn within the last idleFrames_ frames (checked every few frames).
    void dropIdleDeviceCopies();
    void applyBlend(SDL_Texture* t, BlendMode blend);
    const Coverage* coverageOf(SDL_Texture* t);
    void forgetCoverage(SDL_Texture* t);
    // The blend mode that draws the same pixels most cheaply (opaque texels at full opacity: none).
    BlendMode effectiveBlend(SDL_Texture* t, BlendMode blend, Color4B color);
    // True when texels [u0,u1) x [v0,v1) are all fully transparent and the blend mode leaves what is
    // below them as it was.
    bool showsNothing(SDL_Texture* t, BlendMode blend, float u0, float v0, float u1, float v1);
    // True when the mesh's bounding box lies wholly off the target.
    bool meshOffTarget(const Vertex* vertices, int vertexCount) const;
    // Appends a quad (normalised texture coordinates) to the batch, drawing the batch first when the
    // texture or blend mode changes.
    void batchQuad(Texture* texture, BlendMode blend, float U0, float V0, float U1, float V1, Vec2 bl,
                   Vec2 br, Vec2 tr, Vec2 tl, SDL_Color c);
    Vec2 toScreen(Vec2 world) const { return {world.x * sx_, (design_.height - world.y) * sy_}; }

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // headless target
    SDL_Window* window_ = nullptr;
    // Window: the frame asked for by captureNextFrame(), read back before it was presented.
    bool captureNext_ = false;
    bool captured_ = false;
    std::vector<uint8_t> capturedRgb_;
    int capturedW_ = 0, capturedH_ = 0;
    Size design_{1024, 768};
    float sx_ = 1, sy_ = 1;
    int outW_ = 0, outH_ = 0;
    bool batching_ = false;
    bool shortcuts_ = true;
    bool inFrame_ = false;
    uint64_t frame_ = 1; // frames begun, from 1 (0 marks a device copy never drawn)
    uint64_t idleFrames_ = kDeviceIdleFrames;
    std::vector<Texture*> idle_; // scratch list of the sweep

    // Device textures this renderer made for textures it owns the slot of, by handle.
    std::unordered_map<SDL_Texture*, Texture*> owned_;
    // Textures whose slot belongs to another renderer (a second target drawing the same sprites).
    std::unordered_map<Texture*, std::pair<RefPtr<Texture>, SDL_Texture*>> foreign_;
    // Coverage of every device texture made while batching, and the last one looked up.
    std::unordered_map<SDL_Texture*, Coverage> coverage_;
    SDL_Texture* lastCoverageTexture_ = nullptr;
    const Coverage* lastCoverage_ = nullptr;

    // Quad batch (GL) and scratch buffers reused every frame.
    Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Alpha;
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<int> scratchIndices_;
    bool warnedIndices_ = false;
};

} // namespace cw
