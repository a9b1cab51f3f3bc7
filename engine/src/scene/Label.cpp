// Text labels rendered with SDL2_ttf into a texture whose size is the label's content size.

#include "cw/scene/Label.h"

#include "FontCatalog.h"
#include "cw/director/Director.h"
#include "cw/render/Renderer.h"

#include <SDL_ttf.h>

#include <cmath>
#include <optional>

namespace cw {

Label::Label() {
    anchor_ = {0.5f, 0.5f};
}

RefPtr<Label> Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    RefPtr<Label> label = createNode<Label>();
    if (!label) return nullptr;
    label->text_ = text;
    label->fontName_ = fontName;
    // A size that is NaN, infinite, zero or negative becomes 12. The fields are set directly, not
    // through the setters, so the text is rendered once.
    label->fontSize_ = std::isfinite(fontSize) && fontSize > 0 ? fontSize : 12;
    label->rebuild();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void Label::setTextColor(Color4B c) {
    if (c == textColor_) return;
    textColor_ = c;
    rebuild();
}

void Label::setAlignment(TextAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    rebuild();
}

void Label::setMaxLineWidth(float width) {
    // Zero means no width limit: SDL_ttf then breaks lines only at newlines. Replacing NaN also
    // keeps the comparison below meaningful, as NaN never equals itself.
    width = std::isfinite(width) ? std::max(0.0f, width) : 0.0f;
    if (width == maxLineWidth_) return;
    maxLineWidth_ = width;
    rebuild();
}

// The old picture goes first, so every early return leaves a label with zero size that draw()
// skips. The content size is overwritten here, so a size set from outside lasts only until the
// next rebuild.
void Label::rebuild() {
    rendered_.reset();
    if (text_.empty()) {
        setContentSize({0, 0});
        return;
    }
    // The running director's fonts; without one, fonts opened for this text alone (system fonts and
    // absolute paths only), closed again once it is drawn into the picture.
    std::optional<fonts::FontCatalog> ownFonts;
    fonts::FontCatalog* catalog =
        Director::exists() ? &Director::instance()->fonts() : &ownFonts.emplace(nullptr);
    // Font sizes are whole numbers here: 12.5 rounds to 13.
    TTF_Font* font = catalog->fontFor(fontName_, int(std::lround(fontSize_)), text_);
    if (!font) {
        setContentSize({0, 0});
        return;
    }
    // Alignment is stored on the font, which other labels may share through the catalog, so it
    // must be set before each rendering.
    TTF_SetFontWrappedAlign(font, alignment_ == TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : alignment_ == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                       : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color color{textColor_.r, textColor_.g, textColor_.b, textColor_.a};
    SDL_Surface* s =
        TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), color, Uint32(std::lround(maxLineWidth_)));
    if (!s) {
        setContentSize({0, 0});
        return;
    }
    rendered_ = Texture::fromSurface(s, "label:" + text_);
    if (rendered_)
        setContentSize(rendered_->size());
    else
        setContentSize({0, 0});
}

void Label::draw(Renderer& renderer, const DrawContext& ctx) {
    if (!rendered_) return;
    // The quad uses the picture's own size, so changing the content size does not stretch the
    // text. The text colour is already in the picture; c carries only the node's tint and opacity,
    // where 0.5 becomes 128.
    const float w = float(rendered_->width()), h = float(rendered_->height());
    const Vec2 corners[4] = {ctx.world.apply({0, 0}), ctx.world.apply({w, 0}), ctx.world.apply({w, h}),
                             ctx.world.apply({0, h})};
    const Color4B c{ctx.color.r, ctx.color.g, ctx.color.b,
                    uint8_t(std::clamp(ctx.opacity, 0.0f, 1.0f) * 255.0f + 0.5f)};
    renderer.drawQuad(rendered_.get(), Rect(0, 0, w, h), corners, c, BlendMode::Alpha);
}

} // namespace cw
