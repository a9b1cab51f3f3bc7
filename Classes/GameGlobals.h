#pragma once
// Process-wide game state shared by the scenes. Plain globals with static storage, initialised when the
// program loads and never saved; a restart starts again from these values.

#include "cw/base/Types.h"

#include <cstdint>

// The saved settings' keys are in SavedKeys.h.

class ParticleSetup;
class LanguageSelection;

extern cw::Size My_ScreenSize; // design resolution, 1024 x 768 after launch
extern float Btn_Scale_X;      // 0.8 after launch
extern float Btn_Scale_Y;      // 1.3 after launch
extern float ScalePixels;      // last view-scale figure from the host plus one, in percent
extern int LanguageID;         // current language id
extern int sfx;                // 1 = effects and vocals on
extern int music;              // 1 = background music on
extern int
    whichLevel; // navigation target chosen in the hub (GameCodes.h: 1..10, 11 cash counter, 12 title, 13 hub)
extern int
    isBackToLevel; // what the closing department reports (GameCodes.h: 1..10 finished, 20 back key, -1 none)
extern bool isMultiLanguagePopupOpen;

// The day's shopping list: rows are departments 1..10, columns items 1..15.
// 0 = not listed, n > 0 = listed and still to get (n is the column), -1 = got.
extern int32_t Items_To_Get[12][17];
extern int32_t Items_To_Get_backup[12][17];
extern int32_t Items_To_Get_LevelScrollBox[12][17];
extern int Commodity_Item[7]; // variant 1..3 of each product-shelf item
extern int Total_Scroll_Item; // entries on today's list (3..8)
extern int Global_Ribbon;     // ribbon chosen at the cake counter
extern int Global_Wraper;     // wrapper chosen at the cake counter

// Scene-instance pointers: set by the owning object's build step and cleared when that object is
// destroyed (ParticleSetup and LanguageSelection clear the globals that point at them).
extern ParticleSetup* Prtcl_Main;
extern LanguageSelection* Language;
extern ParticleSetup* P4_Prtcl;
extern ParticleSetup* P5_Prtcl;
extern ParticleSetup* P8_Prtcl[5];
extern ParticleSetup* P10_Prtcl[5];
extern ParticleSetup* part1;

// Restores every global to its load-time value (tests start each case from a fresh process state).
void ResetGameGlobals();
