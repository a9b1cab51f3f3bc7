// Image menus: items show a picture per state; a Menu tracks one finger over its items.

#include "cw/scene/Menu.h"

#include "cw/base/Log.h"
#include "cw/director/Director.h"

namespace cw {

namespace {

const std::string kNoPicture;

RefPtr<Sprite> pictureSprite(const std::string& name) {
    if (name.empty()) return nullptr;
    RefPtr<Sprite> s = Sprite::create(name);
    s->setAnchorPoint({0, 0});
    s->setPosition(0, 0);
    return s;
}

bool visibleChain(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

} // namespace

// --- MenuItem ---

void MenuItem::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    onEnabledChanged();
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);
    // The callback may replace itself (setCallback) while it runs: call a copy.
    MenuCallback cb = callback_;
    cb(this);
}

// --- MenuItemImage ---

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selectedPicture,
                                            MenuCallback cb) {
    return create(normal, selectedPicture, "", std::move(cb));
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selectedPicture,
                                            const std::string& disabled, MenuCallback cb) {
    RefPtr<MenuItemImage> item = createNode<MenuItemImage>();
    item->setNormalImage(normal);
    item->setSelectedImage(selectedPicture);
    item->setDisabledImage(disabled);
    item->setCallback(std::move(cb));
    return item;
}

void MenuItemImage::setNormalImage(const std::string& pictureName) {
    if (normal_) removeChild(normal_.get());
    normal_ = pictureSprite(pictureName);
    if (!normal_) normal_ = Sprite::create(); // keeps the item's size and hit box defined (empty)
    normal_->setAnchorPoint({0, 0});
    addChild(normal_.get());
    setContentSize(normal_->getContentSize());
    updateShown();
}

void MenuItemImage::setSelectedImage(const std::string& pictureName) {
    if (selected_image_) removeChild(selected_image_.get());
    selected_image_ = pictureSprite(pictureName);
    if (selected_image_) addChild(selected_image_.get());
    updateShown();
}

void MenuItemImage::setDisabledImage(const std::string& pictureName) {
    if (disabled_) removeChild(disabled_.get());
    disabled_ = pictureSprite(pictureName);
    if (disabled_) addChild(disabled_.get());
    updateShown();
}

Sprite* MenuItemImage::shownSprite() const {
    if (!enabled_ && disabled_) return disabled_.get();
    if (enabled_ && selected_ && selected_image_) return selected_image_.get();
    return normal_.get();
}

const std::string& MenuItemImage::pictureName() const {
    Sprite* s = shownSprite();
    return s ? s->pictureName() : kNoPicture;
}

void MenuItemImage::updateShown() {
    Sprite* shown = shownSprite();
    for (Sprite* s : {normal_.get(), selected_image_.get(), disabled_.get()})
        if (s) s->setVisible(s == shown);
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateShown();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateShown();
}

void MenuItemImage::onEnabledChanged() {
    updateShown();
}

// --- Menu ---

Menu::Menu() {
    // Position (0, 0): the items' positions are places in the menu's parent. Scaling turns about the
    // centre of the screen, like a layer.
    setIgnoreAnchorPointForPosition(true);
    anchor_ = {0.5f, 0.5f};
    contentSize_ = Director::exists() ? Director::instance()->getDesignSize() : Size(1024, 768);
}

RefPtr<Menu> Menu::create() {
    return createNode<Menu>();
}

RefPtr<Menu> Menu::create(std::initializer_list<MenuItem*> items) {
    RefPtr<Menu> menu = createNode<Menu>();
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

RefPtr<Menu> Menu::createWithArray(const std::vector<RefPtr<MenuItem>>& items) {
    RefPtr<Menu> menu = createNode<Menu>();
    for (auto& item : items)
        if (item) menu->addChild(item.get());
    return menu;
}

MenuItem* Menu::itemForTouch(Vec2 world) const {
    const auto& children = getChildren();
    const Affine toWorld = nodeToWorldTransform();
    // Front to back: the item drawn last is the one the finger sees.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Rect r = toWorld.applyRect(item->rect());
        // An item shrunk to nothing (scale 0, or a menu at scale 0) cannot be hit.
        if (r.size.width <= 0 || r.size.height <= 0) continue;
        if (r.containsPoint(world)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Vec2 world) {
    if (!enabled_ || !isRunning() || !visibleChain(this)) return false;
    MenuItem* item = itemForTouch(world);
    if (!item) return false;
    tracked_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Vec2 world) {
    MenuItem* item = enabled_ ? itemForTouch(world) : nullptr;
    if (item == tracked_.get()) return;
    if (tracked_) tracked_->unselected();
    tracked_ = item;
    if (tracked_) tracked_->selected();
}

void Menu::touchEnded(Vec2 world) {
    RefPtr<MenuItem> item = std::move(tracked_);
    tracked_.reset();
    if (!item) return;
    item->unselected();
    // Activation needs the finger lifted on the item, and the menu still enabled and on screen.
    if (!enabled_ || !isRunning() || !visibleChain(this)) return;
    if (itemForTouch(world) != item.get()) return;
    RefPtr<Menu> keep(this);
    item->activate();
}

void Menu::touchCancelled() {
    if (tracked_) tracked_->unselected();
    tracked_.reset();
}

} // namespace cw
