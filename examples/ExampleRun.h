#pragma once
// What every example shares: a headless director on the generated art pack, a software renderer, a
// fixed number of frames of 1/60 s, and the last frame saved as a picture when a path is given
// (`example_sprites out.png`). A real game makes the director the same way with a window instead.

#include "cw/cw.h"
#include "cw/render/SdlRenderer.h"

#include <cstdio>
#include <functional>

namespace example {

// Builds the scene with `build` once the director exists, runs it for `seconds` and returns the
// process's exit code (0 when the frame could be saved or none was asked for).
inline int run(int argc, char** argv, double seconds, const std::function<cw::RefPtr<cw::Scene>()>& build,
               const std::function<void(cw::Director&, int frame)>& eachFrame = {}) {
    cw::DirectorConfig config;
    config.resourceDir = CW_DEFAULT_RESOURCES; // the generated art pack of this build
    config.renderer = cw::SdlRenderer::createHeadless(1024, 768);
    cw::Director* director = cw::Director::create(std::move(config));
    director->runWithScene(build());
    const int frames = int(seconds * 60);
    for (int f = 0; f < frames; ++f) {
        if (eachFrame) eachFrame(*director, f);
        director->stepFrame();
    }
    director->drawFrame();
    int code = 0;
    if (argc > 1 && !director->renderer().saveFrame(argv[1], false)) {
        std::fprintf(stderr, "cannot save %s\n", argv[1]);
        code = 1;
    }
    cw::Director::destroy();
    return code;
}

} // namespace example
