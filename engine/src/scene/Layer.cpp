// Scene, Layer and LayerColor: full-screen nodes whose position is their lower-left corner.

#include "cw/scene/Layer.h"

#include "cw/director/Director.h"
#include "cw/render/Renderer.h"

namespace cw {

namespace {

Size designSize() {
    return Director::exists() ? Director::instance()->getDesignSize() : Size(1024, 768);
}

// Scale and rotation turn about the centre, as players expect of a whole screen.
void makeFullScreen(Node* node) {
    node->setIgnoreAnchorPointForPosition(true);
    node->setAnchorPoint({0.5f, 0.5f});
    node->setContentSize(designSize());
}

} // namespace

RefPtr<Scene> Scene::create() {
    return createNode<Scene>();
}

bool Scene::init() {
    makeFullScreen(this);
    return true;
}

RefPtr<Layer> Layer::create() {
    return createNode<Layer>();
}

bool Layer::init() {
    makeFullScreen(this);
    return true;
}

RefPtr<LayerColor> LayerColor::create(Color4B color) {
    RefPtr<LayerColor> layer = createNode<LayerColor>(color);
    if (layer) layer->setOpacity(color.a);
    return layer;
}

RefPtr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    RefPtr<LayerColor> layer = create(color);
    if (layer) layer->setContentSize({width, height});
    return layer;
}

void LayerColor::draw(Renderer& renderer, const DrawContext& ctx) {
    // The fill's alpha became the node's opacity at creation, so fades act on it.
    Color4B c{uint8_t(unsigned(fill_.r) * ctx.color.r / 255), uint8_t(unsigned(fill_.g) * ctx.color.g / 255),
              uint8_t(unsigned(fill_.b) * ctx.color.b / 255), uint8_t(ctx.opacity * 255.0f + 0.5f)};
    if (c.a == 0) return;
    renderer.fillRect(ctx.world.applyRect(Rect(0, 0, contentSize_.width, contentSize_.height)), c);
}

} // namespace cw
