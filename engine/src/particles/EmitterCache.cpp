/*
 * Turns a plist name into a parsed emitter with its picture and keeps the result under that name,
 * so later requests skip both the parsing and the picture search. A failed step is logged and
 * leaves its part of the entry null, and the entry is stored all the same.
 */
#include "EmitterCache.h"

#include "ParticleConfig.h"
#include "ParticleTexture.h"
#include "base/Path.h"
#include "cw/base/Log.h"
#include "cw/plist/PropertyList.h"
#include "cw/resources/Resources.h"

namespace cw {

namespace {

// Splits at either slash, so a texture name such as "art\spark.png" becomes "spark.png"; with the
// plist "fx/fire.plist" the file looked for is then "fx/spark.png".
std::string baseName(const std::string& name) {
    size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

RefPtr<Texture> loadEmitterTexture(const ParticleConfig& c, const std::string& file,
                                   const Resources* resources, TextureCache* textures) {
    if (!c.textureFileName.empty() && resources && textures) {
        std::string name = folderOf(file) + baseName(c.textureFileName);
        if (resources->resolve(name)) {
            if (RefPtr<Texture> t = textures->get(name)) return t;
        }
    }
    // Reached also when a named file does not resolve or does not load, so the embedded picture
    // serves as the fallback for both.
    if (!c.textureImageData.empty()) {
        std::string error;
        RefPtr<Texture> t = decodeEmbeddedTexture(c.textureImageData, c.textureDataDecoded,
                                                  file + ":" + c.textureFileName, error);
        if (t) return t;
        logf("Particles: \"%s\": %s", file.c_str(), error.c_str());
    }
    logf("Particles: \"%s\" has no usable picture (\"%s\"); particles are drawn as squares", file.c_str(),
         c.textureFileName.c_str());
    return nullptr;
}

const LoadedEmitter& EmitterCache::get(const std::string& plistFile) {
    auto it = emitters_.find(plistFile);
    if (it != emitters_.end()) return it->second;
    LoadedEmitter loaded;
    std::optional<std::string> path = resources_.resolve(plistFile);
    if (!path) {
        logf("Particles: \"%s\" not found", plistFile.c_str());
    } else {
        PlistResult r = parsePropertyListFile(*path);
        std::string error = r.error;
        if (r.value) loaded.config = readParticleConfig(*r.value, error);
        if (!loaded.config)
            logf("Particles: \"%s\" is not a usable emitter: %s", plistFile.c_str(), error.c_str());
        else
            loaded.texture = loadEmitterTexture(*loaded.config, plistFile, &resources_, &textures_);
    }
    // Map nodes do not move on insertion, so the returned reference stays valid while other
    // emitters are added.
    return emitters_.emplace(plistFile, std::move(loaded)).first->second;
}

} // namespace cw
