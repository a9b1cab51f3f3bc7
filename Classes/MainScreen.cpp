// The title scene. Sections: creation; build steps; settings row; touch and back key; scheduled steps
// (touch gating, doors and walk, idles, clouds); completion.

#include "MainScreen.h"
#include "SavedKeys.h"

#include "CustomActions.h"
#include "GameGlobals.h"
#include "HostServices.h"
#include "LanguageSelection.h"
#include "ParticleSetup.h"
#include "SkeletonHelpers.h"
#include "Toolkit.h"

#include "cw/actions/EaseActions.h"
#include "cw/actions/InstantActions.h"
#include "cw/actions/IntervalActions.h"
#include "cw/base/Log.h"
#include "cw/base/Random.h"
#include "cw/director/Director.h"
#include "cw/input/Touch.h"
#include "cw/particles/ParticleSystem.h"
#include "cw/scene/RenderTexture.h"

#include "LevelScreen.h"

namespace {

constexpr int kGearTag = 1000;
constexpr int kMusicTag = 1002;
constexpr int kSoundTag = 1003;
constexpr int kShareTag = 1004;
constexpr int kIdleActionTag = 7001; // the pending next random idle of a family member
const cw::Vec2 kRowHome(70, 400);
const char* const kCloudPictures[2] = {"MainScreen_cloud.png", "MainScreen_cloud2.png"};
// A cloud takes 50 s to cross and one starts every 5 s: at most 11 are out at once (the one leaving and
// the one arriving in the same second), all of one picture at worst.
constexpr int kCloudsPerPicture = 11;
const cw::Vec2 kLanguageButtonHome(70, 545);

void setItemPicture(cw::MenuItemImage* item, const std::string& picture) {
    item->setNormalImage(picture);
    item->setSelectedImage(picture);
}

} // namespace

// --- creation ---

cw::RefPtr<cw::Scene> MainScreen::scene() {
    auto scene = cw::Scene::create();
    if (auto layer = create()) scene->addChild(layer);
    return scene;
}

cw::RefPtr<MainScreen> MainScreen::create() {
    return cw::createNode<MainScreen>();
}

// --- build steps ---

