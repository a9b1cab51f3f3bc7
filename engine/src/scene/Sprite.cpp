// Sprite: one textured quad; the picture comes from the director's texture cache by name.

#include "cw/scene/Sprite.h"

#include "cw/base/Log.h"
#include "cw/director/Director.h"

#include <utility>

namespace cw {

namespace {

// Draws one textured rectangle and keeps its texture, source rectangle, content size and picture
// name in step. Setting a picture by name looks up the texture and hands it to the other
// setTexture(), which selects the whole picture and sizes the node to it; setTextureRect() can
// then narrow both. draw() stretches the source rectangle over the content box.
RefPtr<Texture> lookUp(const std::string& name) {
    if (name.empty() || !Director::exists()) return nullptr;
    return Director::instance()->textures().get(name); // logs a missing picture once
}

} // namespace

Sprite::Sprite() {
    anchor_ = {0.5f, 0.5f};
}

RefPtr<Sprite> Sprite::create(const std::string& pictureName) {
    RefPtr<Sprite> s = createNode<Sprite>();
    s->setTexture(pictureName);
    return s;
}

RefPtr<Sprite> Sprite::create() {
    return createNode<Sprite>();
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture) {
    RefPtr<Sprite> s = createNode<Sprite>();
    s->setTexture(std::move(texture));
    return s;
}

void Sprite::setTexture(const std::string& pictureName) {
    RefPtr<Texture> t = lookUp(pictureName);
    setTexture(t);
    // The call above stored the texture's own name; the requested name replaces it, or an empty
    // one when the lookup failed.
    pictureName_ = t ? pictureName : std::string();
}

void Sprite::setTexture(RefPtr<Texture> texture) {
    texture_ = std::move(texture);
    if (texture_) {
        pictureName_ = texture_->name();
        textureRect_ = Rect(0, 0, float(texture_->width()), float(texture_->height()));
    } else {
        pictureName_.clear();
        textureRect_ = Rect();
    }
    setContentSize(textureRect_.size);
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const DrawContext& ctx) {
    if (!texture_ || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    const float w = contentSize_.width, h = contentSize_.height;
    // Flipping mirrors the quad inside its own box; negative scales mirror through the transform.
    float x0 = 0, x1 = w, y0 = 0, y1 = h;
    if (flipX_) std::swap(x0, x1);
    if (flipY_) std::swap(y0, y1);
    // A flip swaps the ends of the box, so the corners change places while the source rectangle
    // stays the same.
    const Vec2 corners[4] = {ctx.world.apply({x0, y0}), ctx.world.apply({x1, y0}), ctx.world.apply({x1, y1}),
                             ctx.world.apply({x0, y1})};
    // Adding 0.5 rounds to the nearest step: opacity 0.5 gives 127.5 + 0.5 = 128.
    const Color4B color{ctx.color.r, ctx.color.g, ctx.color.b, uint8_t(ctx.opacity * 255.0f + 0.5f)};
    if (color.a == 0) return;
    renderer.drawQuad(texture_.get(), textureRect_, corners, color, blend_);
}

} // namespace cw
