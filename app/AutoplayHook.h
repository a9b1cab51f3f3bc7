#pragma once
// Where the automatic player (--autoplay, --days N) plugs in. Its code lives in its own files and
// registers a factory at start-up; without one, --autoplay is reported and the run goes on normally.

#include "Options.h"

#include <memory>

namespace cw {
class Director;
}

namespace cwapp {

class AutoplayDriver {
  public:
    virtual ~AutoplayDriver() = default;
    // Called once per frame before the frame is stepped (inject touches, watch the scenes).
    virtual void frame(cw::Director& director) = 0;
    // True when the player has played what it was asked to; the run then ends.
    virtual bool finished() const = 0;
};

using AutoplayFactory = std::unique_ptr<AutoplayDriver> (*)(const Options& options);

// Called from a static initialiser of the player's own file.
void registerAutoplay(AutoplayFactory factory);
// Null when no player was linked in.
AutoplayFactory registeredAutoplay();

} // namespace cwapp
