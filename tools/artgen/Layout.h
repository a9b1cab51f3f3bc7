#pragma once
// How an entry's look is placed in its picture: the layout keys of a `png` line (`yscale`, `padtop`,
// `content`, `align`, `flip`, `crop`, `cropat`) around the look drawn by Looks.cpp.

#include "Canvas.h"
#include "Manifest.h"

#include <string>

namespace artgen {

// Draws the entry's picture into `canvas` (already of the entry's size). False (with a reason) when the
// look is unknown.
bool layoutPicture(const Entry& entry, Canvas& canvas, std::string& error);

} // namespace artgen
