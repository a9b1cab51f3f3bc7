#pragma once
// The state dump of a run as JSON: clock, scene stack, the running scene's node tree, sounds, music,
// host calls, saved settings, the recent log and the game's globals.

#include "GameHooks.h"

#include <nlohmann/json.hpp>

#include <string>

namespace cw {
class Director;
class Node;
} // namespace cw

namespace cwapp {

nlohmann::json dumpNode(const cw::Node* node);
nlohmann::json dumpState(cw::Director& director, const GameHooks& hooks);
// Writes the dump (pretty-printed); false and a log line when the file cannot be written.
bool writeDump(cw::Director& director, const GameHooks& hooks, const std::string& path);
// Draws what a player sees and saves it as PNG; false and a log line on failure.
bool takeScreenshot(cw::Director& director, const std::string& path);

} // namespace cwapp
