#pragma once
// Picture looks: each draws one kind of placeholder (a jar, a door frame, a background...) into a canvas
// of the entry's size, with its colours and label.

#include "Canvas.h"
#include "Manifest.h"

#include <string>

namespace artgen {

// Draws the entry's picture. False (with a reason) when the look is unknown.
bool drawPicture(const Entry& entry, Canvas& canvas, std::string& error);
// The label an entry gets when it gives none: its name without extension, '_' and '-' as blanks.
std::string defaultLabel(const Entry& entry);

} // namespace artgen
