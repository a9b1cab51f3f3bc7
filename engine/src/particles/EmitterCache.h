#pragma once
// Emitters read from files, each parsed once (bursts are created again and again) with its picture.
// Failures are remembered too, so that a broken file is reported once. The director owns one, so what
// it holds ends with the director.

#include "cw/render/Texture.h"

#include <map>
#include <memory>
#include <string>

namespace cw {

class Resources;
struct ParticleConfig;

struct LoadedEmitter {
    std::shared_ptr<const ParticleConfig> config; // null: missing or not a usable emitter
    RefPtr<Texture> texture;                      // null: particles are drawn as squares
};

// An emitter's picture: the file it names next to the plist, through `textures` (both may be null),
// else the picture embedded in the plist. Null, logged, when there is neither.
RefPtr<Texture> loadEmitterTexture(const ParticleConfig& config, const std::string& plistFile,
                                   const Resources* resources, TextureCache* textures);

class EmitterCache {
  public:
    EmitterCache(const Resources& resources, TextureCache& textures)
        : resources_(resources), textures_(textures) {}
    // The emitter of a plist in the resource folder, read the first time it is asked for.
    const LoadedEmitter& get(const std::string& plistFile);
    size_t size() const { return emitters_.size(); }

  private:
    const Resources& resources_;
    TextureCache& textures_;
    std::map<std::string, LoadedEmitter> emitters_;
};

} // namespace cw
