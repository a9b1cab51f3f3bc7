#include "DepartmentScenes.h"

#include "GameGlobals.h"

#include "cw/base/Log.h"
#include "cw/director/Director.h"

#include <array>

#if __has_include("Phase_1.h")
#include "Phase_1.h"
#define CW_HAVE_PHASE_1 1
#endif
#if __has_include("Phase_2_Veg.h")
#include "Phase_2_Veg.h"
#define CW_HAVE_PHASE_2_VEG 1
#endif
#if __has_include("Phase_3.h")
#include "Phase_3.h"
#define CW_HAVE_PHASE_3 1
#endif
#if __has_include("Phase_4.h")
#include "Phase_4.h"
#define CW_HAVE_PHASE_4 1
#endif
#if __has_include("Phase_5.h")
#include "Phase_5.h"
#define CW_HAVE_PHASE_5 1
#endif
#if __has_include("Toy_View.h")
#include "Toy_View.h"
#define CW_HAVE_TOY_VIEW 1
#endif
#if __has_include("Burger_View.h")
#include "Burger_View.h"
#define CW_HAVE_BURGER_VIEW 1
#endif
#if __has_include("Phase_8.h")
#include "Phase_8.h"
#define CW_HAVE_PHASE_8 1
#endif
#if __has_include("AquariumView.h")
#include "AquariumView.h"
#define CW_HAVE_AQUARIUMVIEW 1
#endif
#if __has_include("Phase_10.h")
#include "Phase_10.h"
#define CW_HAVE_PHASE_10 1
#endif
#if __has_include("Phase_11_CaseCounter.h")
#include "Phase_11_CaseCounter.h"
#define CW_HAVE_PHASE_11_CASECOUNTER 1
#endif

std::string DepartmentClassName(int level) {
    static const std::array<const char*, 12> names = {
        "",         "Phase_1",     "Phase_2_Veg", "Phase_3",      "Phase_4",  "Phase_5",
        "Toy_View", "Burger_View", "Phase_8",     "AquariumView", "Phase_10", "Phase_11_CaseCounter"};
    if (level < 1 || level > 11) return "";
    return names[size_t(level)];
}

namespace {

cw::RefPtr<cw::Scene> realScene(int level) {
    switch (level) {
#ifdef CW_HAVE_PHASE_1
    case 1:
        return Phase_1::scene();
#endif
#ifdef CW_HAVE_PHASE_2_VEG
    case 2:
        return Phase_2_Veg::scene();
#endif
#ifdef CW_HAVE_PHASE_3
    case 3:
        return Phase_3::scene();
#endif
#ifdef CW_HAVE_PHASE_4
    case 4:
        return Phase_4::scene();
#endif
#ifdef CW_HAVE_PHASE_5
    case 5:
        return Phase_5::scene();
#endif
#ifdef CW_HAVE_TOY_VIEW
    case 6:
        return Toy_View::scene();
#endif
#ifdef CW_HAVE_BURGER_VIEW
    case 7:
        return Burger_View::scene();
#endif
#ifdef CW_HAVE_PHASE_8
    case 8:
        return Phase_8::scene();
#endif
#ifdef CW_HAVE_AQUARIUMVIEW
    case 9:
        return AquariumView::scene();
#endif
#ifdef CW_HAVE_PHASE_10
    case 10:
        return Phase_10::scene();
#endif
#ifdef CW_HAVE_PHASE_11_CASECOUNTER
    case 11:
        return Phase_11_CaseCounter::scene();
#endif
    default:
        return nullptr;
    }
}

} // namespace

cw::RefPtr<cw::Scene> CreateDepartmentScene(int level) {
    std::string name = DepartmentClassName(level);
    if (name.empty()) {
        cw::logf("CreateDepartmentScene: no scene for whichLevel %d", level);
        return nullptr;
    }
    if (auto scene = realScene(level)) return scene;
    return DepartmentPlaceholder::scene(name);
}

cw::RefPtr<cw::Scene> DepartmentPlaceholder::scene(const std::string& className) {
    auto scene = cw::Scene::create();
    if (auto layer = create(className)) scene->addChild(layer);
    return scene;
}

cw::RefPtr<DepartmentPlaceholder> DepartmentPlaceholder::create(const std::string& className) {
    return cw::createNode<DepartmentPlaceholder>(className);
}

bool DepartmentPlaceholder::init() {
    if (!cw::Layer::init()) return false;
    setClassName(name_);
    cw::logf("%s is not part of this build: an empty stand-in runs, the back key returns", name_.c_str());
    setKeypadEnabled(true);
    return true;
}

void DepartmentPlaceholder::onKeyBack() {
    setKeypadEnabled(false);
    isBackToLevel = 20;
    cw::Director::instance()->popScene();
}
