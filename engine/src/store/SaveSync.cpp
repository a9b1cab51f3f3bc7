#include "SaveSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace cw {

void persistSaveFiles() {
#ifdef __EMSCRIPTEN__
    // The page's script mirrors the save folder to IndexedDB (one write at a time, queued).
    EM_ASM({
        if (Module.cwSyncSaves) Module.cwSyncSaves();
    });
#endif
}

} // namespace cw
