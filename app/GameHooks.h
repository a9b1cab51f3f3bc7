#pragma once
// How the executable reaches the game: the entry points, as functions so that the app's pieces can be
// tested against a small stand-in game.

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace cwapp {

struct GameHooks {
    std::function<int()> libraryLoad;
    std::function<void(int width, int height)> rendererInit;
    std::function<void()> didEnterBackground;
    std::function<void()> willEnterForeground;
    std::function<void(const std::string& name, const std::string& arg)> hostCallback;
    std::function<nlohmann::json()> dumpGlobals;
    std::function<void()> shutdown;
};

} // namespace cwapp
