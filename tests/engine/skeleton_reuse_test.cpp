// Skeleton pose work that is reused from frame to frame: a bone whose pose and parent did not move keeps
// its matrices, and one curve solve serves every timeline of a pose that shares its key times and curve.
// Reuse must never change a value: the poses here are compared bit for bit with poses computed afresh.

#include "cw/base/Log.h"
#include "cw/skeleton/AnimationState.h"
#include "cw/skeleton/Skeleton.h"
#include "cw/skeleton/SkeletonData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace cw;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every skeleton of the art pack and the hand-made fixture.
std::vector<std::pair<std::string, RefPtr<SkeletonData>>> allSkeletons() {
    setLogQuiet(true);
    std::vector<std::string> files = {std::string(CW_TEST_DATA) + "/skeleton/hero.json"};
    for (const auto& e : std::filesystem::directory_iterator(CW_DEFAULT_RESOURCES))
        if (e.path().extension() == ".json") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    std::vector<std::pair<std::string, RefPtr<SkeletonData>>> out;
    for (const auto& f : files) {
        RefPtr<SkeletonData> data = SkeletonData::parse(readFile(f), nullptr, 1);
        if (data && !data->bones().empty() && !data->animations().empty()) out.emplace_back(f, data);
    }
    setLogQuiet(false);
    return out;
}

uint32_t bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// The world transform `sk` would get if nothing were kept from earlier frames: its local poses copied
// into a new skeleton.
Skeleton freshFromLocals(const Skeleton& sk) {
    Skeleton fresh(RefPtr<SkeletonData>(&sk.data()));
    for (size_t i = 0; i < sk.bones().size(); ++i) {
        const Bone& from = sk.bones()[i];
        Bone& to = fresh.bones()[i];
        to.x = from.x;
        to.y = from.y;
        to.rotation = from.rotation;
        to.scaleX = from.scaleX;
        to.scaleY = from.scaleY;
        to.shearX = from.shearX;
        to.shearY = from.shearY;
        to.computed = Bone::Computed{}; // nothing kept from its own first pose either
    }
    fresh.updateWorldTransform();
    return fresh;
}

// Counts the bones whose world transform differs in any bit, naming the first in `first`.
int differingBones(const Skeleton& got, const Skeleton& want, std::string& first) {
    int n = 0;
    for (size_t i = 0; i < got.bones().size(); ++i) {
        const Bone& g = got.bones()[i];
        const Bone& w = want.bones()[i];
        const bool same = bits(g.a) == bits(w.a) && bits(g.b) == bits(w.b) && bits(g.c) == bits(w.c) &&
                          bits(g.d) == bits(w.d) && bits(g.worldX) == bits(w.worldX) &&
                          bits(g.worldY) == bits(w.worldY);
        if (!same && n++ == 0) first = g.data->name;
    }
    return n;
}

// The bounds of the drawable, visible slots from each slot's world vertices, in drawing order.
Rect boundsFromVertices(const Skeleton& sk) {
    std::vector<float> v;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (int index : sk.drawOrder()) {
        const Slot& slot = sk.slots()[size_t(index)];
        if (!slot.attachment || !slot.attachment->isDrawable()) continue;
        if (slot.color.a * slot.attachment->color.a * sk.color.a <= 0) continue;
        sk.computeWorldVertices(slot, v);
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            x0 = any ? std::min(x0, v[i]) : v[i];
            x1 = any ? std::max(x1, v[i]) : v[i];
            y0 = any ? std::min(y0, v[i + 1]) : v[i + 1];
            y1 = any ? std::max(y1, v[i + 1]) : v[i + 1];
            any = true;
        }
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

bool sameBits(const Rect& a, const Rect& b) {
    return bits(a.minX()) == bits(b.minX()) && bits(a.minY()) == bits(b.minY()) &&
           bits(a.maxX()) == bits(b.maxX()) && bits(a.maxY()) == bits(b.maxY());
}

} // namespace

// Every skeleton of the pack through every animation in turn (so that keyed bones go back to the setup pose
// on each change), on one track and then with a second track on top, and once more after a jump back to
// the setup pose: each frame's world transforms equal those of a skeleton posed from scratch, and its
// bounds those of the slots' world vertices.
TEST(SkeletonReuse, PackPosesEqualPosesComputedAfresh) {
    const auto skeletons = allSkeletons();
    ASSERT_GE(skeletons.size(), 10u) << "the art pack's skeletons were not found";
    int frames = 0;
    std::vector<float> scratch;
    for (const auto& [file, data] : skeletons) {
        const auto& animations = data->animations();
        for (int pass = 0; pass < 2; ++pass) {
            Skeleton sk(data);
            AnimationState state;
            for (size_t i = 0; i < animations.size(); ++i) {
                state.setAnimation(0, &animations[i], pass == 0);
                if (pass == 1) state.setAnimation(1, &animations[(i + 1) % animations.size()], false);
                for (int f = 0; f < 75; ++f) {
                    if (f == 40) sk.setBonesToSetupPose();
                    state.update(1.0f / 60);
                    state.apply(sk);
                    sk.updateWorldTransform();
                    std::string first;
                    const int bad = differingBones(sk, freshFromLocals(sk), first);
                    ASSERT_EQ(bad, 0) << file << ", " << animations[i].name << " pass " << pass << " frame "
                                      << f << ": bone " << first << " differs";
                    Rect box;
                    sk.bounds(box, scratch);
                    ASSERT_TRUE(sameBits(box, boundsFromVertices(sk)))
                        << file << ", " << animations[i].name << " frame " << f << ": bounds differ";
                    ++frames;
                }
            }
        }
    }
    EXPECT_GT(frames, 10000);
}

