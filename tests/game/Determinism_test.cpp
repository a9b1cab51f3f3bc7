// Determinism: the same seed and the same input give the same game, frame for frame. A fixed-seed run
// (the self-playing mode from launch through the title and the hub into one department and back) is
// folded into a hash of node transforms, skeleton poses and the sounds played, and compared with the
// value recorded below.
//
// When the hash moves: if the change was meant to alter what the game does (a timing, a place, a
// sound, the order of random draws), put the new value (printed in the failure) in kRecordedHash and say
// why in the commit message; otherwise the change broke determinism or behaviour by accident.
// CW_PRINT_DETERMINISM=1 prints the hash and the scenes visited without failing.
#include "helpers/GameTestHelpers.h"
#include "helpers/PlayHelpers.h"

#include "GameGlobals.h"

#include "cw/scene/Node.h"
#include "cw/skeleton/Skeleton.h"
#include "cw/skeleton/SkeletonNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kRecordedHash = 0x3c18e9629244ca8f;
constexpr uint64_t kSeed = 20240601;
// Bound on the run: far more than the walk in, the hub and one department take.
constexpr int kMaxFrames = 12 * 60 * 60;
// The tree is folded in every few frames (every frame would make the test slow for little gain).
constexpr int kSampleEvery = 15;

bool isDepartment(const std::string& cls) {
    return (cls.rfind("Phase_", 0) == 0 && cls != "Phase_11_CaseCounter") || cls == "Burger_View" ||
           cls == "Toy_View" || cls == "AquariumView";
}

// FNV-1a, 64 bits, over the values as they are folded in.
class Fold {
  public:
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            hash_ ^= p[i];
            hash_ *= 1099511628211ull;
        }
    }
    void integer(int64_t v) { bytes(&v, sizeof v); }
    // To a thousandth: the same game gives the same figures; the rounding keeps a build that orders
    // floating-point work differently from moving the hash by a last bit.
    void real(double v) { integer(int64_t(std::llround(v * 1000.0))); }
    void text(const std::string& s) {
        integer(int64_t(s.size()));
        bytes(s.data(), s.size());
    }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 1469598103934665603ull;
};

void foldNode(Fold& f, const cw::Node* node) {
    f.text(node->typeName());
    f.integer(node->getTag());
    f.integer(node->getLocalZOrder());
    f.real(node->getPositionX());
    f.real(node->getPositionY());
    f.real(node->getScaleX());
    f.real(node->getScaleY());
    f.real(node->getRotation());
    f.integer(node->isVisible());
    f.integer(node->getOpacity());
    if (const auto* skeleton = dynamic_cast<const cw::SkeletonNode*>(node);
        skeleton && skeleton->skeleton()) {
        for (const cw::Bone& bone : skeleton->skeleton()->bones()) {
            f.real(bone.a);
            f.real(bone.b);
            f.real(bone.c);
            f.real(bone.d);
            f.real(bone.worldX);
            f.real(bone.worldY);
        }
    }
    f.integer(int64_t(node->getChildrenCount()));
    for (const auto& child : node->getChildren())
        foldNode(f, child.get());
}

class Determinism : public cwtest::GameTest {
  protected:
    struct Run {
        uint64_t hash = 0;
        std::vector<std::string> scenes;
        bool departmentDone = false;
    };

    // Launch, the title, the hub, one department, until the hub runs again after it.
    Run play() {
        Run run;
        auto& h = Launch({.seed = kSeed});
        autoplay::Autoplay player(1);
        Fold f;
        bool inDepartment = false;
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            player.frame(h.director());
            h.stepFrames(1);
            const std::string cls = RunningClass();
            if (!cls.empty() && (run.scenes.empty() || run.scenes.back() != cls)) run.scenes.push_back(cls);
            if (isDepartment(cls)) inDepartment = true;
            if (frame % kSampleEvery == 0 && h.runningScene()) foldNode(f, h.runningScene());
            if (inDepartment && cls == "LevelScreen") {
                run.departmentDone = true;
                break;
            }
        }
        for (const cw::SoundRecord& s : h.sounds()) {
            f.text(s.file);
            f.real(s.time);
            f.integer(s.loop);
            f.real(s.stopped.value_or(-1));
        }
        run.hash = f.value();
        StopGame();
        ResetGameGlobals();
        return run;
    }
};

std::string hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
    return text;
}

TEST_F(Determinism, TitleHubAndOneDepartmentHashAsRecorded) {
    const Run first = play();
    std::string visited;
    for (const std::string& s : first.scenes)
        visited += " " + s;
    ASSERT_TRUE(first.departmentDone) << "the run did not come back from a department:" << visited;

    // The same seed twice in one process: nothing carries over from one run to the next.
    const Run second = play();
    EXPECT_EQ(hex(second.hash), hex(first.hash)) << "two runs with the same seed differ";

    if (std::getenv("CW_PRINT_DETERMINISM")) {
        std::printf("determinism hash %s, scenes:%s\n", hex(first.hash).c_str(), visited.c_str());
        return;
    }
    EXPECT_EQ(hex(first.hash), hex(kRecordedHash))
        << "the fixed-seed run changed (scenes:" << visited
        << "). If the change was meant to alter what the game does, set kRecordedHash in "
           "tests/game/Determinism_test.cpp to the new value and say why in the commit message.";
}

} // namespace