bool MainScreen::init() {
    if (!cw::Layer::init()) return false;
    setClassName("MainScreen");
    auto* director = cw::Director::instance();

    GoogleAnalytics::sendScreen("Cartwhistle_MainScreen");
    setKeypadEnabled(false);
    scheduleOnce([this](float) { Enable_KeyBack(); }, 3.0f, "Enable_KeyBack");
    StopAllEffects();
    demoClass::QIVPromotion_HideMoreButton();

    auto particles = ParticleSetup::create();
    addChild(particles, 100);
    Prtcl_Main = particles.get();

    SetTouchOffWithDuration(1.0f);

    scheduleOnce([this](float) { LoadQiv(); }, 0.8f, "LoadQiv");
    scheduleOnce([this](float) { StartSound(); }, 1.0f, "StartSound");

    // Background.
    auto sky = cw::Sprite::create("MainScreen_sky-bg.png");
    sky->setPosition(512, 384);
    addChild(sky, 1);
    auto skyParticles = cw::ParticleSystem::create("SkyParticle.plist");
    skyParticles->setPosition(512, 384);
    addChild(skyParticles, 1);
    auto supermarket = cw::Sprite::create("MainScreen_supermarket.png");
    supermarket->setPosition(512, 384);
    addChild(supermarket, 2);
    auto gateLeft = cw::Sprite::create("MainScreen_gate-1.png");
    gateLeft->setPosition(428, 314);
    addChild(gateLeft, 3);
    Gate_Left = gateLeft.get();
    auto gateRight = cw::Sprite::create("MainScreen_gate-2.png");
    gateRight->setPosition(588, 310);
    addChild(gateRight, 3);
    Gate_Right = gateRight.get();

    // Title, bobbing; opacity 255 is what lets it answer a tap, from 4.0 s on.
    const bool english = LanguageID == 13;
    auto bob = [] {
        return cw::RepeatForever::create(
            cw::Sequence::create(cw::MoveBy::create(0.5f, {0, -10}), cw::MoveBy::create(0.5f, {0, 10})));
    };
    auto title = cw::Sprite::create("img_Title_" + std::to_string(LanguageID) + ".png");
    title->setPosition(english ? cw::Vec2(482, 562) : cw::Vec2(512, 532));
    addChild(title, 3);
    title->runAction(bob());
    title->setOpacity(254);
    title->runAction(cw::Sequence::create(cw::DelayTime::create(4.0f), cw::FadeTo::create(0.0f, 255)));
    Title_Sprite = title.get();
    if (english) {
        auto extra = cw::Sprite::create("cartwhistle.png");
        extra->setPosition(514, 409);
        addChild(extra, 3);
        extra->runAction(bob());
        Title_Extra = extra.get();
    }

    runAction(
        cw::Sequence::create(cw::DelayTime::create(1.0f), SoundAction::create("CARTWHISTLE .mp3", 2.5f)));

    auto street = cw::Sprite::create("MainScreen_street.png");
    street->setPosition(512, 384);
    addChild(street, 4);

    director->audio().setBackgroundMusicVolume(music == 1 ? 1.0f : 0.0f);

    // Language button, breathing with a pause of 1 or 2 s drawn once.
    auto languageButton = cw::Sprite::create("MainScreen_multy.png");
    languageButton->setPosition(kLanguageButtonHome);
    languageButton->setScale(1.0f, Btn_Scale_Y);
    addChild(languageButton, 4);
    const float pause = float((arc4random() & 1) + 1);
    languageButton->runAction(cw::RepeatForever::create(
        cw::Sequence::create(cw::ScaleTo::create(0.5f, 0.9f), cw::ScaleTo::create(0.5f, 1.0f, 1.3f),
                             cw::DelayTime::create(pause))));
    Language_Button = languageButton.get();

    // The family, waiting behind the doors.
    auto panda = CreateSkeleton("Panda_Girl.json", "Panda_Girl.atlas", 1.0f);
    panda->setPosition(564, 264);
    panda->setScale(-0.2f, 0.2f);
    addChild(panda, 1);
    panda->setSkin("default");
    panda->setAnimation(1, "Idle", true);
    HideSlot(panda, "Riban");
    Panda = panda.get();

    auto companion = CreateSkeleton("Panda_Girl.json", "Panda_Girl.atlas", 1.0f);
    companion->setPosition(506, 270);
    companion->setScale(0.15f);
    addChild(companion, 1);
    companion->setSkin("default");
    companion->setAnimation(1, "Idle", true);
    HideSlot(companion, "Bag/Bag_L");
    HideSlot(companion, "Bag/Bag_L2");
    Companion = companion.get();

    for (cw::SkeletonNode* member : {Panda, Companion}) {
        auto shadow = cw::Sprite::create("P8_Shadow.png");
        shadow->setPosition(3, 22);
        member->addChild(shadow, -1);
    }
    for (int m = 0; m < 2; ++m) {
        cw::SkeletonNode* member = m == 0 ? Panda : Companion;
        Next_Idle[size_t(m)] = std::make_unique<KeptDelayedAction>(
            [this, member] { return cw::CallFunc::create([this, member] { CharacterAnimation(member); }); });
    }
    Create_Clouds();

    schedule([this](float) { Cloud_Animation(); }, 1.0f, "Cloud_Animation");
    scheduleOnce([this](float) { Dooraction(); }, 1.0f, "Dooraction");

    create_SettingPanel();
    return true;
}

// --- settings row ---

void MainScreen::create_SettingPanel() {
    auto callback = [this](cw::MenuItem* item) { ActionOnSettingPanel(item); };
    auto makeItem = [&](const std::string& picture, int tag) {
        auto item = cw::MenuItemImage::create(picture, picture, callback);
        item->setTag(tag);
        item->setPosition(kRowHome);
        item->setScale(1.0f);
        return item;
    };
    auto musicItem = makeItem("Setting_3_1.png", kMusicTag);
    auto soundItem = makeItem("Setting_4_1.png", kSoundTag);
    auto shareItem = makeItem("Setting_5_1.png", kShareTag);
    auto gearItem = makeItem("Setting_1_1.png", kGearTag);

    // The gear comes last so that it is drawn over the folded row.
    auto menu = cw::Menu::create({musicItem.get(), soundItem.get(), shareItem.get(), gearItem.get()});
    addChild(menu, 60);
    menu->setPosition(0, 270);
    Setting_Menu = menu.get();

    setItemPicture(musicItem, music == 1 ? "Setting_3_1.png" : "Setting_3_2.png");
    setItemPicture(soundItem, sfx == 1 ? "Setting_4_1.png" : "Setting_4_2.png");

    Setting_Music = musicItem.get();
    Setting_Sound = soundItem.get();
    Setting_Share = shareItem.get();
    Setting_Gear = gearItem.get();
    for (cw::MenuItemImage* item : {Setting_Music, Setting_Sound, Setting_Share})
        item->setEnabled(false);
    isPanelOpen = false;
}

