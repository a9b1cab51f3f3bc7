#pragma once
// Where a language's voice folder may arrive later: the browser build downloads only the active
// language's voices at first and asks the page for another language's when the game first speaks in
// it (its lines fall back to the top-level files until they have arrived). Elsewhere every folder is
// on disk and this does nothing.

#include <string>

namespace cw {

void wantVoiceFolder(const std::string& code);

} // namespace cw
