// SDL2 renderer backend: see SdlRenderer.h for the drawing paths it picks.

#include "cw/render/SdlRenderer.h"

#include "cw/base/Log.h"

#include <SDL_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cmath>
#include <cstring>

namespace cw {

namespace {

constexpr float kPi = 3.14159265358979f;

SDL_BlendMode sdlBlend(BlendMode b) {
    switch (b) {
    case BlendMode::Alpha:
        return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Multiply:
        return SDL_BLENDMODE_MOD;
    }
    return SDL_BLENDMODE_BLEND;
}

float snapToPixel(float v) {
    const float whole = std::round(v);
    return std::fabs(v - whole) < 1e-3f ? whole : v;
}

SDL_Color sdlColor(Color4B c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

// Whether every texel is opaque, and the smallest texel rectangle holding every texel that is not fully
// transparent (empty when none is). `surface` is RGBA32: the alpha byte comes fourth in every pixel.
SdlRenderer::Coverage measureCoverage(const SDL_Surface* surface) {
    SdlRenderer::Coverage c;
    c.opaque = true;
    int x0 = surface->w, y0 = surface->h, x1 = 0, y1 = 0;
    for (int y = 0; y < surface->h; ++y) {
        const uint8_t* row =
            static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        int first = -1, last = -1;
        for (int x = 0; x < surface->w; ++x) {
            const uint8_t a = row[size_t(x) * 4 + 3];
            if (a != 255) c.opaque = false;
            if (a != 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    if (x1 <= x0) x0 = y0 = x1 = y1 = 0;
    c.x0 = x0, c.y0 = y0, c.x1 = x1, c.y1 = y1;
    return c;
}

} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync,
                                                          bool forceSoftware) {
    if (!window) return nullptr;
    // SDL only batches its own commands when no driver is forced, unless asked to.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // A software renderer shows its frame through the window system's own framebuffer. SDL would
    // otherwise copy it into a GL texture every frame, loading a whole GL driver (tens of MiB) for that.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Nothing is drawn with depth: the GL surface gets no depth buffer (SDL asks for one by default, and
    // a software GL driver keeps it, the size of the window, in memory).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = forceSoftware ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (vsync && !forceSoftware) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r && !forceSoftware) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        logf("Renderer: cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> out(new SdlRenderer());
    out->renderer_ = r;
    out->window_ = window;
    out->batching_ = std::strncmp(out->driverName(), "opengl", 6) == 0;
    out->updateScale();
    return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height, Size design) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        logf("Renderer: offscreen size %dx%d out of range", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        logf("Renderer: cannot create an offscreen surface: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        logf("Renderer: cannot create the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> out(new SdlRenderer());
    out->renderer_ = r;
    out->surface_ = surface;
    out->design_ = (design.width > 0 && design.height > 0) ? design : Size(float(width), float(height));
    out->updateScale();
    return out;
}

SdlRenderer::~SdlRenderer() {
    // Textures outlive the renderer (the scene tree is torn down later): empty their slots first.
    for (auto& [handle, texture] : owned_) {
        SDL_DestroyTexture(handle);
        texture->deviceHandle = nullptr;
        texture->deviceOwner = nullptr;
        texture->deviceRelease = nullptr;
    }
    owned_.clear();
    for (auto& [texture, entry] : foreign_)
        SDL_DestroyTexture(entry.second);
    foreign_.clear();
    coverage_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

const char* SdlRenderer::driverName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

void SdlRenderer::updateScale() {
    if (surface_) {
        outW_ = surface_->w;
        outH_ = surface_->h;
    } else {
        SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    }
    sx_ = design_.width > 0 ? float(outW_) / design_.width : 1;
    sy_ = design_.height > 0 ? float(outH_) / design_.height : 1;
}

void SdlRenderer::beginFrame(Color4B clear) {
    updateScale();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    inFrame_ = true;
    ++frame_;
}

void SdlRenderer::endFrame() {
    flushBatch();
    if (window_) {
        // The back buffer is undefined once presented: a capture asked for is read back now.
        if (captureNext_) {
            captureNext_ = false;
            captured_ = readTarget(capturedRgb_, capturedW_, capturedH_);
        }
        SDL_RenderPresent(renderer_);
    } else {
        SDL_RenderFlush(renderer_);
    }
    inFrame_ = false;
    dropIdleDeviceCopies();
}

void SdlRenderer::dropIdleDeviceCopies() {
    // A sweep every few frames is enough: copies go within a few frames of idleFrames_.
    constexpr uint64_t kSweepEvery = 15;
    if (idleFrames_ == 0 || frame_ % kSweepEvery != 0 || frame_ <= idleFrames_) return;
    idle_.clear();
    for (const auto& [handle, texture] : owned_)
        if (texture->deviceLastFrame + idleFrames_ < frame_ && texture->refCount() == 1 &&
            texture->decodesAgain())
            idle_.push_back(texture);
    if (idle_.empty()) return;
    for (Texture* texture : idle_) {
        releaseDevice(this, texture->deviceHandle);
        texture->deviceHandle = nullptr;
        texture->deviceOwner = nullptr;
        texture->deviceRelease = nullptr;
        texture->deviceDropped = true;
    }
    idle_.clear();
#if defined(__GLIBC__)
    malloc_trim(0); // the driver's copies were large blocks: give them back to the system
#endif
}

void SdlRenderer::releaseDevice(void* owner, void* handle) {
    auto* self = static_cast<SdlRenderer*>(owner);
    auto* t = static_cast<SDL_Texture*>(handle);
    // A batch may still refer to this texture: draw it before it goes.
    auto it = self->owned_.find(t);
    if (it != self->owned_.end() && self->batchTexture_ == it->second) self->flushBatch();
    self->owned_.erase(t);
    self->forgetCoverage(t);
    SDL_DestroyTexture(t);
}

SDL_Texture* SdlRenderer::deviceTexture(Texture* texture) {
    if (!texture) return nullptr;
    if (texture->deviceOwner == this) {
        texture->deviceLastFrame = frame_;
        return static_cast<SDL_Texture*>(texture->deviceHandle);
    }
    if (!texture->surface()) return nullptr;
    if (texture->deviceOwner == nullptr) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, texture->surface());
        if (!t) {
            logf("Renderer: cannot make a device texture for \"%s\": %s", texture->name().c_str(),
                 SDL_GetError());
            return nullptr;
        }
        texture->deviceHandle = t;
        texture->deviceOwner = this;
        texture->deviceRelease = &SdlRenderer::releaseDevice;
        texture->deviceLastFrame = frame_;
        texture->deviceDropped = false;
        owned_[t] = texture;
        if (batching_) coverage_[t] = measureCoverage(texture->surface());
        texture->releasePixels(); // the device copy is enough; decoded again if ever needed
        return t;
    }
    auto it = foreign_.find(texture);
    if (it != foreign_.end()) return it->second.second;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, texture->surface());
    if (!t) return nullptr;
    foreign_[texture] = {RefPtr<Texture>(texture), t};
    if (batching_) coverage_[t] = measureCoverage(texture->surface());
    return t;
}

const SdlRenderer::Coverage* SdlRenderer::coverageOf(SDL_Texture* t) {
    if (t == lastCoverageTexture_) return lastCoverage_;
    auto it = coverage_.find(t);
    lastCoverageTexture_ = t;
    lastCoverage_ = it == coverage_.end() ? nullptr : &it->second;
    return lastCoverage_;
}

void SdlRenderer::forgetCoverage(SDL_Texture* t) {
    coverage_.erase(t);
    if (lastCoverageTexture_ == t) {
        lastCoverageTexture_ = nullptr;
        lastCoverage_ = nullptr;
    }
}

void SdlRenderer::applyBlend(SDL_Texture* t, BlendMode blend) {
    SDL_SetTextureBlendMode(t, sdlBlend(blend));
}

void SdlRenderer::flushBatch() {
    if (batchIndices_.empty()) return;
    SDL_Texture* t = deviceTexture(batchTexture_);
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        applyBlend(t, batchBlend_);
        SDL_RenderGeometry(renderer_, t, batchVertices_.data(), int(batchVertices_.size()),
                           batchIndices_.data(), int(batchIndices_.size()));
    }
    batchVertices_.clear();
    batchIndices_.clear();
    batchTexture_ = nullptr;
}

void SdlRenderer::drawQuad(Texture* texture, const Rect& src, const Vec2 corners[4], Color4B color,
                           BlendMode blend) {
    if (!texture || color.a == 0) return;
    SDL_Texture* t = deviceTexture(texture);
    if (!t) return;

    // Texel rectangle clipped to the picture.
    const float tw = float(texture->width()), th = float(texture->height());
    float u0 = std::clamp(src.minX(), 0.0f, tw), u1 = std::clamp(src.maxX(), 0.0f, tw);
    float v0 = std::clamp(src.minY(), 0.0f, th), v1 = std::clamp(src.maxY(), 0.0f, th);
    if (u1 <= u0 || v1 <= v0) return;

    const Vec2 bl = toScreen(corners[0]), br = toScreen(corners[1]), tr = toScreen(corners[2]),
               tl = toScreen(corners[3]);
    // Wholly off the target (most of a long scrolling strip): nothing of it would show.
    if (shortcuts_ &&
        (std::max({bl.x, br.x, tr.x, tl.x}) <= 0 || std::min({bl.x, br.x, tr.x, tl.x}) >= float(outW_) ||
         std::max({bl.y, br.y, tr.y, tl.y}) <= 0 || std::min({bl.y, br.y, tr.y, tl.y}) >= float(outH_)))
        return;

    if (batching_) {
        if (showsNothing(t, blend, u0, v0, u1, v1)) return;
        batchQuad(texture, effectiveBlend(t, blend, color), u0 / tw, v0 / th, u1 / tw, v1 / th, bl, br, tr,
                  tl, sdlColor(color));
        return;
    }

    SDL_SetTextureColorMod(t, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t, color.a);
    applyBlend(t, blend);
    const SDL_Rect srcRect{int(std::lround(u0)), int(std::lround(v0)), int(std::lround(u1 - u0)),
                           int(std::lround(v1 - v0))};

    // The picture's "right" and "down" axes on screen.
    const Vec2 right = br - bl, down = bl - tl;
    const float w = right.length(), h = down.length();
    if (w < 1e-4f || h < 1e-4f) return;
    const float eps = 1e-3f * std::max(1.0f, std::max(w, h));
    if (std::fabs(right.y) < eps && std::fabs(down.x) < eps && right.x > 0 && down.y > 0) {
        drawAxisAligned(t, u0, v0, u1, v1, tl, right.x, down.y);
        return;
    }
    const float cross = right.x * down.y - right.y * down.x;
    const float dot = right.x * down.x + right.y * down.y;
    if (std::fabs(dot) <= 1e-3f * w * h) {
        // Rotation and scale only (possibly mirrored): one RenderCopyEx about the quad's centre.
        const bool mirrored = cross < 0;
        const float angle = mirrored ? std::atan2(-right.y, -right.x) : std::atan2(right.y, right.x);
        const Vec2 c = (bl + br + tr + tl) * 0.25f;
        // As for unrotated quads: float error (31.99998 for 32) would have SDL's software path
        // truncate the size, drawing a pixel short after an extra scaling pass.
        const float sw = snapToPixel(w), sh = snapToPixel(h);
        const SDL_FRect dst{snapToPixel(c.x - sw / 2), snapToPixel(c.y - sh / 2), sw, sh};
        SDL_RenderCopyExF(renderer_, t, &srcRect, &dst, double(angle * 180.0f / kPi), nullptr,
                          mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        return;
    }
    // Skewed (non-uniform scale under rotation): two triangles.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    const SDL_Color c = sdlColor(color);
    const float U0 = u0 / tw, U1 = u1 / tw, V0 = v0 / th, V1 = v1 / th;
    const SDL_Vertex v[4] = {{{bl.x, bl.y}, c, {U0, V1}},
                             {{br.x, br.y}, c, {U1, V1}},
                             {{tr.x, tr.y}, c, {U1, V0}},
                             {{tl.x, tl.y}, c, {U0, V0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, t, v, 4, idx, 6);
}

BlendMode SdlRenderer::effectiveBlend(SDL_Texture* t, BlendMode blend, Color4B color) {
    // Blending an opaque texel at full opacity gives the texel itself: drawn unblended, the GL driver
    // need not read what lies below, and may drop what an opaque quad covers altogether.
    if (!shortcuts_ || blend != BlendMode::Alpha || color.a != 255) return blend;
    const Coverage* c = coverageOf(t);
    return c && c->opaque ? BlendMode::None : blend;
}

bool SdlRenderer::showsNothing(SDL_Texture* t, BlendMode blend, float u0, float v0, float u1, float v1) {
    // Fully transparent texels change nothing under alpha or additive blending. (Cutting a quad down
    // to the texels that show would move where texel edges fall by a rounding error, and a pixel
    // centre exactly on an edge, common at half-pixel positions, would then pick the other texel.)
    if (!shortcuts_ || (blend != BlendMode::Alpha && blend != BlendMode::Additive)) return false;
    const Coverage* c = coverageOf(t);
    if (!c) return false;
    if (!(u1 <= float(c->x0) || u0 >= float(c->x1) || v1 <= float(c->y0) || v0 >= float(c->y1))) return false;
    // Filtered sampling blends in the texels round the rectangle, which may show.
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    return SDL_GetTextureScaleMode(t, &mode) == 0 && mode == SDL_ScaleModeNearest;
}

void SdlRenderer::batchQuad(Texture* texture, BlendMode blend, float U0, float V0, float U1, float V1,
                            Vec2 bl, Vec2 br, Vec2 tr, Vec2 tl, SDL_Color c) {
    if (batchTexture_ != texture || batchBlend_ != blend) {
        flushBatch();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    const int base = int(batchVertices_.size());
    batchVertices_.push_back({{bl.x, bl.y}, c, {U0, V1}});
    batchVertices_.push_back({{br.x, br.y}, c, {U1, V1}});
    batchVertices_.push_back({{tr.x, tr.y}, c, {U1, V0}});
    batchVertices_.push_back({{tl.x, tl.y}, c, {U0, V0}});
    for (int i : {0, 1, 2, 0, 2, 3})
        batchIndices_.push_back(base + i);
}

void SdlRenderer::drawAxisAligned(SDL_Texture* t, float u0, float v0, float u1, float v1, Vec2 topLeft,
                                  float w, float h) {
    const float px = w / (u1 - u0), py = h / (v1 - v0); // screen pixels per texel
    float x0 = topLeft.x, y0 = topLeft.y;
    if (x0 < 0 || y0 < 0 || x0 + w > float(outW_) || y0 + h > float(outH_)) {
        const float cx0 = std::max(x0, 0.0f), cy0 = std::max(y0, 0.0f);
        const float cx1 = std::min(x0 + w, float(outW_)), cy1 = std::min(y0 + h, float(outH_));
        if (cx1 <= cx0 || cy1 <= cy0) return;
        // Whole texels covering the visible part, so the picture keeps its exact place and scale.
        const float nu0 = std::max(u0, std::floor(u0 + (cx0 - x0) / px));
        const float nu1 = std::min(u1, std::ceil(u0 + (cx1 - x0) / px));
        const float nv0 = std::max(v0, std::floor(v0 + (cy0 - y0) / py));
        const float nv1 = std::min(v1, std::ceil(v0 + (cy1 - y0) / py));
        x0 += (nu0 - u0) * px;
        y0 += (nv0 - v0) * py;
        w = (nu1 - nu0) * px;
        h = (nv1 - nv0) * py;
        u0 = nu0, u1 = nu1, v0 = nv0, v1 = nv1;
    }
    const SDL_Rect srcRect{int(std::lround(u0)), int(std::lround(v0)), int(std::lround(u1 - u0)),
                           int(std::lround(v1 - v0))};
    // Float error (31.99999 for 32) would make SDL's software path truncate the size and take its
    // scaling blit, one pixel short: values within a thousandth of a whole pixel are that pixel.
    const SDL_FRect dst{snapToPixel(x0), snapToPixel(y0), snapToPixel(w), snapToPixel(h)};
    SDL_RenderCopyF(renderer_, t, &srcRect, &dst);
}

bool SdlRenderer::meshOffTarget(const Vertex* vertices, int vertexCount) const {
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (int i = 1; i < vertexCount; ++i) {
        x0 = std::min(x0, vertices[i].position.x);
        x1 = std::max(x1, vertices[i].position.x);
        y0 = std::min(y0, vertices[i].position.y);
        y1 = std::max(y1, vertices[i].position.y);
    }
    // World y grows upwards: the highest point is the top edge on screen.
    const Vec2 topLeft = toScreen({x0, y1}), bottomRight = toScreen({x1, y0});
    return bottomRight.x <= 0 || topLeft.x >= float(outW_) || bottomRight.y <= 0 || topLeft.y >= float(outH_);
}

void SdlRenderer::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount, BlendMode blend) {
    if (!vertices || vertexCount <= 0 || indexCount <= 0 || !indices) return;
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            if (!warnedIndices_)
                logf("Renderer: triangle index %d out of range (%d vertices); skipped", indices[i],
                     vertexCount);
            warnedIndices_ = true;
            return;
        }
    }
    SDL_Texture* t = texture ? deviceTexture(texture) : nullptr;
    if (texture && !t) return;
    if (shortcuts_ && meshOffTarget(vertices, vertexCount)) return;
    if (batching_ && t) {
        // Textured meshes join the quad batch: one skeleton's slots mostly share one atlas.
        if (batchTexture_ != texture || batchBlend_ != blend) {
            flushBatch();
            batchTexture_ = texture;
            batchBlend_ = blend;
        }
        const int base = int(batchVertices_.size());
        for (int i = 0; i < vertexCount; ++i) {
            const Vec2 p = toScreen(vertices[i].position);
            batchVertices_.push_back(
                {{p.x, p.y}, sdlColor(vertices[i].color), {vertices[i].uv.x, vertices[i].uv.y}});
        }
        for (int i = 0; i < indexCount; ++i)
            batchIndices_.push_back(base + indices[i]);
        return;
    }
    flushBatch();
    scratch_.resize(size_t(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Vec2 p = toScreen(vertices[i].position);
        scratch_[size_t(i)] = {{p.x, p.y}, sdlColor(vertices[i].color), {vertices[i].uv.x, vertices[i].uv.y}};
    }
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        applyBlend(t, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(blend));
    }
    SDL_RenderGeometry(renderer_, t, scratch_.data(), vertexCount, indices, indexCount);
}

void SdlRenderer::fillRect(const Rect& world, Color4B color) {
    flushBatch();
    if (color.a == 0) return;
    const Vec2 a = toScreen({world.minX(), world.maxY()});
    const SDL_FRect r{a.x, a.y, world.size.width * sx_, world.size.height * sy_};
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer_, &r);
}

bool SdlRenderer::readTarget(std::vector<uint8_t>& rgb, int& width, int& height) {
    flushBatch();
    width = outW_;
    height = outH_;
    if (width <= 0 || height <= 0) return false;
    rgb.assign(size_t(width) * size_t(height) * 3, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3) != 0) {
        logf("Renderer: cannot read the frame back: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgb, int& width, int& height) {
    // A window's back buffer holds the frame only until it is presented: between frames, the copy
    // taken at the end of the frame that asked for one.
    if (window_ && !inFrame_) {
        if (!captured_) {
            log("Renderer: no frame was captured to read back");
            return false;
        }
        rgb = capturedRgb_;
        width = capturedW_;
        height = capturedH_;
        return true;
    }
    return readTarget(rgb, width, height);
}

bool SdlRenderer::saveFrame(const std::string& path, bool jpeg) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (!readPixels(rgb, w, h)) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), w, h, 24, w * 3, SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    int rc = jpeg ? IMG_SaveJPG(s, path.c_str(), 90) : IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        logf("Renderer: cannot save \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace cw
