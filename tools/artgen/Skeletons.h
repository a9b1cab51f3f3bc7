#pragma once
// Placeholder characters: a skeleton JSON (Spine 3.x export layout), its text atlas and atlas page,
// built from a body template (biped, fish, sea horse, octopus, crab), the extra slots and bones the
// game names, and animations whose motion follows their names (walk swings the legs, clap moves the
// hands, talk moves the mouth).

#include "Manifest.h"

#include <string>
#include <vector>

namespace artgen {

// Writes NAME.json, NAME.atlas and NAME.png into `outDir`. `slots` are the manifest's slot entries
// naming this skeleton. False with a reason on failure.
bool writeSkeleton(const Entry& entry, const std::vector<const Entry*>& slots, const std::string& outDir,
                   std::string& error);

} // namespace artgen
