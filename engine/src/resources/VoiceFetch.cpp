#include "VoiceFetch.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace cw {

void wantVoiceFolder([[maybe_unused]] const std::string& code) {
#ifdef __EMSCRIPTEN__
    // The page fetches the folder's package once (and ignores a language it has no package for).
    EM_ASM(
        {
            if (Module.cwVoices) Module.cwVoices(UTF8ToString($0));
        },
        code.c_str());
#endif
}

} // namespace cw
