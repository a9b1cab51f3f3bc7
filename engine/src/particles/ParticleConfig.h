#pragma once
// An emitter definition read from a particle plist: every key with its default, numbers read by
// meaning (real, integer, numeric string or bool), hostile values rejected or clamped.

#include "cw/plist/PropertyList.h"
#include "cw/render/Renderer.h"

#include <memory>
#include <string>

namespace cw {

struct ParticleConfig {
    // Emitter
    int maxParticles = 0;
    int emitterType = 0; // 0 gravity, 1 radius
    float duration = -1; // missing: endless (the editor always writes it)
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    float sourceX = 0, sourceY = 0, sourceVarX = 0, sourceVarY = 0;
    float emissionRate = -1; // < 0: maxParticles / life
    int positionType = 0;
    bool hasConfigName = false;
    // Gravity mode
    float gravityX = 0, gravityY = 0, speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;
    // Radius mode
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    // Appearance
    float startSize = 0, startSizeVar = 0, finishSize = 0, finishSizeVar = 0;
    float startColor[4] = {0, 0, 0, 0}, startColorVar[4] = {0, 0, 0, 0};
    float finishColor[4] = {0, 0, 0, 0}, finishColorVar[4] = {0, 0, 0, 0};
    float rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
    int blendSrc = 770, blendDst = 771;
    bool blendKeys = false;
    bool blendAdditive = false;
    float yFlip = 1;
    std::string textureFileName;
    std::string textureImageData;
    bool textureDataDecoded = false; // written as <data>: already base64-decoded
};

// Most particles one system may hold; larger files are clamped (with a log line).
constexpr int kMaxParticlePool = 100000;

// Parses the emitter; null and `error` set when the file is not a usable emitter.
std::shared_ptr<const ParticleConfig> readParticleConfig(const PlistValue& root, std::string& error);
// The blend mode for a pair of GL blend factors with straight-alpha textures.
BlendMode blendModeFor(int src, int dst, bool& known);

} // namespace cw
