/*
 * Reads a parsed property list into a ParticleConfig, putting a default in place of each missing
 * or unusable number. Only a root that is not a dictionary or a negative particle count rejects
 * the file; other odd values are clamped or replaced. The blend function pair is stored as read,
 * and a separate function maps such a pair to a BlendMode.
 */
#include "ParticleConfig.h"

#include <cmath>

namespace cw {

namespace {

// A missing key, a value that is not a number, and an infinity or NaN all give def. The clamp also
// keeps the result well within int range, which the int() casts in readParticleConfig rely on.
float number(const PlistValue& root, const char* key, float def) {
    const PlistValue* v = root.get(key);
    if (!v) return def;
    std::optional<double> n = v->asNumber();
    if (!n || !std::isfinite(*n)) return def;
    // Anything beyond this is a broken file; clamping keeps the arithmetic finite.
    return float(std::clamp(*n, -1e7, 1e7));
}

} // namespace

// The pair (770, 1) gives Additive. An unlisted pair also returns Alpha, so only known tells it
// apart from a real match such as (770, 771).
BlendMode blendModeFor(int src, int dst, bool& known) {
    known = true;
    if (dst == 771 && (src == 770 || src == 1)) return BlendMode::Alpha; // normal / premultiplied normal
    if (dst == 1 && (src == 770 || src == 1)) return BlendMode::Additive;
    if ((src == 774 && dst == 0) || (src == 0 && dst == 768)) return BlendMode::Multiply;
    if (src == 1 && dst == 0) return BlendMode::None;
    known = false;
    return BlendMode::Alpha;
}

// On failure returns null and sets error; on success error is left as the caller passed it.
std::shared_ptr<const ParticleConfig> readParticleConfig(const PlistValue& root, std::string& error) {
    if (!root.isDict()) {
        error = "the root is not a dictionary";
        return nullptr;
    }
    auto c = std::make_shared<ParticleConfig>();
    float maxParticles = number(root, "maxParticles", 0);
    if (maxParticles < 0) {
        error = "maxParticles is negative";
        return nullptr;
    }
    // The cap is applied while the value is still a float, so a huge count in the file cannot ask
    // for more than kMaxParticlePool.
    c->maxParticles = int(std::min(maxParticles, float(kMaxParticlePool)));
    // The cast drops the fraction before the check, so 1.9 counts as 1, while 2 falls back to 0.
    c->emitterType = int(number(root, "emitterType", 0));
    if (c->emitterType != 0 && c->emitterType != 1) c->emitterType = 0;
    c->duration = number(root, "duration", -1);
    c->life = number(root, "particleLifespan", 0);
    c->lifeVar = number(root, "particleLifespanVariance", 0);
    c->angle = number(root, "angle", 0);
    c->angleVar = number(root, "angleVariance", 0);
    c->sourceX = number(root, "sourcePositionx", 0);
    c->sourceY = number(root, "sourcePositiony", 0);
    c->sourceVarX = number(root, "sourcePositionVariancex", 0);
    c->sourceVarY = number(root, "sourcePositionVariancey", 0);
    c->emissionRate = number(root, "emissionRate", -1);
    c->positionType = int(number(root, "positionType", 0));
    if (c->positionType < 0 || c->positionType > 2) c->positionType = 0;
    // Only the key's presence matters here, not its value; it decides the truncation further down.
    c->hasConfigName = root.get("configName") != nullptr;

    c->gravityX = number(root, "gravityx", 0);
    c->gravityY = number(root, "gravityy", 0);
    c->speed = number(root, "speed", 0);
    c->speedVar = number(root, "speedVariance", 0);
    c->radialAccel = number(root, "radialAcceleration", 0);
    c->radialAccelVar = number(root, "radialAccelVariance", 0);
    c->tangentialAccel = number(root, "tangentialAcceleration", 0);
    c->tangentialAccelVar = number(root, "tangentialAccelVariance", 0);
    c->rotationIsDir = number(root, "rotationIsDir", 0) != 0;

    c->maxRadius = number(root, "maxRadius", 0);
    c->maxRadiusVar = number(root, "maxRadiusVariance", 0);
    c->minRadius = number(root, "minRadius", 0);
    c->minRadiusVar = number(root, "minRadiusVariance", 0);
    c->rotatePerSecond = number(root, "rotatePerSecond", 0);
    c->rotatePerSecondVar = number(root, "rotatePerSecondVariance", 0);
    // trunc cuts toward zero, so a rotatePerSecond of -90.7 becomes -90. The matching variances
    // keep their fractions.
    if (c->hasConfigName) {
        // Files from newer editor versions are read with these truncated to whole numbers.
        c->maxRadius = std::trunc(c->maxRadius);
        c->minRadius = std::trunc(c->minRadius);
        c->rotatePerSecond = std::trunc(c->rotatePerSecond);
    }

    c->startSize = number(root, "startParticleSize", 0);
    c->startSizeVar = number(root, "startParticleSizeVariance", 0);
    c->finishSize = number(root, "finishParticleSize", 0);
    c->finishSizeVar = number(root, "finishParticleSizeVariance", 0);
    static const char* const channels[4] = {"Red", "Green", "Blue", "Alpha"};
    // Builds keys such as "startColorRed" and "startColorVarianceRed"; the order of channels fixes
    // the array index, with red at 0 and alpha at 3.
    for (int i = 0; i < 4; ++i) {
        std::string ch = channels[i];
        c->startColor[i] = number(root, ("startColor" + ch).c_str(), 0);
        c->startColorVar[i] = number(root, ("startColorVariance" + ch).c_str(), 0);
        c->finishColor[i] = number(root, ("finishColor" + ch).c_str(), 0);
        c->finishColorVar[i] = number(root, ("finishColorVariance" + ch).c_str(), 0);
    }
    c->rotStart = number(root, "rotationStart", 0);
    c->rotStartVar = number(root, "rotationStartVariance", 0);
    c->rotEnd = number(root, "rotationEnd", 0);
    c->rotEndVar = number(root, "rotationEndVariance", 0);
    // The defaults below make an absent pair look like an explicit 770 and 771, so this flag
    // records whether the file really had both keys.
    c->blendKeys = root.get("blendFuncSource") && root.get("blendFuncDestination");
    c->blendSrc = int(number(root, "blendFuncSource", 770));
    c->blendDst = int(number(root, "blendFuncDestination", 771));
    c->blendAdditive = number(root, "blendAdditive", 0) != 0;
    // Only the sign counts: zero, a positive number or a missing key gives 1, and -5 gives -1.
    c->yFlip = number(root, "yCoordFlipped", 1) < 0 ? -1.0f : 1.0f;
    if (const PlistValue* v = root.get("textureFileName"); v && v->asString())
        c->textureFileName = *v->asString();
    // String and Data values share one field, so textureDataDecoded records which it was for the
    // later picture decoding. A value of another type leaves the image data empty, and
    // loadEmitterTexture then skips the embedded picture.
    if (const PlistValue* v = root.get("textureImageData"); v) {
        if (v->type == PlistValue::Type::String || v->type == PlistValue::Type::Data)
            c->textureImageData = v->string;
        c->textureDataDecoded = v->type == PlistValue::Type::Data;
    }
    return c;
}

} // namespace cw
