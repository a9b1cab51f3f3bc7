#pragma once
// Where a language's files may arrive later: the browser build downloads only the active language's
// voices at first (and the large Chinese-Japanese-Korean font only for those languages) and asks the
// page for another language's when the game first speaks in it; until they have arrived its lines
// come from the top-level files. Elsewhere every file is on disk and this does nothing.

#include <string>

namespace cw {

void wantLanguageFiles(const std::string& code);

} // namespace cw
