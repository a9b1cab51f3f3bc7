#include "GameEntry.h"

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "HostServices.h"
#include "SkeletonHelpers.h"

#include "cw/base/Log.h"
#include "cw/director/Director.h"

#include <memory>

namespace {

// The version of the bridge interface the library offers the host.
constexpr int kBridgeVersion = 0x10004;

// The one application object of the process, created by the first renderer initialisation.
std::unique_ptr<AppDelegate>& application() {
    static std::unique_ptr<AppDelegate> app;
    return app;
}

nlohmann::json table(const int32_t (&cells)[12][17]) {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : cells) {
        nlohmann::json columns = nlohmann::json::array();
        for (int32_t cell : row)
            columns.push_back(cell);
        rows.push_back(std::move(columns));
    }
    return rows;
}

} // namespace

int Game_LibraryLoad() {
    return kBridgeVersion;
}

void Game_RendererInit(int width, int height) {
    if (!cw::Director::exists()) {
        cw::log("renderer initialisation without a director; nothing to start");
        return;
    }
    auto* director = cw::Director::instance();
    if (!application()) {
        director->setFrameSize(cw::Size(float(width), float(height)));
        application() = std::make_unique<AppDelegate>();
        // The first scene's start-up writes reach the disk together.
        cw::KeyValueStore::Transaction launch(director->store());
        application()->applicationDidFinishLaunching();
        return;
    }
    // The drawing context was re-created while the process lived. Our textures decode their pixels
    // again from their files when the renderer builds device textures (lazily), so drawing recovers by
    // itself; no scene is rebuilt.
    cw::log("event_come_to_foreground");
}

void Game_DidEnterBackground() {
    if (application() && cw::Director::exists()) application()->applicationDidEnterBackground();
}

void Game_WillEnterForeground() {
    if (application() && cw::Director::exists()) application()->applicationWillEnterForeground();
}

void Game_HostCallback(const std::string& name, const std::string& arg) {
    HandleHostCallback(name, arg);
}

nlohmann::json Game_DumpGlobals() {
    nlohmann::json g;
    g["whichLevel"] = whichLevel;
    g["isBackToLevel"] = isBackToLevel;
    g["LanguageID"] = LanguageID;
    g["sfx"] = sfx;
    g["music"] = music;
    g["ScalePixels"] = ScalePixels;
    g["isMultiLanguagePopupOpen"] = isMultiLanguagePopupOpen;
    g["Total_Scroll_Item"] = Total_Scroll_Item;
    g["Items_To_Get"] = table(Items_To_Get);
    g["Items_To_Get_backup"] = table(Items_To_Get_backup);
    g["Items_To_Get_LevelScrollBox"] = table(Items_To_Get_LevelScrollBox);
    g["Commodity_Item"] =
        nlohmann::json(std::vector<int>(std::begin(Commodity_Item), std::end(Commodity_Item)));
    g["Global_Ribbon"] = Global_Ribbon;
    g["Global_Wraper"] = Global_Wraper;
    return g;
}

void Game_Shutdown() {
    application().reset();
    ReleaseSkeletonCache();
}
