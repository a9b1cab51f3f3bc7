/*
 * Builds the language pop-up and acts on its buttons. All items share one callback, which tells
 * them apart by tag: closing restores the host's home screen state and removes the pop-up, while a
 * language is saved, reported to the host and followed by a new main screen. Opening and closing
 * also keep isMultiLanguagePopupOpen and the host's more-games button in step with what is on
 * screen.
 */
#include "LanguageSelection.h"
#include "SavedKeys.h"

#include "GameGlobals.h"
#include "HostServices.h"
#include "MainScreen.h"
#include "MultiLanguage.h"
#include "Toolkit.h"

#include "cw/director/Director.h"
#include "cw/input/Touch.h"
#include "cw/scene/Sprite.h"

namespace {
constexpr int kBackdropTag = 1000;
constexpr int kCloseTag = 1001;
// Language button n stands in column n % 4 of row n / 4.
constexpr float kButtonX[4] = {269, 440, 605, 765};
constexpr float kButtonY[3] = {594, 393, 201};
constexpr float kButtonScale = 0.6f;
constexpr float kBackdropScaleX = 1.2f, kBackdropScaleY = 1.0f;
constexpr float kBoxRotation = 90.0f; // the box picture stands upright
constexpr cw::Vec2 kClosePoint{880, 691};
constexpr int kCloseZ = 10;
// A chosen language moves the pop-up out of sight until the main screen is rebuilt, this long after.
constexpr cw::Vec2 kOutOfSight{10000, 10000};
constexpr float kRebuildDelay = 0.2f;
} // namespace

cw::RefPtr<LanguageSelection> LanguageSelection::create() {
    return cw::createNode<LanguageSelection>();
}

LanguageSelection::~LanguageSelection() {
    // The comparison matters when a newer pop-up has already taken the global: destroying the
    // older one must not clear the newer one's pointer.
    if (Language == this) Language = nullptr;
}

bool LanguageSelection::init() {
    if (!cw::Layer::init()) return false;
    setClassName("LanguageSelection");
    WinSize = cw::Director::instance()->getWinSize();
    isMultiLanguagePopupOpen = true;
    demoClass::QIVPromotion_HideMoreButton();
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);

    auto callback = [this](cw::MenuItem* item) { Button_TouchMethod(item); };
    auto addMenu = [this](cw::MenuItem* item, cw::Vec2 at, int z) {
        auto menu = cw::Menu::create({item});
        // Each item gets a menu of its own, and the menu carries the position, so the item itself
        // stays at its menu's origin.
        menu->setPosition(at);
        addChild(menu, z);
        Menus.push_back(menu.get());
    };

    // The backdrop catches every touch that lands on it, so the scene behind stays untouched.
    auto backdrop = cw::MenuItemImage::create("Complete_PopupBg.png", "Complete_PopupBg.png", callback);
    // This tag matches neither branch of Button_TouchMethod, so a tap on the backdrop is swallowed
    // without any effect.
    backdrop->setTag(kBackdropTag);
    backdrop->setScale(kBackdropScaleX, kBackdropScaleY);
    backdrop->setEnabled(true);
    auto box = cw::Sprite::create("PopUp_Box.png");
    const cw::Size size = backdrop->getContentSize();
    box->setPosition(size.width / 2, size.height / 2);
    box->setRotation(kBoxRotation);
    backdrop->addChild(box);
    addMenu(backdrop, kScreenCentre, 0);
    Backdrop_Item = backdrop.get();

    auto close = cw::MenuItemImage::create("PopUp_Close.png", "PopUp_Close.png", callback);
    close->setTag(kCloseTag);
    close->setScale(1.0f);
    addMenu(close, kClosePoint, kCloseZ);
    Close_Item = close.get();

    for (int n = 0; n <= 10; ++n) {
        const std::string picture = "Language_" + std::to_string(n) + ".png";
        auto item = cw::MenuItemImage::create(picture, picture, callback);
        item->setTag(n);
        item->setScale(kButtonScale);
        // Button 6, for example, stands in column 2 of row 1, at (605, 393).
        addMenu(item, {kButtonX[n % 4], kButtonY[n / 4]}, 0);
        Language_Items[n] = item.get();
    }
    return true;
}

void LanguageSelection::Button_TouchMethod(cw::MenuItem* item) {
    if (!item) return;
    const int tag = item->getTag();
    if (tag == kCloseTag) {
        demoClass::QIVPromotion_ShowHomeScreenPopup(true);
        demoClass::QIVPromotion_ShowMoreButton();
        isMultiLanguagePopupOpen = false;
        PlayEffect("Other button.mp3");
        // This has to stay the last step, because leaving the parent can destroy the pop-up, and
        // its members must not be used after that.
        removeFromParent();
    } else if (tag >= 0 && tag <= 10) {
        PlayEffect("Other button.mp3");
        LanguageID = LanguageIdForButton(tag);
        auto& store = cw::Director::instance()->store();
        store.setBool(SavedKey::LanguageChosen, true);
        store.flush();
        store.setInt(SavedKey::LanguageId, LanguageID);
        store.flush();
        // The pop-up has to stay alive, since the rebuild is scheduled on it. Moving it away hides
        // it and takes its buttons out of reach, so a second language cannot be picked during the
        // 0.2 s.
        setPosition(kOutOfSight);
        demoClass::QIVPromotion_ShowMoreButton();
        demoClass::My_LanguageCodeIs(LanguageID);
        scheduleOnce([this](float) { navigate(); }, kRebuildDelay, "navigate");
    }
}

void LanguageSelection::navigate() {
    cw::Director::instance()->replaceScene(MainScreen::scene());
}

bool LanguageSelection::onTouchBegan(const cw::Touch& touch) {
    touchPoint_ = convertToNodeSpace(touch.location);
    return true;
}
void LanguageSelection::onTouchMoved(const cw::Touch& touch) {
    touchPoint_ = convertToNodeSpace(touch.location);
}
void LanguageSelection::onTouchEnded(const cw::Touch& touch) {
    touchPoint_ = convertToNodeSpace(touch.location);
}
