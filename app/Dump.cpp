/*
 * Turns a Director's state into one JSON document and saves pictures of its frames. dumpState
 * gathers the clock, scene stack, sounds, store and log, and hands the running scene to dumpNode,
 * which walks the tree depth first and adds keys according to each node's dynamic type. writeDump
 * puts that document in a file and takeScreenshot draws a frame for saving; both report failure
 * through a log line and a false return.
 */
#include "Dump.h"

#include "cw/base/Log.h"
#include "cw/director/Director.h"
#include "cw/particles/ParticleSystem.h"
#include "cw/render/SdlRenderer.h"
#include "cw/scene/Label.h"
#include "cw/scene/Menu.h"
#include "cw/scene/Sprite.h"
#include "cw/skeleton/SkeletonNode.h"

#include <cmath>
#include <fstream>

namespace cwapp {

using nlohmann::json;

namespace {

// Rounds to 1/1000 of a unit so that dumps are stable across float noise.
double r3(double v) {
    // Halves round away from zero: 12.3456 becomes 12346 and then 12.346.
    return std::round(v * 1000.0) / 1000.0;
}

json colorOf(cw::Color3B c) {
    return json::array({c.r, c.g, c.b});
}

json storeValue(const cw::StoreValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i;
    // Widened without r3, so a stored 0.1f appears as 0.10000000149011612.
    if (auto* f = std::get_if<float>(&v)) return double(*f);
    return std::get<std::string>(v);
}

std::string sceneClass(const cw::Scene* scene) {
    // The class of a game scene is the class of its root layer.
    for (const auto& child : scene->getChildren())
        if (!child->className().empty()) return child->className();
    // Reached when no child has a class name; the type name is the last resort.
    if (!scene->className().empty()) return scene->className();
    return scene->typeName();
}

} // namespace

json dumpNode(const cw::Node* node) {
    json j;
    j["type"] = node->typeName();
    if (!node->className().empty()) j["class"] = node->className();
    j["tag"] = node->getTag();
    j["name"] = node->getName();
    // Each cast that succeeds adds its keys, so a reader must treat picture, text, skeleton,
    // tracks and particles as optional.
    if (auto* s = dynamic_cast<const cw::Sprite*>(node)) j["picture"] = s->pictureName();
    if (auto* m = dynamic_cast<const cw::MenuItemImage*>(node)) j["picture"] = m->pictureName();
    if (auto* l = dynamic_cast<const cw::Label*>(node)) j["text"] = l->getString();
    if (auto* k = dynamic_cast<const cw::SkeletonNode*>(node)) {
        j["skeleton"] = k->skeletonName();
        j["tracks"] = k->trackNames();
    }
    if (auto* p = dynamic_cast<const cw::ParticleSystem*>(node)) j["particles"] = p->fileName();

    cw::Vec2 pos = node->getPosition();
    j["x"] = r3(pos.x);
    j["y"] = r3(pos.y);
    const cw::Node* parent = node->getParent();
    cw::Affine parentWorld = parent ? parent->nodeToWorldTransform() : cw::Affine{};
    // x and y are relative to the parent, so the parent's transform alone takes them to world
    // space; the node's own transform would count its offset twice. Under a parent that is only
    // shifted by 100, a node at x 20 gets world x 120.
    cw::Vec2 world = parentWorld.apply(pos);
    j["world"] = json::array({r3(world.x), r3(world.y)});
    cw::Rect box = parentWorld.applyRect(node->getBoundingBox());
    j["bbox"] = json::array({r3(box.origin.x), r3(box.origin.y), r3(box.size.width), r3(box.size.height)});
    j["scale"] = json::array({r3(node->getScaleX()), r3(node->getScaleY())});
    j["rotation"] = r3(node->getRotation());
    j["opacity"] = node->getOpacity();
    j["color"] = colorOf(node->getColor());
    j["visible"] = node->isVisible();
    j["z"] = node->getLocalZOrder();
    j["actions"] = node->getNumberOfRunningActions();
    // Menu and MenuItem share the enabled key; other nodes go without it.
    if (auto* m = dynamic_cast<const cw::Menu*>(node)) j["enabled"] = m->isEnabled();
    if (auto* i = dynamic_cast<const cw::MenuItem*>(node)) j["enabled"] = i->isEnabled();
    // Starting from an array gives a leaf an empty list instead of null.
    json children = json::array();
    for (const auto& child : node->getChildren())
        children.push_back(dumpNode(child.get()));
    j["children"] = std::move(children);
    return j;
}

json dumpState(cw::Director& d, const GameHooks& hooks) {
    json j;
    j["time"] = r3(d.time());
    j["frame"] = d.frame();
    json scenes = json::array();
    for (const auto& s : d.sceneStack())
        scenes.push_back(sceneClass(s.get()));
    j["scenes"] = scenes;
    cw::Scene* running = d.getRunningScene();
    // With no running scene, running and tree are both null; wrapping both branches in json gives
    // the conditional one type.
    j["running"] = running ? json(sceneClass(running)) : json(nullptr);
    j["in_transition"] = d.isInTransition();
    j["tree"] = running ? dumpNode(running) : json(nullptr);

    json sounds = json::array();
    for (const auto& s : d.audio().played()) {
        // stopped is an optional time: null means that no stop has been recorded for the sound.
        sounds.push_back({{"time", r3(s.time)},
                          {"file", s.file},
                          {"opened", s.opened},
                          {"loop", s.loop},
                          {"id", s.id},
                          {"stopped", s.stopped ? json(r3(*s.stopped)) : json(nullptr)}});
    }
    j["sounds"] = sounds;
    const cw::MusicState& m = d.audio().music();
    j["music"] = {{"file", m.file},
                  {"loop", m.loop},
                  {"playing", m.playing},
                  {"paused", m.paused},
                  {"volume", r3(m.volume)}};
    j["effects_volume"] = r3(d.audio().effectsVolume());
    json calls = json::array();
    for (const auto& c : d.host().calls())
        calls.push_back({{"time", r3(c.time)}, {"call", c.call}, {"arg", c.arg}});
    j["host_calls"] = calls;
    json saved = json::object();
    for (const auto& [key, value] : d.store().all())
        saved[key] = storeValue(value);
    j["saved"] = saved;
    j["log"] = cw::recentLog(200);
    // Calling an empty std::function would throw, so a game without this hook gets an empty object
    // and the key stays present.
    j["globals"] = hooks.dumpGlobals ? hooks.dumpGlobals() : json::object();
    return j;
}

bool writeDump(cw::Director& d, const GameHooks& hooks, const std::string& path) {
    // Strict dumping throws on text that is not valid UTF-8; replace writes U+FFFD instead. The
    // text is complete before the file is opened, so an exception here leaves an existing file
    // untouched.
    std::string text = dumpState(d, hooks).dump(2, ' ', false, json::error_handler_t::replace);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text << '\n';
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, is seen by
    // the test below.
    out.close();
    if (!out) {
        cw::logf("Dump: cannot write \"%s\"", path.c_str());
        return false;
    }
    return true;
}

bool takeScreenshot(cw::Director& d, const std::string& path) {
    // Headless runs draw nothing until a picture is asked for: the software target is made now.
    if (d.renderer().isNull()) d.setRenderer(cw::SdlRenderer::createHeadless(1024, 768));
    // The capture has to be requested before the draw it applies to.
    d.renderer().captureNextFrame();
    d.drawFrame();
    if (!d.renderer().saveFrame(path, false)) {
        cw::logf("Screenshot: cannot save \"%s\"", path.c_str());
        return false;
    }
    return true;
}

} // namespace cwapp
