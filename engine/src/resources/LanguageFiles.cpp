#include "LanguageFiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace cw {

void wantLanguageFiles([[maybe_unused]] const std::string& code) {
#ifdef __EMSCRIPTEN__
    // The page fetches each language's packages once (and ignores a language it has none for).
    EM_ASM(
        {
            if (Module.cwLanguage) Module.cwLanguage(UTF8ToString($0));
        },
        code.c_str());
#endif
}

} // namespace cw