void MainScreen::PlayButtonSound() {
    StopEffect(Button_Sound_ID);
    Button_Sound_ID = PlayEffect("Other button.mp3");
}

void MainScreen::ActionOnSettingPanel(cw::MenuItem* item) {
    if (isMultiLanguagePopupOpen || gateShowing() || !item) return;
    auto& audio = cw::Director::instance()->audio();
    cw::MenuItemImage* const row[3] = {Setting_Music, Setting_Sound, Setting_Share};

    switch (item->getTag()) {
    case kGearTag:
        if (!isPanelOpen) {
            PlayButtonSound();
            isPanelOpen = true;
            for (auto* r : row)
                r->setEnabled(false);
            unschedule("EnabledPanel");
            scheduleOnce([this](float) { EnabledPanel(); }, 1.0f, "EnabledPanel");
            const cw::Vec2 gear = Setting_Gear->getPosition();
            for (int i = 1; i <= 3; ++i) {
                cw::MenuItemImage* r = row[i - 1];
                r->stopAllActions();
                r->setScale(1.0f);
                const float w = r->getBoundingBox().size.width;
                r->runAction(cw::EaseBackOut::create(
                    cw::MoveTo::create(1.0f, {gear.x + (w + 15) * float(i), gear.y})));
            }
        } else {
            unschedule("EnabledPanel");
            PlayButtonSound();
            isPanelOpen = false;
            for (auto* r : row) {
                r->stopAllActions();
                r->setScale(1.0f);
                r->setEnabled(false);
                r->runAction(cw::MoveTo::create(1.0f, kRowHome));
            }
        }
        break;
    case kMusicTag:
        PlayButtonSound();
        if (music == 1) {
            music = 0;
            audio.setBackgroundMusicVolume(0.0f);
            setItemPicture(Setting_Music, "Setting_3_2.png");
        } else {
            music = 1;
            audio.setBackgroundMusicVolume(1.0f);
            setItemPicture(Setting_Music, "Setting_3_1.png");
        }
        break;
    case kSoundTag: {
        PlayButtonSound();
        auto& store = cw::Director::instance()->store();
        if (sfx == 1) {
            sfx = 0;
            audio.setEffectsVolume(0.0f);
            store.setInt(SavedKey::SoundUi, 0);
            store.flush();
            setItemPicture(Setting_Sound, "Setting_4_2.png");
        } else {
            sfx = 1;
            audio.setEffectsVolume(1.0f);
            store.setInt(SavedKey::SoundUi, 1);
            store.flush();
            setItemPicture(Setting_Sound, "Setting_4_1.png");
        }
        break;
    }
    case kShareTag:
        if (ParentalGate::IsRequired())
            OpenParentalGate();
        else
            Share();
        break;
    default:
        break;
    }
}

// --- share (behind the grown-up's gate) ---

void MainScreen::OpenParentalGate() {
    PlayButtonSound();
    // The row stays still under the overlay; the gate hands it back when it has gone.
    Setting_Menu->setEnabled(false);
    Parental_Gate = ParentalGate::create([this] { Share(); }, [this] { Setting_Menu->setEnabled(true); });
    if (!Parental_Gate) {
        Setting_Menu->setEnabled(true);
        return;
    }
    addChild(Parental_Gate, ParentalGate::kZOrder);
}

void MainScreen::Share() {
    for (cw::MenuItemImage* item : {Setting_Music, Setting_Sound, Setting_Share})
        item->setEnabled(false);
    scheduleOnce([this](float) { EnabledPanel(); }, 2.0f, "EnabledPanel");
    PlayEffect("Other button.mp3");
    SaveScreenshot();
    demoClass::Open_Share_Sheet();
}

void MainScreen::SaveScreenshot() {
    auto* director = cw::Director::instance();
    director->textures().removeAll();
    auto target = cw::RenderTexture::create(1024, 768);
    target->setPosition(512, 384);

    // The picture shows the scene without the language button and the settings row.
    Language_Button->setPosition(-1000, -1000);
    for (cw::MenuItemImage* item : {Setting_Music, Setting_Sound, Setting_Share, Setting_Gear})
        item->setVisible(false);
    target->render(director->getRunningScene());
    if (!target->saveToFile("Image_Save.png", true))
        cw::log("the shared picture Image_Save.png was not saved");
    for (cw::MenuItemImage* item : {Setting_Music, Setting_Sound, Setting_Share, Setting_Gear})
        item->setVisible(true);
    Language_Button->setPosition(kLanguageButtonHome);
}

