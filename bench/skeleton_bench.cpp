// Skeleton pose cost: 100 skeletons of 30 bones, every bone keyed (rotate, translate, scale) on a looping
// Bezier-eased animation, advanced one 1/60 s frame at a time: track update, apply, world transforms.
// Reported per skeleton and per bone (seconds, shown with SI prefixes).

#include "cw/base/Log.h"
#include "cw/skeleton/AnimationState.h"
#include "cw/skeleton/Skeleton.h"
#include "cw/skeleton/SkeletonData.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSkeletons = 100;
constexpr int kBones = 30;

// A small tree: bone i hangs from bone (i - 1) / 2, one region slot per bone.
std::string benchSkeletonJson() {
    std::string bones = R"({"name":"b0"})", slots, skin, timelines;
    for (int i = 1; i < kBones; ++i)
        bones += R"(,{"name":"b)" + std::to_string(i) + R"(","parent":"b)" + std::to_string((i - 1) / 2) +
                 R"(","length":20,"x":20,"rotation":)" + std::to_string(i * 7) + "}";
    for (int i = 0; i < kBones; ++i) {
        std::string n = std::to_string(i), sep = i ? "," : "";
        slots += sep + R"({"name":"s)" + n + R"(","bone":"b)" + n + R"(","attachment":"r"})";
        skin += sep + R"("s)" + n + R"(":{"r":{"width":16,"height":16}})";
        timelines += sep + R"("b)" + n +
                     R"(":{"rotate":[{"time":0,"angle":0,"curve":[0.25,0,0.75,1]},)"
                     R"({"time":0.5,"angle":30},{"time":1,"angle":0}],)"
                     R"("translate":[{"time":0,"x":0,"y":0},{"time":1,"x":5,"y":-3}],)"
                     R"("scale":[{"time":0,"x":1,"y":1,"curve":"stepped"},{"time":0.5,"x":1.2,"y":0.9}]})";
    }
    return R"({"bones":[)" + bones + R"(],"slots":[)" + slots + R"(],"skins":{"default":{)" + skin +
           R"(}},"animations":{"idle":{"bones":{)" + timelines + "}}}}";
}

struct Crowd {
    explicit Crowd(bool withVertices) : vertices(withVertices) {
        cw::setLogQuiet(true);
        data = cw::SkeletonData::parse(benchSkeletonJson(), nullptr, 1);
        for (int i = 0; i < kSkeletons; ++i) {
            skeletons.push_back(std::make_unique<cw::Skeleton>(data));
            states.push_back(std::make_unique<cw::AnimationState>());
            states.back()->setAnimation(0, data->findAnimation("idle"), true);
            states.back()->update(0.01f * float(i)); // spread the phases
        }
    }
    void frame() {
        for (int i = 0; i < kSkeletons; ++i) {
            states[size_t(i)]->update(1.0f / 60);
            states[size_t(i)]->apply(*skeletons[size_t(i)]);
            skeletons[size_t(i)]->updateWorldTransform();
            if (vertices) skeletons[size_t(i)]->bounds(box, scratch);
        }
    }
    bool vertices;
    cw::RefPtr<cw::SkeletonData> data;
    std::vector<std::unique_ptr<cw::Skeleton>> skeletons;
    std::vector<std::unique_ptr<cw::AnimationState>> states;
    std::vector<float> scratch;
    cw::Rect box;
};

void report(benchmark::State& state) {
    using benchmark::Counter;
    state.counters["per_skeleton"] =
        Counter(kSkeletons, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["per_bone"] =
        Counter(kSkeletons * kBones, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

void BM_SkeletonPose100x30(benchmark::State& state) {
    Crowd crowd(false);
    if (!crowd.data) {
        state.SkipWithError("bench skeleton did not load");
        return;
    }
    for (auto _ : state) {
        crowd.frame();
        benchmark::DoNotOptimize(crowd.skeletons.back()->bones().back().worldX);
    }
    report(state);
}
BENCHMARK(BM_SkeletonPose100x30)->Unit(benchmark::kMicrosecond);

// The same plus the attachments' world vertices and bounds (what a hit test or a draw adds).
void BM_SkeletonPoseAndBounds100x30(benchmark::State& state) {
    Crowd crowd(true);
    if (!crowd.data) {
        state.SkipWithError("bench skeleton did not load");
        return;
    }
    for (auto _ : state) {
        crowd.frame();
        benchmark::DoNotOptimize(crowd.box);
    }
    report(state);
}
BENCHMARK(BM_SkeletonPoseAndBounds100x30)->Unit(benchmark::kMicrosecond);

} // namespace
