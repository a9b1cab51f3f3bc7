// Particle emitters from arbitrary plist text: built, simulated and drawn for a few frames.
#include "cw/base/Log.h"
#include "cw/base/Random.h"
#include "cw/director/Director.h"
#include "cw/particles/ParticleSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Takes the place of a real renderer at the end of the draw path: the emitter under test hands its
// geometry here, where the indices are checked and the vertices read.
class CountingRenderer : public cw::NullRenderer {
  public:
    bool isNull() const override { return false; }
    void drawTriangles(cw::Texture*, const cw::Vertex* v, int n, const int* idx, int m,
                       cw::BlendMode) override {
        // An index must name one of the n vertices of the same call: with n = 4, only 0 to 3 pass.
        for (int i = 0; i < m; ++i)
            if (idx[i] < 0 || idx[i] >= n) __builtin_trap();
        for (int i = 0; i < n; ++i)
            sum += v[i].color.a;
    }
    unsigned sum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        cw::setLogQuiet(true);
        cw::DirectorConfig c;
        c.resourceDir = "/nonexistent";
        c.saveDir = "/tmp";
        cw::Director::create(std::move(c));
        return true;
    }();
    (void)ready;
    // Seeding from the input's size lets the same input replay with the same random sequence.
    cw::seedRandom(size);
    auto ps = cw::ParticleSystem::createFromText(std::string(reinterpret_cast<const char*>(data), size),
                                                 "fuzz.plist");
    if (!ps) __builtin_trap();
    CountingRenderer r;
    cw::DrawContext ctx;
    for (int frame = 0; frame < 8; ++frame) {
        ps->update(1.0f / 60.0f);
        ps->draw(r, ctx);
    }
    // The process handles many inputs, so messages must not pile up from one to the next.
    cw::clearLog();
    return 0;
}
