#pragma once
// A line (or lines) of UTF-8 text drawn with a TrueType font. The font name may be a file in the
// resource folder ("Candarab_0.ttf") or a family name ("Arial Rounded MT Bold"); anything that is not a
// readable file falls back to a free system font. The label picks a font that covers its text's script
// and shapes Arabic right to left and Devanagari with their scripts. Anchor is the centre by default.

#include "cw/render/Texture.h"
#include "cw/scene/Node.h"

namespace cw {

enum class TextAlignment { Left, Center, Right };

class Label : public Node {
  public:
    static RefPtr<Label> create(const std::string& text, const std::string& fontName, float fontSize);
    const char* typeName() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& fontName() const { return fontName_; }
    float fontSize() const { return fontSize_; }
    void setTextColor(Color4B c);
    Color4B textColor() const { return textColor_; }
    void setAlignment(TextAlignment a);
    // Wraps lines wider than `width` (0 = no wrapping).
    void setMaxLineWidth(float width);

    void draw(Renderer& renderer, const DrawContext& ctx) override;

    Label();

  private:
    void rebuild();
    std::string text_, fontName_;
    float fontSize_ = 12;
    float maxLineWidth_ = 0;
    Color4B textColor_{255, 255, 255, 255};
    TextAlignment alignment_ = TextAlignment::Center;
    RefPtr<Texture> rendered_;
};

} // namespace cw
