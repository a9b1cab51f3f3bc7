// Skeleton data: loading from the resource folder, lookups, curves and key search.

#include "cw/skeleton/SkeletonData.h"

#include "SkeletonJsonReader.h"
#include "base/Path.h"
#include "cw/base/Log.h"
#include "cw/director/Director.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace cw {

// Loads skeleton data, finds its parts by name and evaluates animation keys. load reads the atlas
// and then the JSON text, and hands both to parse, which lets SkeletonJsonReader fill a new object
// and returns null with a message on failure. The lookups scan vectors in order and return the
// first match, or -1 or null. When an animation plays, a timeline finds the key for a time and the
// key's curve bends the progress towards the next one.
RefPtr<SkeletonData> SkeletonData::parse(std::string_view json, RefPtr<TextureAtlas> atlas, float scale,
                                         std::string* error) {
    std::string why;
    if (!std::isfinite(scale) || scale == 0) {
        if (error) *error = "the load scale must be a finite number other than 0";
        return nullptr;
    }
    RefPtr<SkeletonData> data = makeRef<SkeletonData>();
    // Set before reading, because the reader looks up atlas regions while it builds attachments. A
    // null atlas is accepted there and leaves them without regions.
    data->atlas_ = atlas;
    SkeletonJsonReader reader(*data, scale);
    if (!reader.read(json, why)) {
        if (error) *error = why;
        return nullptr;
    }
    return data;
}

RefPtr<SkeletonData> SkeletonData::load(const std::string& jsonFile, const std::string& atlasFile,
                                        float scale) {
    std::string why;
    RefPtr<TextureAtlas> atlas = TextureAtlas::load(atlasFile, &why);
    if (!atlas) {
        log("Error reading atlas file.");
        logf("Atlas file %s: %s", atlasFile.c_str(), why.c_str());
        return nullptr;
    }
    std::optional<std::string> text;
    if (Director::exists()) text = Director::instance()->resources().readText(jsonFile);
    if (!text) why = "cannot read the file";
    // If the text could not be read, parse is not called and why keeps the message set above;
    // otherwise parse overwrites it with its own reason.
    RefPtr<SkeletonData> data = text ? parse(*text, atlas, scale, &why) : nullptr;
    if (!data) {
        log("Error reading skeleton data file.");
        logf("Skeleton file %s: %s", jsonFile.c_str(), why.c_str());
        return nullptr;
    }
    data->name_ = fileStem(jsonFile);
    return data;
}

int SkeletonData::findBone(std::string_view name) const {
    for (const auto& b : bones_)
        if (b.name == name) return b.index;
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (const auto& s : slots_)
        if (s.name == name) return s.index;
    return -1;
}

const Skin* SkeletonData::findSkin(std::string_view name) const {
    for (const auto& s : skins_)
        if (s.name == name) return &s;
    return nullptr;
}

const Skin* SkeletonData::findSkinIgnoringCase(std::string_view name) const {
    // An exact match wins, so with skins "Red" and "red" a search for "red" does not stop at the
    // first of the two.
    if (const Skin* exact = findSkin(name)) return exact;
    auto same = [name](const std::string& s) {
        // The size test must come first, since std::equal reads as many characters from name as s
        // has.
        return s.size() == name.size() && std::equal(s.begin(), s.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    for (const auto& s : skins_)
        if (same(s.name)) return &s;
    return nullptr;
}

const SkeletonAnimation* SkeletonData::findAnimation(std::string_view name) const {
    for (const auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

const Attachment* Skin::find(int slot, std::string_view name) const {
    if (slot < 0 || size_t(slot) >= entries.size()) return nullptr;
    for (const auto& [key, att] : entries[size_t(slot)])
        if (key == name) return att;
    return nullptr;
}

// Turns the progress p between two keys into the share of the value change. Stepped returns 0,
// which holds the first key's value until the next key is reached.
float Curve::ease(float p) const {
    switch (kind) {
    case Linear:
        return p;
    case Stepped:
        return 0;
    case Bezier:
        break;
    }
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    // x(t) is monotonic for control x values in [0, 1]. Newton's method finds the t where x(t) = p in a
    // few steps; bisection takes over where the slope is flat.
    auto bez = [](float t, float c1, float c2) {
        // The end points are fixed at 0 and 1, so just the two inner control values appear. With
        // c1 0, c2 1 and t 0.5 the result is 0.375 + 0.125 = 0.5.
        float it = 1 - t;
        return 3 * it * it * t * c1 + 3 * it * t * t * c2 + t * t * t;
    };
    auto slope = [](float t, float c1, float c2) {
        float it = 1 - t;
        return 3 * it * it * c1 + 6 * it * t * (c2 - c1) + 3 * t * t * (1 - c2);
    };
    float t = p;
    for (int i = 0; i < 6; ++i) {
        float dx = bez(t, cx1, cx2) - p;
        if (std::fabs(dx) < 1e-6f) return bez(t, cy1, cy2);
        float d = slope(t, cx1, cx2);
        if (std::fabs(d) < 1e-4f) break;
        t -= dx / d;
        if (t < 0 || t > 1) break;
    }
    // Also reached when Newton leaves 0 to 1 or has not converged after six steps. Thirty halvings
    // narrow t to about 1e-9.
    float lo = 0, hi = 1;
    for (int i = 0; i < 30; ++i) {
        t = (lo + hi) / 2;
        float x = bez(t, cx1, cx2);
        if (std::fabs(x - p) < 1e-7f) break;
        if (x < p)
            lo = t;
        else
            hi = t;
    }
    return bez(t, cy1, cy2);
}

int Timeline::searchKeyBefore(float time) const {
    // The same answer as the walk in keyBefore: the key at or before `time` whose successor is after it.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return lastKey_ = int(it - times.begin()) - 1;
}

// Brings a difference of angles into -180 up to but not including 180, the short way round: 350
// becomes -10, -190 becomes 170, and 180 becomes -180.
float Timeline::wrapTurn(float d) {
    return d - 360.0f * std::floor((d + 180.0f) / 360.0f);
}

// Stores the short turn from one rotate key to the next, one entry fewer than there are keys. It
// must run after times and values are filled, and again if they change; for other timelines the
// list stays empty.
void Timeline::prepare() {
    turns_.clear();
    if (kind != TimelineKind::Rotate || stride != 1 || values.size() != times.size()) return;
    for (size_t k = 0; k + 1 < values.size(); ++k)
        turns_.push_back(wrapTurn(values[k + 1] - values[k]));
}

} // namespace cw