// --- touch and back key ---

bool MainScreen::onTouchBegan(const cw::Touch& touch) {
    if (isMultiLanguagePopupOpen || gateShowing()) return true;
    const cw::Vec2 p = convertToNodeSpace(touch.location);
    touchPoint_ = p;

    if (Title_Sprite->getBoundingBox().containsPoint(p) && Title_Sprite->getOpacity() == 255) {
        Title_Sprite->setOpacity(254);
        Title_Sprite->runAction(cw::Sequence::create(
            cw::RotateTo::create(0.2f, 355), cw::RotateTo::create(0.2f, 10), cw::RotateTo::create(0.2f, 355),
            cw::RotateTo::create(0.2f, 0), cw::DelayTime::create(1.5f), cw::FadeTo::create(0.8f, 254),
            // The fade is one step of opacity; it lands at its end, so the title answers only after the
            // whole sequence.
            cw::CallFunc::create([title = Title_Sprite] { title->setOpacity(255); })));
        PlayEffect("CARTWHISTLE .mp3");
    }

    if (Panda->getBoundingBox().containsPoint(p) && isFamilyReady) {
        if (Prtcl_Main)
            Prtcl_Main->ResetParticle(false, {Panda->getPositionX(), Panda->getPositionY() + 50}, 0.2f);
        // The next random idle would cut the clap short.
        Panda->stopActionByTag(kIdleActionTag);
        Panda->setAnimation(1, "Clap", false);
        PlayEffect("Panda_Clap.mp3");
        setTouchEnabled(false);
        setKeypadEnabled(false);
        unschedule("setTouchON");
        unschedule("Enable_KeyBack");
        scheduleOnce([this](float) { Navigate(); }, GetAnimationDuration(Panda, "Clap"), "Navigate");
    } else if (Language_Button->getBoundingBox().containsPoint(p)) {
        TapSound();
        Language_Button->runAction(cw::RotateBy::create(0.5f, 360));
        SetTouchOffWithDuration(0.5f);
        auto popup = LanguageSelection::create();
        if (popup) {
            Language = popup.get();
            addChild(popup, 54545);
        }
    }
    return true;
}

void MainScreen::onTouchMoved(const cw::Touch& touch) {
    touchPoint_ = convertToNodeSpace(touch.location);
}
void MainScreen::onTouchEnded(const cw::Touch& touch) {
    touchPoint_ = convertToNodeSpace(touch.location);
}

void MainScreen::onKeyBack() {
    // The gate in front has taken the key (it closes itself).
    if (gateShowing()) return;
    StopAllEffects();
    if (isMultiLanguagePopupOpen) {
        isMultiLanguagePopupOpen = false;
        if (Language && Language->getParent() == this) removeChild(Language);
        demoClass::QIVPromotion_ShowMoreButton();
        demoClass::QIVPromotion_ShowHomeScreenPopup(true);
    } else {
        demoClass::Back_Key_Pressed();
    }
}

// --- scheduled steps ---

void MainScreen::SetTouchOffWithDuration(float duration) {
    setTouchEnabled(false);
    unschedule("setTouchON");
    scheduleOnce([this](float) { setTouchON(); }, duration, "setTouchON");
}

void MainScreen::setTouchON() {
    setTouchEnabled(true);
}

void MainScreen::Enable_KeyBack() {
    setKeypadEnabled(true);
}

void MainScreen::LoadQiv() {
    isMultiLanguagePopupOpen = false;
    demoClass::QIVPromotion_ShowMoreButton();
    demoClass::QIVPromotion_ShowHomeScreenPopup(true);
}

void MainScreen::StartSound() {
    cw::Director::instance()->audio().playBackgroundMusic("main screen.mp3", true);
}

