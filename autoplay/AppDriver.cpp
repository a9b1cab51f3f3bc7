// Plugs the self-playing mode into the executable's --autoplay / --days options.
#include "Autoplay.h"
#include "cw/director/Director.h"

#include "AutoplayHook.h"

namespace {

class Driver : public cwapp::AutoplayDriver {
  public:
    explicit Driver(int days) : play_(days) {}
    void frame(cw::Director& director) override { play_.frame(director); }
    bool finished() const override { return play_.finished(); }

  private:
    autoplay::Autoplay play_;
};

std::unique_ptr<cwapp::AutoplayDriver> makeDriver(const cwapp::Options& o) {
    // Endless in a window unless --days says otherwise; one day headless by default.
    int days = o.days ? *o.days : (o.headless ? 1 : 0);
    return std::make_unique<Driver>(days);
}

const bool registered = (cwapp::registerAutoplay(&makeDriver), true);

} // namespace
