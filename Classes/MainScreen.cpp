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

// Timings, in seconds.
constexpr float kBackKeyOffAtStart = 3.0f;
constexpr float kTouchOffAtStart = 1.0f;
constexpr float kLoadQivDelay = 0.8f;
constexpr float kMusicDelay = 1.0f;
constexpr float kTitleBobStep = 0.5f;      // each half of the title's bob
constexpr float kTitleAnswersAfter = 4.0f; // the title's opacity reaches 255, so that it can be tapped
constexpr float kTitleVoiceDelay = 1.0f;   // the title voice after the build, and how long it lasts
constexpr float kTitleVoiceLength = 2.5f;
constexpr float kBreathStep = 0.5f; // each scale step of the language button's breathing
constexpr float kCloudTick = 1.0f;
constexpr int kTicksPerCloud = 5; // a cloud sets off every fifth tick
constexpr float kCloudCrossing = 50.0f;
constexpr float kDoorDelay = 1.0f;
constexpr float kDoorSlide = 1.0f; // each way
constexpr float kDoorsStayOpen = 0.5f;
constexpr float kWalkOutDelay = 0.5f;
constexpr float kWalkOut = 1.5f;
constexpr float kPandaSettles = 0.5f; // between the end of the walk and the first random idle
constexpr float kCompanionSettles = 1.5f;
constexpr float kRowFold = 1.0f; // the settings row unfolds or folds back
constexpr float kRowEnableDelay = 1.0f;
constexpr float kShareRowOff = 2.0f;
constexpr float kTitleTwist = 0.2f; // each turn of the tapped title
constexpr float kTitleTwistRest = 1.5f;
constexpr float kTitleTwistFade = 0.8f;
constexpr float kLanguageSpin = 0.5f; // the language button's turn, with touch off as long
constexpr float kNavigateFade = 1.0f;

// Places (design units), scales and z orders.
constexpr cw::Vec2 kGateLeftPlace{428, 314};
constexpr cw::Vec2 kGateRightPlace{588, 310};
constexpr cw::Vec2 kDoorOpening{100, 0}; // how far each half slides out (the left one to the left)
constexpr cw::Vec2 kDoorClosing{100, 1}; // and back (the left one to the right)
constexpr cw::Vec2 kEnglishTitlePlace{482, 562};
constexpr cw::Vec2 kTitlePlace{512, 532};
constexpr cw::Vec2 kEnglishExtraPlace{514, 409};
constexpr float kTitleBob = 10; // how far the title bobs down and back up
constexpr float kBreathIn = 0.9f;
constexpr float kBreathOutY = 1.3f;
constexpr cw::Vec2 kLanguageButtonHome{70, 545};
constexpr cw::Vec2 kPandaPlace{564, 264};
constexpr float kPandaScale = 0.2f; // mirrored in x
constexpr cw::Vec2 kCompanionPlace{506, 270};
constexpr float kCompanionScale = 0.15f;
constexpr cw::Vec2 kShadowPlace{3, 22}; // under each member, as its child
constexpr cw::Vec2 kPandaOutPlace{564, 50};
constexpr float kPandaOutScale = 0.5f; // mirrored in x
constexpr cw::Vec2 kCompanionOutPlace{445, 64};
constexpr float kCompanionOutScale = 0.35f;
constexpr cw::Vec2 kRowHome{70, 400};
constexpr cw::Vec2 kRowMenuPlace{0, 270};
constexpr float kRowGap = 15;        // between unfolded items
constexpr float kClapBurstRise = 50; // the burst at the clap, above the panda's place
constexpr float kClapBurstScale = 0.2f;
constexpr float kCloudStartX = -80;
constexpr int kCloudLowestY = 268;
constexpr uint32_t kCloudHeights = 495; // y is kCloudLowestY + a draw % kCloudHeights
constexpr cw::Vec2 kCloudTravel{1500, 0};
constexpr float kCloudScale = 0.5f;
constexpr int kSkyZ = 1;
constexpr int kSupermarketZ = 2;
constexpr int kGateZ = 3;
constexpr int kTitleZ = 3;
constexpr int kStreetZ = 4;
constexpr int kLanguageButtonZ = 4;
constexpr int kFamilyZ = 1;
constexpr int kFamilyOutZ = 4; // in front of the doors once out
constexpr int kShadowZ = -1;
constexpr int kCloudZ = 1;
constexpr int kRowZ = 60;
constexpr int kParticlesZ = 100;
constexpr int kLanguagePopupZ = 54545;

// Tags.
constexpr int kGearTag = 1000;
constexpr int kMusicTag = 1002;
constexpr int kSoundTag = 1003;
constexpr int kShareTag = 1004;
constexpr int kIdleActionTag = 7001; // the pending next random idle of a family member