void MainScreen::Dooraction() {
    Gate_Left->runAction(cw::Sequence::create(cw::MoveBy::create(1.0f, {-100, 0}),
                                              cw::DelayTime::create(0.5f),
                                              cw::MoveBy::create(1.0f, {100, 1})));
    Gate_Right->runAction(cw::Sequence::create(cw::MoveBy::create(1.0f, {100, 0}),
                                               cw::DelayTime::create(0.5f),
                                               cw::MoveBy::create(1.0f, {-100, 1})));

    cw::SkeletonNode* panda = Panda;
    Panda->runAction(cw::Sequence::create(
        cw::DelayTime::create(0.5f), ZorderChange::create(4),
        cw::Spawn::create(cw::ScaleTo::create(1.5f, -0.5f, 0.5f), cw::MoveTo::create(1.5f, {564, 50})),
        cw::DelayTime::create(0.5f), cw::CallFunc::create([this, panda] { CharacterAnimation(panda); })));

    cw::SkeletonNode* companion = Companion;
    Companion->runAction(cw::Sequence::create(
        cw::DelayTime::create(0.5f), ZorderChange::create(4),
        cw::Spawn::create(cw::ScaleTo::create(1.5f, 0.35f), cw::MoveTo::create(1.5f, {445, 64})),
        cw::DelayTime::create(1.5f),
        cw::CallFunc::create([this, companion] { CharacterAnimation(companion); })));

    for (cw::SkeletonNode* member : {Panda, Companion}) {
        member->setAnimation(1, "Walk_Step_1_With_Panda", false);
        member->addAnimation(1, "Walk_Step_2_With_Panda_EB", false, 0);
        member->addAnimation(1, "Walk_Step_2_With_Panda", false, 0);
        member->addAnimation(1, "Walk_Step_3_With_Panda", false, 0);
    }
}

void MainScreen::CharacterAnimation(cw::SkeletonNode* skeleton) {
    static const char* const kIdles[6] = {"Down", "Idle_EB", "Idle", "Left", "Right", "Up"};
    isFamilyReady = true;
    const char* const picked = kIdles[arc4random() % 6];
    skeleton->setAnimation(1, picked, false);
    skeleton->addAnimation(1, "Idle", false, 0);
    const float wait = GetAnimationDuration(skeleton, picked) + GetAnimationDuration(skeleton, "Idle");
    KeptDelayedAction* kept = skeleton == Panda       ? Next_Idle[0].get()
                              : skeleton == Companion ? Next_Idle[1].get()
                                                      : nullptr;
    cw::RefPtr<cw::Sequence> next =
        kept ? kept->get(wait)
             : cw::Sequence::create(cw::DelayTime::create(wait),
                                    cw::CallFunc::create([this, skeleton] { CharacterAnimation(skeleton); }));
    next->setTag(kIdleActionTag);
    skeleton->runAction(next);
}

MainScreen::Cloud MainScreen::Make_Cloud(int picture) {
    Cloud c;
    c.sprite = cw::Sprite::create(kCloudPictures[picture]);
    // Each cloud goes once it has crossed the sky, so they do not pile up while the title stays open.
    c.crossing = cw::Sequence::create(cw::MoveBy::create(50.0f, {1500, 0}), cw::RemoveSelf::create());
    return c;
}

void MainScreen::Create_Clouds() {
    // Built with the scene, with room for the clouds among its children and their crossings among the
    // running actions, so that a cloud setting off later makes nothing new.
    for (int picture = 0; picture < 2; ++picture) {
        Cloud_Pool[size_t(picture)].reserve(kCloudsPerPicture);
        for (int i = 0; i < kCloudsPerPicture; ++i)
            Cloud_Pool[size_t(picture)].push_back(Make_Cloud(picture));
    }
    reserveChildren(2 * kCloudsPerPicture);
    if (cw::Director::exists())
        cw::Director::instance()->actionManager().reserveTargets(2 * kCloudsPerPicture);
}

MainScreen::Cloud& MainScreen::FreeCloud(int picture) {
    std::vector<Cloud>& pool = Cloud_Pool[size_t(picture)];
    // Free: off the scene and let go by the action manager (it holds a node while stepping it).
    for (Cloud& c : pool)
        if (!c.sprite->getParent() && c.sprite->refCount() == 1 && c.crossing->isReusable()) return c;
    // More out at once than planned for: one more, kept from now on.
    pool.push_back(Make_Cloud(picture));
    return pool.back();
}

void MainScreen::Cloud_Animation() {
    ++Cloud_Counter;
    if (Cloud_Counter % 5 != 0) return;
    const int picture = (arc4random() & 1) ? 1 : 0;
    const float y = float(268 + arc4random() % 495);
    Cloud& cloud = FreeCloud(picture);
    cloud.sprite->setPosition(-80, y);
    cloud.sprite->setScale(0.5f);
    addChild(cloud.sprite, 1);
    cloud.sprite->runAction(cloud.crossing);
}

void MainScreen::EnabledPanel() {
    for (cw::MenuItemImage* item : {Setting_Music, Setting_Sound, Setting_Share})
        item->setEnabled(true);
}

// --- completion ---

void MainScreen::Navigate() {
    cw::Director::instance()->replaceScene(TransitionRoundFade::create(1.0f, LevelScreen::scene()));
}
