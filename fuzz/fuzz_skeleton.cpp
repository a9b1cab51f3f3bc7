// Fuzzes the atlas and skeleton JSON readers, then poses whatever they accept.
// Input: atlas text, a NUL byte, skeleton JSON. Without a NUL byte the whole input goes to both readers.

#include "cw/base/Log.h"
#include "cw/skeleton/AnimationState.h"
#include "cw/skeleton/Atlas.h"
#include "cw/skeleton/Skeleton.h"
#include "cw/skeleton/SkeletonData.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool quiet = (cw::setLogQuiet(true), true);
    (void)quiet;
    std::string_view input(reinterpret_cast<const char*>(bytes), size);
    // Only the first NUL splits the input: "ab", NUL, "cd" gives "ab" to the atlas reader and "cd"
    // to the JSON reader, and later NULs stay in the JSON text.
    size_t nul = input.find('\0');
    std::string_view atlasText = nul == std::string_view::npos ? input : input.substr(0, nul);
    std::string_view jsonText = nul == std::string_view::npos ? input : input.substr(nul + 1);

    cw::RefPtr<cw::TextureAtlas> atlas = cw::TextureAtlas::parse(atlasText);
    cw::RefPtr<cw::SkeletonData> data = cw::SkeletonData::parse(jsonText, atlas, 1.5f);
    if (!data) return 0;

    cw::Skeleton skeleton(data);
    for (const auto& skin : data->skins())
        skeleton.setSkin(&skin);
    cw::AnimationState state;
    int track = 0;
    for (const auto& animation : data->animations()) {
        // Animations share three tracks: numbers 0, 1 and 2 go to tracks 0, 1 and 2, and number 3
        // is set on track 0 again, over what is there. Even numbers loop.
        state.setAnimation(track % 3, &animation, track % 2 == 0);
        state.addAnimation(track % 3, &animation, false, 0.1f);
        ++track;
    }
    std::vector<float> scratch;
    cw::Rect bounds;
    for (int frame = 0; frame < 8; ++frame) {
        state.update(0.37f);
        state.apply(skeleton);
        // The order matters: the state poses the skeleton, the world transform follows from that
        // pose, and only then are bounds and vertices computed.
        skeleton.updateWorldTransform();
        skeleton.bounds(bounds, scratch);
        for (const auto& slot : skeleton.slots())
            skeleton.computeWorldVertices(slot, scratch);
    }
    return 0;
}
