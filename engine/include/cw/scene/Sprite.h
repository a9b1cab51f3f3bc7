#pragma once
// A picture on screen. Built from a picture name resolved in the resource folder through the texture
// cache. A missing or undecodable picture gives an empty sprite (content size 0) and one log line; the
// game goes on. Negative scale mirrors. The anchor is the centre by default.

#include "cw/render/Renderer.h"
#include "cw/render/Texture.h"
#include "cw/scene/Node.h"

namespace cw {

class Sprite : public Node {
  public:
    // Never null: a missing picture gives an empty sprite.
    static RefPtr<Sprite> create(const std::string& pictureName);
    static RefPtr<Sprite> create();
    static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture);
    const char* typeName() const override { return "Sprite"; }

    // Shows another picture (whole texture); the content size follows it.
    void setTexture(const std::string& pictureName);
    void setTexture(RefPtr<Texture> texture);
    Texture* getTexture() const { return texture_.get(); }
    // Texel rectangle shown (pixels, origin top-left); the content size becomes its size.
    void setTextureRect(const Rect& rect);
    Rect getTextureRect() const { return textureRect_; }
    bool hasTexture() const { return texture_ != nullptr; }
    // Name of the picture shown ("" when empty).
    const std::string& pictureName() const { return pictureName_; }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode blendMode() const { return blend_; }

    void draw(Renderer& renderer, const DrawContext& ctx) override;

    Sprite();

  protected:
    RefPtr<Texture> texture_;
    std::string pictureName_;
    Rect textureRect_;
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

} // namespace cw