const char* const kCloudPictures[2] = {"MainScreen_cloud.png", "MainScreen_cloud2.png"};
// A cloud takes kCloudCrossing to cross and one starts every kTicksPerCloud ticks: at most 11 are out at
// once (the one leaving and the one arriving in the same second), all of one picture at worst.
constexpr int kCloudsPerPicture = 11;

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
    scheduleOnce([this](float) { Enable_KeyBack(); }, kBackKeyOffAtStart, "Enable_KeyBack");
    StopAllEffects();
    demoClass::QIVPromotion_HideMoreButton();

    auto particles = ParticleSetup::create();
    addChild(particles, kParticlesZ);
    Prtcl_Main = particles.get();

    SetTouchOffWithDuration(kTouchOffAtStart);

    scheduleOnce([this](float) { LoadQiv(); }, kLoadQivDelay, "LoadQiv");
    scheduleOnce([this](float) { StartSound(); }, kMusicDelay, "StartSound");

    // Background.
    AddSprite(this, "MainScreen_sky-bg.png", kScreenCentre, kSkyZ);
    auto skyParticles = cw::ParticleSystem::create("SkyParticle.plist");
    skyParticles->setPosition(kScreenCentre);
    addChild(skyParticles, kSkyZ);
    AddSprite(this, "MainScreen_supermarket.png", kScreenCentre, kSupermarketZ);
    Gate_Left = AddSprite(this, "MainScreen_gate-1.png", kGateLeftPlace, kGateZ);
    Gate_Right = AddSprite(this, "MainScreen_gate-2.png", kGateRightPlace, kGateZ);

    // Title, bobbing; opacity 255 is what lets it answer a tap, from 4.0 s on.
    const bool english = LanguageID == 13;
    auto bob = [] {
        return cw::RepeatForever::create(
            cw::Sequence::create(cw::MoveBy::create(kTitleBobStep, {0, -kTitleBob}),
                                 cw::MoveBy::create(kTitleBobStep, {0, kTitleBob})));
    };
    cw::Sprite* title = AddSprite(this, "img_Title_" + std::to_string(LanguageID) + ".png",
                                  english ? kEnglishTitlePlace : kTitlePlace, kTitleZ);
    title->runAction(bob());
    title->setOpacity(254);
    title->runAction(
        cw::Sequence::create(cw::DelayTime::create(kTitleAnswersAfter), cw::FadeTo::create(0.0f, 255)));
    Title_Sprite = title;
    if (english) {
        Title_Extra = AddSprite(this, "cartwhistle.png", kEnglishExtraPlace, kTitleZ);
        Title_Extra->runAction(bob());
    }

    runAction(cw::Sequence::create(cw::DelayTime::create(kTitleVoiceDelay),
                                   SoundAction::create("CARTWHISTLE .mp3", kTitleVoiceLength)));

    AddSprite(this, "MainScreen_street.png", kScreenCentre, kStreetZ);

    director->audio().setBackgroundMusicVolume(music == 1 ? 1.0f : 0.0f);

    // Language button, breathing with a pause of 1 or 2 s drawn once.
    auto languageButton = cw::Sprite::create("MainScreen_multy.png");
    languageButton->setPosition(kLanguageButtonHome);
    languageButton->setScale(1.0f, Btn_Scale_Y);
    addChild(languageButton, kLanguageButtonZ);
    const float pause = float((arc4random() & 1) + 1);
    languageButton->runAction(cw::RepeatForever::create(cw::Sequence::create(
        cw::ScaleTo::create(kBreathStep, kBreathIn), cw::ScaleTo::create(kBreathStep, 1.0f, kBreathOutY),
        cw::DelayTime::create(pause))));
    Language_Button = languageButton.get();

    // The family, waiting behind the doors.
    auto panda = CreateSkeleton("Panda_Girl.json", "Panda_Girl.atlas", 1.0f);
    panda->setPosition(kPandaPlace);
    panda->setScale(-kPandaScale, kPandaScale);
    addChild(panda, kFamilyZ);
    panda->setSkin("default");
    panda->setAnimation(1, "Idle", true);
    HideSlot(panda, "Riban");
    Panda = panda.get();

    auto companion = CreateSkeleton("Panda_Girl.json", "Panda_Girl.atlas", 1.0f);
    companion->setPosition(kCompanionPlace);
    companion->setScale(kCompanionScale);
    addChild(companion, kFamilyZ);
    companion->setSkin("default");
    companion->setAnimation(1, "Idle", true);
    HideSlot(companion, "Bag/Bag_L");
    HideSlot(companion, "Bag/Bag_L2");
    Companion = companion.get();

    for (cw::SkeletonNode* member : {Panda, Companion})
        AddSprite(member, "P8_Shadow.png", kShadowPlace, kShadowZ);
    for (int m = 0; m < 2; ++m) {
        cw::SkeletonNode* member = m == 0 ? Panda : Companion;
        Next_Idle[size_t(m)] = std::make_unique<KeptDelayedAction>(
            [this, member] { return cw::CallFunc::create([this, member] { CharacterAnimation(member); }); });
    }
    Create_Clouds();

    schedule([this](float) { Cloud_Animation(); }, kCloudTick, "Cloud_Animation");
    scheduleOnce([this](float) { Dooraction(); }, kDoorDelay, "Dooraction");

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
    addChild(menu, kRowZ);
    menu->setPosition(kRowMenuPlace);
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
            scheduleOnce([this](float) { EnabledPanel(); }, kRowEnableDelay, "EnabledPanel");
            const cw::Vec2 gear = Setting_Gear->getPosition();
            for (int i = 1; i <= 3; ++i) {
                cw::MenuItemImage* r = row[i - 1];
                r->stopAllActions();
                r->setScale(1.0f);
                const float w = r->getBoundingBox().size.width;
                r->runAction(cw::EaseBackOut::create(
                    cw::MoveTo::create(kRowFold, {gear.x + (w + kRowGap) * float(i), gear.y})));
            }
        } else {
            unschedule("EnabledPanel");
            PlayButtonSound();
            isPanelOpen = false;
            for (auto* r : row) {
                r->stopAllActions();
                r->setScale(1.0f);
                r->setEnabled(false);
                r->runAction(cw::MoveTo::create(kRowFold, kRowHome));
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
    scheduleOnce([this](float) { EnabledPanel(); }, kShareRowOff, "EnabledPanel");
    PlayEffect("Other button.mp3");
    SaveScreenshot();
    demoClass::Open_Share_Sheet();
}

void MainScreen::SaveScreenshot() {
    auto* director = cw::Director::instance();
    director->textures().removeAll();
    auto target = cw::RenderTexture::create(1024, 768);
    target->setPosition(kScreenCentre);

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
            cw::RotateTo::create(kTitleTwist, 355), cw::RotateTo::create(kTitleTwist, 10),
            cw::RotateTo::create(kTitleTwist, 355), cw::RotateTo::create(kTitleTwist, 0),
            cw::DelayTime::create(kTitleTwistRest), cw::FadeTo::create(kTitleTwistFade, 254),
            // The fade is one step of opacity; it lands at its end, so the title answers only after the
            // whole sequence.
            cw::CallFunc::create([title = Title_Sprite] { title->setOpacity(255); })));
        PlayEffect("CARTWHISTLE .mp3");
    }

    if (Panda->getBoundingBox().containsPoint(p) && isFamilyReady) {
        if (Prtcl_Main)
            Prtcl_Main->ResetParticle(false, {Panda->getPositionX(), Panda->getPositionY() + kClapBurstRise},
                                      kClapBurstScale);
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
        Language_Button->runAction(cw::RotateBy::create(kLanguageSpin, 360));
        SetTouchOffWithDuration(kLanguageSpin);
        auto popup = LanguageSelection::create();
        if (popup) {
            Language = popup.get();
            addChild(popup, kLanguagePopupZ);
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
    Gate_Left->runAction(cw::Sequence::create(
        cw::MoveBy::create(kDoorSlide, {-kDoorOpening.x, kDoorOpening.y}),
        cw::DelayTime::create(kDoorsStayOpen), cw::MoveBy::create(kDoorSlide, kDoorClosing)));
    Gate_Right->runAction(cw::Sequence::create(
        cw::MoveBy::create(kDoorSlide, kDoorOpening), cw::DelayTime::create(kDoorsStayOpen),
        cw::MoveBy::create(kDoorSlide, {-kDoorClosing.x, kDoorClosing.y})));

    cw::SkeletonNode* panda = Panda;
    Panda->runAction(
        cw::Sequence::create(cw::DelayTime::create(kWalkOutDelay), ZorderChange::create(kFamilyOutZ),
                             cw::Spawn::create(cw::ScaleTo::create(kWalkOut, -kPandaOutScale, kPandaOutScale),
                                               cw::MoveTo::create(kWalkOut, kPandaOutPlace)),
                             cw::DelayTime::create(kPandaSettles),
                             cw::CallFunc::create([this, panda] { CharacterAnimation(panda); })));

    cw::SkeletonNode* companion = Companion;
    Companion->runAction(
        cw::Sequence::create(cw::DelayTime::create(kWalkOutDelay), ZorderChange::create(kFamilyOutZ),
                             cw::Spawn::create(cw::ScaleTo::create(kWalkOut, kCompanionOutScale),
                                               cw::MoveTo::create(kWalkOut, kCompanionOutPlace)),
                             cw::DelayTime::create(kCompanionSettles),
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
    c.crossing =
        cw::Sequence::create(cw::MoveBy::create(kCloudCrossing, kCloudTravel), cw::RemoveSelf::create());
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
    if (Cloud_Counter % kTicksPerCloud != 0) return;
    const int picture = (arc4random() & 1) ? 1 : 0;
    const float y = float(kCloudLowestY + arc4random() % kCloudHeights);
    Cloud& cloud = FreeCloud(picture);
    cloud.sprite->setPosition(kCloudStartX, y);
    cloud.sprite->setScale(kCloudScale);
    addChild(cloud.sprite, kCloudZ);
    cloud.sprite->runAction(cloud.crossing);
}

void MainScreen::EnabledPanel() {
    for (cw::MenuItemImage* item : {Setting_Music, Setting_Sound, Setting_Share})
        item->setEnabled(true);
}

// --- completion ---

void MainScreen::Navigate() {
    cw::Director::instance()->replaceScene(TransitionRoundFade::create(kNavigateFade, LevelScreen::scene()));
}
