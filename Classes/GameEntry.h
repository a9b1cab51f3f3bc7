#pragma once
// The entry points the executable (and the tests) call, standing in for the host's calls into the
// game's native library.

#include <nlohmann/json.hpp>

#include <string>

// Library load: returns the bridge interface version (0x10004).
int Game_LibraryLoad();
// Renderer initialisation with the surface size in pixels: the first call creates the application
// and launches the game; later calls restore drawing without rebuilding any scene.
void Game_RendererInit(int width, int height);
void Game_DidEnterBackground();
void Game_WillEnterForeground();
// A callback from the host ("ScaleMyView" with its figure, "isAdColonyAdAvailable",
// "AdColonyVideoShown", "saveShareCallback").
void Game_HostCallback(const std::string& name, const std::string& arg);
// The game's globals for dumps.
nlohmann::json Game_DumpGlobals();
// Forgets the application object (tests start each case from a fresh process state).
void Game_Shutdown();
