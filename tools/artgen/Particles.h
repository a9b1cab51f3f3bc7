#pragma once
// Particle emitter plists (the Particle Designer key set) for the celebration bursts, confetti, smoke,
// bubbles and sparkles. `texture file` writes the particle picture beside the plist and names it;
// `texture embedded` stores it in the plist as base64 of a gzip'd PNG.

#include "Manifest.h"

#include <string>

namespace artgen {

bool writeParticle(const Entry& entry, const std::string& outDir, std::string& error);

} // namespace artgen
