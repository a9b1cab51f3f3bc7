#pragma once
// Image menus. A Menu is a layer-like node holding MenuItems; it takes a touch that lands on one of its
// enabled, visible items before any layer behind it sees the touch, shows the item's selected picture
// while the finger is on it and calls the item's callback when the finger is lifted inside the item.
// A disabled menu or item takes nothing.

#include "cw/scene/Sprite.h"

#include <functional>
#include <initializer_list>

namespace cw {

class MenuItem;
using MenuCallback = std::function<void(MenuItem* sender)>;

class MenuItem : public Node {
  public:
    const char* typeName() const override { return "MenuItem"; }
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    void setCallback(MenuCallback cb) { callback_ = std::move(cb); }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    // Runs the callback (the item is kept alive during the call).
    virtual void activate();
    // The item's rectangle in its parent's space (what a touch must hit).
    Rect rect() const { return getBoundingBox(); }

    MenuItem() { anchor_ = {0.5f, 0.5f}; }

  protected:
    virtual void onEnabledChanged() {}
    bool enabled_ = true;
    bool selected_ = false;
    MenuCallback callback_;
};

class MenuItemImage : public MenuItem {
  public:
    // Any picture name may be empty; the selected and disabled pictures fall back to the normal one.
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selectedPicture,
                                        MenuCallback cb = nullptr);
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selectedPicture,
                                        const std::string& disabled, MenuCallback cb);
    const char* typeName() const override { return "MenuItemImage"; }

    void setNormalImage(const std::string& pictureName);
    void setSelectedImage(const std::string& pictureName);
    void setDisabledImage(const std::string& pictureName);
    // The picture currently shown.
    const std::string& pictureName() const;
    Sprite* normalImage() const { return normal_.get(); }
    Sprite* selectedImage() const { return selected_image_.get(); }

    void selected() override;
    void unselected() override;

    MenuItemImage() = default;

  protected:
    void onEnabledChanged() override;
    void updateShown();
    Sprite* shownSprite() const;
    RefPtr<Sprite> normal_, selected_image_, disabled_;
};

class Menu : public Node {
  public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> create(std::initializer_list<MenuItem*> items);
    static RefPtr<Menu> createWithArray(const std::vector<RefPtr<MenuItem>>& items);
    const char* typeName() const override { return "Menu"; }

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The enabled, visible item under a world point, or null.
    MenuItem* itemForTouch(Vec2 world) const;

    // Touch protocol used by the director's dispatcher; true when the menu takes the touch.
    bool touchBegan(Vec2 world);
    void touchMoved(Vec2 world);
    void touchEnded(Vec2 world);
    void touchCancelled();

    Menu();

  private:
    bool enabled_ = true;
    RefPtr<MenuItem> tracked_;
};

} // namespace cw
