// Off-screen pictures of a node: drawn on a software target of the given size (one design unit per
// pixel), read back as RGB and saved as PNG or JPEG.

#include "cw/scene/RenderTexture.h"

#include "cw/base/Log.h"
#include "cw/director/Director.h"
#include "cw/render/SdlRenderer.h"

#include <SDL_image.h>

namespace cw {

// Draws a node and its subtree through a headless renderer, keeps the pixels in rgb_ and writes
// them out as an image. saveToFile() works from that buffer alone, so render() has to run first.
// An empty rgb_ means there is no picture: render() clears it before any early return and again
// when reading back fails.
RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        logf("RenderTexture: size %dx%d out of range", width, height);
        return nullptr;
    }
    RefPtr<RenderTexture> rt = createNode<RenderTexture>(width, height);
    if (rt) rt->setContentSize(Size(float(width), float(height)));
    return rt;
}

void RenderTexture::render(Node* node) {
    rgb_.clear();
    if (!node) return;
    auto target = SdlRenderer::createHeadless(width_, height_);
    if (!target) return;
    target->beginFrame({0, 0, 0, 255});
    const Node* parent = node->getParent();
    // The parent's transform keeps the node where it stands in the world, while opacity and colour
    // start at 1 and white instead of coming from its ancestors.
    node->visit(*target, parent ? parent->nodeToWorldTransform() : Affine{}, 1.0f, Color3B::white());
    target->endFrame();
    int w = 0, h = 0;
    if (!target->readPixels(rgb_, w, h)) rgb_.clear();
}

bool RenderTexture::saveToFile(const std::string& path, bool jpeg) {
    if (rgb_.empty()) {
        logf("RenderTexture: nothing rendered to save as \"%s\"", path.c_str());
        return false;
    }
    std::string full = path;
    // Only a path starting with '/' is used as given; the rest need a director to resolve them.
    if (path.empty() || path.front() != '/') {
        if (!Director::exists()) return false;
        auto p = Director::instance()->resources().writablePath(path);
        if (!p) return false;
        full = *p;
    }
    // The surface borrows rgb_ without copying it, so the buffer must stay unchanged until
    // SDL_FreeSurface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgb_.data(), width_, height_, 24, width_ * 3,
                                                        SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    int rc = jpeg ? IMG_SaveJPG(s, full.c_str(), 90) : IMG_SavePNG(s, full.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        logf("RenderTexture: cannot save \"%s\": %s", full.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace cw