// A bone keeps its matrices only while neither its own pose nor any bone above it moves: a change to one
// value of a parent, or to a zero's sign, reaches the bone and everything below it.
TEST(SkeletonReuse, ChangesReachTheBoneAndEveryBoneBelow) {
    RefPtr<SkeletonData> data = SkeletonData::parse(
        R"({"bones":[{"name":"root"},{"name":"hip","parent":"root","y":100},)"
        R"({"name":"arm","parent":"hip","x":50,"rotation":90},{"name":"hand","parent":"arm","x":40},)"
        R"({"name":"head","parent":"hip","y":60,"transform":"noScale"},)"
        R"({"name":"tail","parent":"hip","x":-20,"rotation":-45,"transform":"noRotationOrReflection"}]})",
        nullptr, 1);
    ASSERT_TRUE(data);
    struct Case {
        const char* what;
        int bone;
        float Bone::*field;
        float value;
    };
    const Case cases[] = {
        {"root moves", 0, &Bone::x, 3},
        {"hip turns", 1, &Bone::rotation, 30},
        {"hip grows", 1, &Bone::scaleX, 2},
        {"arm shears", 2, &Bone::shearY, 10},
        {"hand moves", 3, &Bone::y, -5},
        {"head squashes", 4, &Bone::scaleY, 0.5f},
        {"hip turns back", 1, &Bone::rotation, 0},
        {"hip's scale turns negative", 1, &Bone::scaleY, -1},
        {"tail turns", 5, &Bone::rotation, 10},
        {"root's y becomes -0", 0, &Bone::y, -0.0f},
    };
    Skeleton sk(data);
    for (const Case& c : cases) {
        sk.updateWorldTransform(); // nothing changed: everything kept
        sk.bones()[size_t(c.bone)].*c.field = c.value;
        sk.updateWorldTransform();
        std::string first;
        EXPECT_EQ(differingBones(sk, freshFromLocals(sk), first), 0) << c.what << ": bone " << first;
    }
}

// Timelines that share a key's times and curve share its solve; a timeline that differs from the one just
// solved in its start or end time or in any control value gets its own. Bones are applied in name order, so
// each variant comes straight after a bone with the reference segment. Expected: each bone's rotation from
// its own curve solved directly.
TEST(SkeletonReuse, SharedCurveSolvesServeOnlyIdenticalSegments) {
    struct Segment {
        const char* what;
        float start, end, cx1, cy1, cx2, cy2;
    };
    const Segment reference = {"reference", 0, 1, 0.25f, 0, 0.75f, 1};
    const Segment variants[] = {
        {"a later start", 0.05f, 1, 0.25f, 0, 0.75f, 1}, {"a later end", 0, 2, 0.25f, 0, 0.75f, 1},
        {"another cx1", 0, 1, 0.1f, 0, 0.75f, 1},        {"another cy1", 0, 1, 0.25f, 0.5f, 0.75f, 1},
        {"another cx2", 0, 1, 0.25f, 0, 0.9f, 1},        {"another cy2", 0, 1, 0.25f, 0, 0.75f, 0.2f},
    };
    std::vector<std::pair<std::string, Segment>> bones;
    for (size_t i = 0; i < std::size(variants); ++i) {
        bones.emplace_back("b" + std::to_string(i) + "a", reference);
        bones.emplace_back("b" + std::to_string(i) + "b", variants[i]);
    }
    std::string boneList, timelines;
    for (const auto& [name, seg] : bones) {
        const std::string sep = boneList.empty() ? "" : ",";
        boneList += sep + R"({"name":")" + name + R"("})";
        timelines += sep + "\"" + name + R"(":{"rotate":[{"time":)" + std::to_string(seg.start) +
                     R"(,"angle":0,"curve":[)" + std::to_string(seg.cx1) + "," + std::to_string(seg.cy1) +
                     "," + std::to_string(seg.cx2) + "," + std::to_string(seg.cy2) + R"(]},{"time":)" +
                     std::to_string(seg.end) + R"(,"angle":90}]})";
    }
    RefPtr<SkeletonData> data = SkeletonData::parse(
        R"({"bones":[)" + boneList + R"(],"animations":{"turn":{"bones":{)" + timelines + "}}}}", nullptr, 1);
    ASSERT_TRUE(data);
    Skeleton sk(data);
    for (float time : {0.1f, 0.3f, 0.5f, 0.85f}) {
        applyAnimation(*data->findAnimation("turn"), sk, time, true);
        for (const auto& [name, seg] : bones) {
            Curve curve;
            curve.kind = Curve::Bezier;
            curve.cx1 = seg.cx1;
            curve.cy1 = seg.cy1;
            curve.cx2 = seg.cx2;
            curve.cy2 = seg.cy2;
            const float want = 90 * curve.ease((time - seg.start) / (seg.end - seg.start));
            EXPECT_EQ(bits(sk.bones()[size_t(data->findBone(name))].rotation), bits(want))
                << seg.what << " at " << time << " s";
        }
    }
}
