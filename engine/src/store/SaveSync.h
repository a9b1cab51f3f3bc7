#pragma once
// Makes files just written in the save folder durable where the platform needs a step of its own:
// in the browser the save folder is a memory file system mirrored to IndexedDB, and the mirror is
// written after each store flush. Elsewhere the file system is durable already and this does nothing.

namespace cw {

void persistSaveFiles();

} // namespace cw
