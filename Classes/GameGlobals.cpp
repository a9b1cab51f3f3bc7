/*
 * Defines the state the scenes share and puts it back to its load-time values on request. The
 * starting values stand twice, in the definitions and in ResetGameGlobals, so a change to one
 * needs the same change in the other, or a reset would differ from a fresh start.
 */
#include "GameGlobals.h"

#include <cstring>

cw::Size My_ScreenSize{0, 0};
float Btn_Scale_X = 1.0f;
float Btn_Scale_Y = 1.0f;
float ScalePixels = 100.0f;
int LanguageID = 13;
int sfx = 1;
int music = 1;
int whichLevel = 0;
int isBackToLevel = -1;
bool isMultiLanguagePopupOpen = false;

// Departments and items count from 1, so they index the tables directly, without subtracting 1.
int32_t Items_To_Get[12][17] = {};
int32_t Items_To_Get_backup[12][17] = {};
int32_t Items_To_Get_LevelScrollBox[12][17] = {};
int Commodity_Item[7] = {};
int Total_Scroll_Item = 0;
int Global_Ribbon = 1;
int Global_Wraper = 1;

ParticleSetup* Prtcl_Main = nullptr;
LanguageSelection* Language = nullptr;
ParticleSetup* P4_Prtcl = nullptr;
ParticleSetup* P5_Prtcl = nullptr;
ParticleSetup* P8_Prtcl[5] = {};
ParticleSetup* P10_Prtcl[5] = {};
ParticleSetup* part1 = nullptr;

void ResetGameGlobals() {
    My_ScreenSize = {0, 0};
    Btn_Scale_X = 1.0f;
    Btn_Scale_Y = 1.0f;
    ScalePixels = 100.0f;
    LanguageID = 13;
    sfx = 1;
    music = 1;
    whichLevel = 0;
    isBackToLevel = -1;
    isMultiLanguagePopupOpen = false;
    std::memset(Items_To_Get, 0, sizeof Items_To_Get);
    std::memset(Items_To_Get_backup, 0, sizeof Items_To_Get_backup);
    std::memset(Items_To_Get_LevelScrollBox, 0, sizeof Items_To_Get_LevelScrollBox);
    std::memset(Commodity_Item, 0, sizeof Commodity_Item);
    Total_Scroll_Item = 0;
    Global_Ribbon = 1;
    Global_Wraper = 1;
    // Clears the pointers without deleting what they point at, because these globals do not own
    // the objects.
    Prtcl_Main = nullptr;
    Language = nullptr;
    P4_Prtcl = nullptr;
    P5_Prtcl = nullptr;
    for (auto& p : P8_Prtcl)
        p = nullptr;
    for (auto& p : P10_Prtcl)
        p = nullptr;
    part1 = nullptr;
}
