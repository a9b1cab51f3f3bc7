// Skeleton runtime: atlas and JSON readers, pose, animations, tracks, the node, and bad input.
//
// The fixture tests/data/skeleton/hero.* is small enough to work out by hand:
//   root (0,0) -> hip (0,100) -> arm (50,0 in hip, rotated 90) -> hand (40,0 in arm)
//                            \-> head (0,60 in hip, translation only)
//   slots: body (region 40x80 on hip, packed 30x70 at offset 5,2), sleeve (weighted mesh on arm/hand),
//          hat (unweighted mesh on head, hidden in the setup pose)
//   "wave" (1 s): root y 0->100 on a smoothstep Bezier, hip x stepped 0 | 10 from 0.5 s, then linear to 20,
//                 arm +0->+90 degrees linear, sleeve alpha 1->0.
//   "jump" (0.5 s): hip y 0->50 smoothstep (newer curve syntax), hat shown from 0.25 s, body drawn in front
//                 from 0.25 s, an event at 0.1 s.
//   "squash" (1 s): hat shown, deform keys on the hat's tip and on the sleeve's shared vertex.

#include "cw/base/Log.h"
#include "cw/director/Director.h"
#include "cw/render/Renderer.h"
#include "cw/render/SdlRenderer.h"
#include "cw/render/Texture.h"
#include "cw/scene/Layer.h"
#include "cw/skeleton/AnimationState.h"
#include "cw/skeleton/Atlas.h"
#include "cw/skeleton/Skeleton.h"
#include "cw/skeleton/SkeletonData.h"
#include "cw/skeleton/SkeletonNode.h"
#include "cw/testing/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace cw;

namespace {

// The macro is wrapped in std::string so that + joins strings. readFixture and skeletonResources
// both build on this path, so direct parsing and node loading see the same files.
const std::string kDataDir = std::string(CW_TEST_DATA) + "/skeleton";
constexpr float kFrame = 1.0f / 60.0f;

// Binary mode keeps line endings as they are on disk. A file that can't be opened gives an empty
// string here and no failure, so the trouble first shows in whatever parses the text.
std::string readFixture(const std::string& name) {
    std::ifstream in(kDataDir + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The checks are EXPECT because gtest's ASSERT macros return without a value and don't compile in
// a function that returns one. A failed parse therefore hands back a null pointer, and callers
// check it before use. The scale goes to the skeleton parser alone; atlas sizes stay in page
// pixels.
RefPtr<SkeletonData> heroData(float scale = 1) {
    std::string error;
    RefPtr<TextureAtlas> atlas = TextureAtlas::parse(readFixture("hero.atlas"), &error);
    EXPECT_TRUE(atlas) << error;
    RefPtr<SkeletonData> data = SkeletonData::parse(readFixture("hero.json"), atlas, scale, &error);
    EXPECT_TRUE(data) << error;
    return data;
}

// Looks a bone up by name. An unknown name records a failure and then falls back to bone 0, so the
// index stays in range and the test can go on; the skeleton must have at least one bone. The
// result refers into the skeleton, so it shows later poses and must not outlive it.
const Bone& bone(const Skeleton& sk, const char* name) {
    int i = sk.data().findBone(name);
    EXPECT_GE(i, 0) << name;
    return sk.bones()[size_t(std::max(i, 0))];
}

// Poses a fresh skeleton with one animation at `time` on track 0.
void poseAt(Skeleton& sk, const char* animation, float time) {
    // Tests pose one skeleton many times, so this clears what the last call left. Without it, a
    // property that this animation doesn't key would keep its old value.
    sk.setToSetupPose();
    const SkeletonAnimation* a = sk.data().findAnimation(animation);
    // A fatal failure returns from this helper only. The calling test carries on, with the
    // skeleton in its setup pose.
    ASSERT_NE(a, nullptr);
    applyAnimation(*a, sk, time, true);
    // Applying an animation changes local values such as rotation; worldX, worldY and the vertices
    // follow once this has run.
    sk.updateWorldTransform();
}

// Records what a node draws.
class RecordingRenderer : public Renderer {
  public:
    struct Batch {
        Texture* texture;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        BlendMode blend;
    };
    void beginFrame(Color4B) override {}
    void endFrame() override {}
    void drawQuad(Texture*, const Rect&, const Vec2[4], Color4B, BlendMode) override {}
    // Copies both arrays, so a batch can still be read after the call whatever the caller does
    // with its buffers. This is the one drawing call that leaves a record; quads and filled
    // rectangles pass by unseen.
    void drawTriangles(Texture* t, const Vertex* v, int vc, const int* idx, int ic, BlendMode b) override {
        batches.push_back({t, std::vector<Vertex>(v, v + vc), std::vector<int>(idx, idx + ic), b});
    }
    void fillRect(const Rect&, Color4B) override {}
    bool saveFrame(const std::string&, bool) override { return false; }
    // Sums over all batches, so a check on the amount drawn doesn't depend on how slots were
    // grouped into batches.
    size_t vertexCount() const {
        size_t n = 0;
        for (const auto& b : batches)
            n += b.vertices.size();
        return n;
    }
    std::vector<Batch> batches;
};

// Points the harness at the fixture folder, which lets the node tests name files plainly, as in
// "hero.json".
cw::testing::HarnessOptions skeletonResources() {
    cw::testing::HarnessOptions o;
    o.resourceDir = kDataDir;
    return o;
}

// Searches the whole log kept so far. Call clearLog() first wherever an earlier line could match,
// or the check may pass on old output.
bool logContains(const std::string& text) {
    for (const auto& line : allLog())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Atlas

TEST(SkeletonAtlas, ReadsRegionsWithStrippingAndRotation) {
    std::string error;
    auto atlas = TextureAtlas::parse(readFixture("hero.atlas"), &error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->pages().size(), 1u);
    EXPECT_EQ(atlas->pages()[0].name, "hero.png");
    EXPECT_EQ(atlas->pages()[0].width, 128);
    const AtlasRegion* body = atlas->findRegion("body");
    ASSERT_NE(body, nullptr);
    // width is the packed size after empty borders were stripped, originalWidth the size before.
    // The offset says where the packed part sits inside the original, and the quad test below
    // relies on all of these.
    EXPECT_EQ(body->width, 30);
    EXPECT_EQ(body->originalWidth, 40);
    EXPECT_EQ(body->offsetX, 5);
    EXPECT_EQ(body->offsetY, 2);
    EXPECT_FLOAT_EQ(body->u2, 30.0f / 128);
    EXPECT_FLOAT_EQ(body->v2, 70.0f / 128);
    const AtlasRegion* sleeve = atlas->findRegion("sleeve");
    ASSERT_NE(sleeve, nullptr);
    EXPECT_TRUE(sleeve->rotate);
    // A rotated region occupies height x width on the page.
    EXPECT_FLOAT_EQ(sleeve->u2, (32.0f + 40) / 128);
    // The sleeve is 10 wide and 40 high but lies turned at (32, 0), so it covers 40 across and 10
    // down: u2 is 72/128 and v2 is 10/128.
    EXPECT_FLOAT_EQ(sleeve->v2, 10.0f / 128);
    EXPECT_EQ(atlas->findRegion("nope"), nullptr);
}

// The same region is written in two dialects and must give equal fields. The rotated edges follow
// from a 64x32 page: u2 is (2 + 20) / 64 and v2 is (4 + 10) / 32, with height running across and
// width down.
TEST(SkeletonAtlas, NewerSyntaxHeaderAndLineEndingsMatchOlderSyntax) {
    const std::string older =
        "\npage.png\nsize: 64,32\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
        "a\n  rotate: true\n  xy: 2, 4\n  size: 10, 20\n  orig: 12, 24\n  offset: 1, 3\n"
        "  index: -1\n";
    // Starts with a UTF-8 byte order mark and uses CRLF, a tab and a header line before the page.
    // bounds packs x, y, width, height; offsets packs the offset first and then the original size;
    // rotate 90 equals true. The hex escape ends at the "v" because that is no hex digit; text
    // starting with a letter from a to f would be swallowed by it.
    const std::string newer = "\xEF\xBB\xBFversion: 4\r\npage.png\r\n\tsize: 64, 32\r\npma: false\r\n"
                              "a\r\n   bounds: 2, 4, 10, 20\r\n   offsets: 1, 3, 12, 24\r\n   rotate: 90\r\n";
    std::string e1, e2;
    auto a = TextureAtlas::parse(older, &e1);
    auto b = TextureAtlas::parse(newer, &e2);
    ASSERT_TRUE(a) << e1;
    ASSERT_TRUE(b) << e2;
    const AtlasRegion* ra = a->findRegion("a");
    const AtlasRegion* rb = b->findRegion("a");
    ASSERT_TRUE(ra && rb);
    for (auto* r : {ra, rb}) {
        EXPECT_EQ(r->x, 2);
        EXPECT_EQ(r->y, 4);
        EXPECT_EQ(r->width, 10);
        EXPECT_EQ(r->height, 20);
        EXPECT_EQ(r->originalWidth, 12);
        EXPECT_EQ(r->originalHeight, 24);
        EXPECT_EQ(r->offsetX, 1);
        EXPECT_EQ(r->offsetY, 3);
        EXPECT_TRUE(r->rotate);
        EXPECT_FLOAT_EQ(r->u2, 22.0f / 64);
        EXPECT_FLOAT_EQ(r->v2, 14.0f / 32);
    }
}

// A blank line ends the first page, so the next name opens a new page and not another region.
TEST(SkeletonAtlas, SeveralPagesAndDefaultsForMissingKeys) {
    const std::string text = "one.png\nsize: 16,16\nr1\n xy: 0,0\n size: 4,4\n\ntwo.png\nsize: 32,32\n"
                             "r2\n xy: 8,8\n size: 8,8\n split: 1,1,1,1\n";
    std::string error;
    auto atlas = TextureAtlas::parse(text, &error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->pages().size(), 2u);
    const AtlasRegion* r2 = atlas->findRegion("r2");
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(r2->page, 1);
    EXPECT_EQ(r2->originalWidth, 8); // no orig: the packed size
    EXPECT_EQ(r2->index, -1);
    EXPECT_EQ(r2->split, (std::vector<int>{1, 1, 1, 1}));
    // 8 / 32: coordinates are divided by the size of the region's own page. Using the first page's
    // 16 would give 0.5.
    EXPECT_FLOAT_EQ(r2->u, 0.25f);
}

// "cut" has a position but no size when the text ends, so it alone is lost. An unfinished region
// with another one after it is an error instead, as the "no position" case in the next test shows.
TEST(SkeletonAtlas, TruncatedLastRegionIsDroppedKeepingTheRest) {
    auto atlas = TextureAtlas::parse("p.png\nsize: 16,16\nok\n xy: 0,0\n size: 4,4\ncut\n xy: 1,1\n");
    ASSERT_TRUE(atlas);
    EXPECT_NE(atlas->findRegion("ok"), nullptr);
    EXPECT_EQ(atlas->findRegion("cut"), nullptr);
}

TEST(SkeletonAtlas, MalformedFilesAreRejectedWithAReason) {
    // reason is a fragment of the expected message, so wording around it may change freely.
    struct Case {
        const char* text;
        const char* reason;
    };
    // Near neighbours pin down which check fires. 99999999 reads as a number and then fails the
    // range check, while the twenty-digit size can't be held as an integer and counts as no whole
    // number. A region at x 14 with width 4 ends at 18 on a page 16 wide.
    const Case cases[] = {
        {"p.png\nsize: 16\n", "needs 2 values"},
        {"p.png\nsize: 16,16\nr\n xy: 0,0\n size: 4,x\n", "not a whole number"},
        {"p.png\nsize: 16,16\nr\n xy: 0,0\n size: -4,4\n", "out of range"},
        {"p.png\nsize: 16,16\nr\n xy: 14,0\n size: 4,4\n", "outside its page"},
        {"p.png\nsize: 16,16\nr\n xy: 0,0\n size: 4,4\n rotate: 45\n", "rotate"},
        {"p.png\nsize: 16,16\nr\n size: 4,4\nq\n xy: 0,0\n size: 4,4\n", "no position"},
        {"p.png\nsize: 99999999,16\n", "out of range"},
        {"p.png\nsize: 16,16\nr\n xy: 0,0\n size: 99999999999999999999,4\n", "not a whole number"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so a message from one case can't satisfy the next.
        std::string error;
        EXPECT_FALSE(TextureAtlas::parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
        // Each message must also name a line, so that someone editing an atlas by hand can find
        // the spot.
        EXPECT_NE(error.find("line"), std::string::npos) << error;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Data and setup pose

TEST(SkeletonData, ReadsTheFixture) {
    auto data = heroData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->version(), "3.7.94");
    // Bones are stored in file order: root 0, hip 1, arm 2, hand 3, head 4. That makes the hand's
    // parent index 2, the arm.
    ASSERT_EQ(data->bones().size(), 5u);
    EXPECT_EQ(data->bones()[3].parent, 2);
    EXPECT_EQ(data->bones()[4].mode, TransformMode::OnlyTranslation);
    ASSERT_EQ(data->slots().size(), 3u);
    // An empty attachment name is how a slot says it shows nothing in the setup pose; the hat
    // relies on this.
    EXPECT_EQ(data->slots()[2].attachmentName, "");
    ASSERT_NE(data->defaultSkin(), nullptr);
    // Attachments are looked up by slot index and name together, so the same name may mean
    // different things in different slots.
    const Attachment* sleeve = data->defaultSkin()->find(1, "sleeve");
    ASSERT_NE(sleeve, nullptr);
    EXPECT_EQ(sleeve->type, AttachmentType::Mesh);
    EXPECT_TRUE(sleeve->isWeighted());
    // Counts points, not numbers: a weighted mesh stores several values for each bone that pulls
    // on a point.
    EXPECT_EQ(sleeve->vertexCount, 4);
    const Attachment* hat = data->defaultSkin()->find(2, "hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_FALSE(hat->isWeighted());
    EXPECT_FLOAT_EQ(data->findAnimation("wave")->duration, 1.0f);
    EXPECT_FLOAT_EQ(data->findAnimation("jump")->duration, 0.5f);
    EXPECT_EQ(data->findAnimation("nope"), nullptr);
}

TEST(SkeletonData, SetupPoseWorldTransforms) {
    auto data = heroData();
    ASSERT_TRUE(data);
    // A new skeleton already has its world transforms, so these values are read with no call to
    // updateWorldTransform.
    Skeleton sk(data);
    struct Expect {
        const char* bone;
        float x, y, rotation;
    };
    // Each row adds one link of the chain. The arm sits at (50, 100) turned by 90 degrees, so the
    // hand's (40, 0) becomes (0, 40) and lands at (50, 140). The head adds 60 to the hip's 100.
    const Expect table[] = {
        {"hip", 0, 100, 0}, {"arm", 50, 100, 90}, {"hand", 50, 140, 90}, {"head", 0, 160, 0}};
    for (const auto& e : table) {
        const Bone& b = bone(sk, e.bone);
        EXPECT_NEAR(b.worldX, e.x, 1e-4) << e.bone;
        EXPECT_NEAR(b.worldY, e.y, 1e-4) << e.bone;
        EXPECT_NEAR(b.worldRotationX(), e.rotation, 1e-3) << e.bone;
    }
}

TEST(SkeletonData, RegionQuadMeshVerticesAndUVs) {
    auto data = heroData();
    ASSERT_TRUE(data);
    Skeleton sk(data);
    // One buffer serves both slots. Each call must resize it to fit, which the size checks confirm
    // before the values are read.
    std::vector<float> v;
    // Body: packed 30x70 inside the 40x80 original at (5, 2), centred on the hip at (0, 100).
    sk.computeWorldVertices(sk.slots()[0], v);
    // The original's left edge is at -20 and its bottom at 60. Adding the offset gives -15 and 62,
    // and the packed size puts the far edges at 15 and 132. Corners run bottom left, top left, top
    // right, bottom right.
    const std::vector<float> body = {-15, 62, -15, 132, 15, 132, 15, 62};
    ASSERT_EQ(v.size(), body.size());
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_NEAR(v[i], body[i], 1e-4) << i;
    // Sleeve: two vertices on the arm, one on the hand, one shared half and half.
    sk.computeWorldVertices(sk.slots()[1], v);
    // The arm maps a local (x, y) to (50 - y, 100 + x), so world (45, 100) is (0, 5) in the arm's
    // space. For the last vertex the two half-weighted influences must add up to one point, (45,
    // 140).
    const std::vector<float> sleeve = {45, 100, 55, 100, 55, 140, 45, 140};
    ASSERT_EQ(v.size(), sleeve.size());
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_NEAR(v[i], sleeve[i], 1e-4) << i;

    const Attachment* bodyAtt = sk.slots()[0].attachment;
    // v grows downwards on the page, so the bottom corner has the larger v although its world y is
    // the smaller one.
    EXPECT_FLOAT_EQ(bodyAtt->regionUVs[0], 0);           // bottom-left u
    EXPECT_FLOAT_EQ(bodyAtt->regionUVs[1], 70.0f / 128); // bottom-left v
    // The sleeve's region is stored turned on the page: its picture's top edge runs up the left side.
    const Attachment* sleeveAtt = sk.slots()[1].attachment;
    // With the picture turned, page u is 0.25 + V * 40/128 and page v is (1 - U) * 10/128. The
    // first vertex has U = V = 0 and gives (0.25, 10/128); U = V = 1 gives (72/128, 0).
    EXPECT_FLOAT_EQ(sleeveAtt->uvs[0], 0.25f);
    EXPECT_FLOAT_EQ(sleeveAtt->uvs[1], 10.0f / 128);
    EXPECT_FLOAT_EQ(sleeveAtt->uvs[4], 0.25f + 40.0f / 128); // U=1, V=1
    EXPECT_FLOAT_EQ(sleeveAtt->uvs[5], 0);
}

// At half scale the hip's 100 becomes 50 and the arm's length 40 becomes 20, while its angle stays
// at 90.
TEST(SkeletonData, LoadScaleMultipliesLengthsOnly) {
    auto data = heroData(0.5f);
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->bones()[1].y, 50);
    EXPECT_FLOAT_EQ(data->bones()[2].length, 20);
    EXPECT_FLOAT_EQ(data->bones()[2].rotation, 90);
    Skeleton sk(data);
    EXPECT_NEAR(bone(sk, "hand").worldY, 70, 1e-4);
    // At 1 s the root has risen 100 and the hip has moved 20 sideways, so the halved results are
    // 50 and 10. Scaling the setup pose but not the keys would leave 100 and 20.
    poseAt(sk, "wave", 1.0f); // translate keys are lengths too
    EXPECT_NEAR(bone(sk, "root").worldY, 50, 1e-3);
    EXPECT_NEAR(bone(sk, "hip").worldX, 10, 1e-3);
    std::vector<float> v;
    // The skeleton still holds the end of "wave". Both calls are needed before reading vertices:
    // the first resets local values, the second carries them into the world transforms.
    sk.setToSetupPose();
    sk.updateWorldTransform();
    sk.computeWorldVertices(sk.slots()[0], v);
    EXPECT_NEAR(v[0], -7.5f, 1e-4);
}

TEST(SkeletonData, TransformInheritanceModes) {
    // Parent "p": rotation 90, scale (2, 3); parent "q": scale (-2, 3), a reflection. One child per mode.
    struct Case {
        const char* parent;
        const char* mode;
        float a, b, c, d;
    };
    // a and c are where the child's x axis ends up, b and d its y axis. Parent p gives x axis (0,
    // 2) and y axis (-3, 0). Without rotation the lengths stay on the world axes they cover, so 3
    // falls on x and 2 on y. For q, noScale keeps the mirrored x axis and a determinant of -1;
    // dropping the reflection too turns y to (0, -1), and the determinant becomes 1.
    const Case cases[] = {
        {"p", "normal", 0, -3, 2, 0},
        {"p", "onlyTranslation", 1, 0, 0, 1},
        {"p", "noRotationOrReflection", 3, 0, 0, 2},
        {"p", "noScale", 0, -1, 1, 0},
        {"q", "noScale", -1, 0, 0, 1},
        {"q", "noScaleOrReflection", -1, 0, 0, -1},
    };
    for (const auto& c : cases) {
        // The raw strings break off inside the quotes of "parent" and "transform", so each case
        // only drops in a bare word. Both parents are present in every run, and the child picks
        // one.
        std::string json = std::string(R"({"bones":[{"name":"root"},
            {"name":"p","parent":"root","rotation":90,"scaleX":2,"scaleY":3,"x":5},
            {"name":"q","parent":"root","scaleX":-2,"scaleY":3},
            {"name":"child","parent":")") +
                           c.parent + R"(","x":1,"transform":")" + c.mode + R"("}]})";
        std::string error;
        auto data = SkeletonData::parse(json, nullptr, 1, &error);
        ASSERT_TRUE(data) << error;
        Skeleton sk(data);
        const Bone& b = bone(sk, "child");
        std::string what = std::string(c.parent) + " " + c.mode;
        EXPECT_NEAR(b.a, c.a, 1e-5) << what;
        EXPECT_NEAR(b.b, c.b, 1e-5) << what;
        EXPECT_NEAR(b.c, c.c, 1e-5) << what;
        EXPECT_NEAR(b.d, c.d, 1e-5) << what;
    }
    // Position always follows the parent: (1, 0) in p's space is (0, 2) from p at (5, 0).
    auto data = SkeletonData::parse(R"({"bones":[{"name":"root"},{"name":"p","parent":"root","rotation":90,
        "scaleX":2,"scaleY":3,"x":5},{"name":"child","parent":"p","x":1,"transform":"onlyTranslation"}]})",
                                    nullptr, 1);
    ASSERT_TRUE(data);
    Skeleton sk(data);
    EXPECT_NEAR(bone(sk, "child").worldX, 5, 1e-5);
    EXPECT_NEAR(bone(sk, "child").worldY, 2, 1e-5);
}

// Older files key skins by name in an object; newer ones list them in an array with name and
// attachments. The attachment has no type, so it must be read as a region, and its size comes from
// the JSON alone because no atlas is passed.
TEST(SkeletonData, SkinsObjectAndArrayFormsReadAlike) {
    const std::string attachments = R"({"s":{"a":{"width":10,"height":20}}})";
    const std::string head =
        R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"a"}],)";
    const std::string older = head + R"("skins":{"default":)" + attachments + "}}";
    const std::string newer = head + R"("skins":[{"name":"default","attachments":)" + attachments + "}]}";
    for (const auto& json : {older, newer}) {
        std::string error;
        auto data = SkeletonData::parse(json, nullptr, 1, &error);
        ASSERT_TRUE(data) << error;
        Skeleton sk(data);
        ASSERT_NE(sk.slots()[0].attachment, nullptr) << json;
        Rect r;
        std::vector<float> scratch;
        ASSERT_TRUE(sk.bounds(r, scratch));
        // A 10x20 region centred on the root reaches 5 to each side and 10 up and down.
        EXPECT_NEAR(r.minX(), -5, 1e-5);
        EXPECT_NEAR(r.minY(), -10, 1e-5);
        EXPECT_NEAR(r.maxX(), 5, 1e-5);
        EXPECT_NEAR(r.maxY(), 10, 1e-5);
    }
}

TEST(SkeletonData, LinkedMeshSharesGeometryWithItsOwnRegion) {
    auto atlas = TextureAtlas::parse("p.png\nsize: 100,100\nred\n xy: 0,0\n size: 10,10\n"
                                     "blue\n xy: 50,50\n size: 10,10\n");
    ASSERT_TRUE(atlas);
    // The linked mesh names a parent in the default skin although it sits in "alt" itself. It
    // takes the parent's points and triangles but maps its coordinates onto "blue".
    const std::string json =
        R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"m"}],
        "skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh","path":"red","uvs":[0,0,1,0,1,1],
            "triangles":[0,1,2],"vertices":[0,0,8,0,8,8]}}}},
          {"name":"alt","attachments":{"s":{"m":{"type":"linkedmesh","parent":"m","path":"blue"}}}}]})";
    std::string error;
    auto data = SkeletonData::parse(json, atlas, 2, &error);
    ASSERT_TRUE(data) << error;
    const Attachment* parent = data->defaultSkin()->find(0, "m");
    const Attachment* linked = data->findSkin("alt")->find(0, "m");
    ASSERT_TRUE(parent && linked);
    // The link is resolved while loading, so code that draws or poses has no separate linked kind
    // to deal with.
    EXPECT_EQ(linked->type, AttachmentType::Mesh);
    EXPECT_EQ(linked->vertices, parent->vertices);
    EXPECT_EQ(linked->triangles, parent->triangles);
    // The source value is 8 and the load scale 2. A copy scaled a second time would show 32.
    EXPECT_FLOAT_EQ(linked->vertices[2], 16); // scaled once, by the parent
    // The second vertex has U = 1, the region's right edge: 10/100 on "red" and (50 + 10)/100 on
    // "blue".
    EXPECT_FLOAT_EQ(parent->uvs[2], 0.1f);
    EXPECT_FLOAT_EQ(linked->uvs[2], 0.6f);
    Skeleton sk(data);
    sk.setSkin(data->findSkin("alt"));
    // Compares addresses: the slot points at the attachment owned by the skin, so the data has to
    // outlive its use.
    EXPECT_EQ(sk.slots()[0].attachment, linked);
}

TEST(SkeletonData, SkinSwitchKeepsAttachmentsByPlaceholder) {
    auto data = heroData();
    ASSERT_TRUE(data);
    Skeleton sk(data);
    EXPECT_EQ(sk.slots()[0].attachment->name, "body");
    // The exact lookup tells upper from lower case; the forgiving one is a separate call that the
    // caller must choose.
    EXPECT_EQ(data->findSkin("red"), nullptr);
    const Skin* red = data->findSkinIgnoringCase("red");
    ASSERT_NE(red, nullptr);
    sk.setSkin(red);
    // The slot asks for the placeholder "body", and the skin answers with an attachment whose own
    // name is "body_red". Switching back works because the placeholder is matched, not the name of
    // what is shown.
    EXPECT_EQ(sk.slots()[0].attachment->name, "body_red");
    EXPECT_EQ(sk.slots()[1].attachment->name, "sleeve"); // not in the skin: the default one stays
    sk.setSkin(data->defaultSkin());
    EXPECT_EQ(sk.slots()[0].attachment->name, "body");
    EXPECT_TRUE(sk.setAttachment(2, "hat"));
    // A name that can't be found returns false and leaves the slot showing what it had.
    EXPECT_FALSE(sk.setAttachment(2, "nope"));
    EXPECT_EQ(sk.slots()[2].attachment->name, "hat");
}

// ---------------------------------------------------------------------------------------------------------
// Animations

TEST(SkeletonAnimation, WorldPositionsAtGivenTimes) {
    // Worked out by hand from the fixture: root y = 100 * (3p^2 - 2p^3); hip x stepped then linear;
    // hand = arm + 40 * (cos, sin)(90 + 90p).
    struct Case {
        float time;
        const char* bone;
        float x, y;
    };
    // At 0.25 s the root is at 100 * (0.1875 - 0.03125) = 15.625. The arm then starts at (50,
    // 115.625) turned to 112.5 degrees, so the hand is at 50 - 15.307 and 115.625 + 36.955. At
    // 0.75 s the hip is halfway between x 10 and 20. The row at 2 s is past the end and must equal
    // the one at 1 s: the last key holds.
    const Case cases[] = {
        {0.25f, "root", 0, 15.625f},
        {0.25f, "hip", 0, 115.625f},
        {0.25f, "hand", 34.6927f, 152.5802f},
        {0.5f, "root", 0, 50},
        {0.5f, "hip", 10, 150},
        {0.5f, "hand", 31.7157f, 178.2843f},
        {0.75f, "hip", 15, 184.375f},
        {0.75f, "hand", 28.0448f, 199.6823f},
        {0.75f, "head", 15, 244.375f},
        {1.0f, "hip", 20, 200},
        {1.0f, "hand", 30, 200},
        {2.0f, "hand", 30, 200},
    };
    auto data = heroData();
    ASSERT_TRUE(data);
    Skeleton sk(data);
    for (const auto& c : cases) {
        poseAt(sk, "wave", c.time);
        const Bone& b = bone(sk, c.bone);
        EXPECT_NEAR(b.worldX, c.x, 2e-3) << c.bone << " at " << c.time;
        EXPECT_NEAR(b.worldY, c.y, 2e-3) << c.bone << " at " << c.time;
    }
    poseAt(sk, "wave", 0.5f);
    // Halfway through, alpha has fallen from 1 to 0.5 and the arm has added 45 of its 90 degrees
    // to the setup value of 90.
    EXPECT_NEAR(sk.slots()[1].color.a, 0.5f, 1e-5);
    EXPECT_NEAR(bone(sk, "arm").rotation, 135, 1e-3);
}

TEST(SkeletonAnimation, NumericCurveAttachmentAndDrawOrderKeys) {
    auto data = heroData();
    ASSERT_TRUE(data);
    Skeleton sk(data);
    poseAt(sk, "jump", 0.1f);
    // Before the first attachment key the setup pose still applies, so the hat is hidden.
    EXPECT_EQ(sk.slots()[2].attachment, nullptr);
    EXPECT_EQ(sk.drawOrder(), (std::vector<int>{0, 1, 2}));
    // 0.1 / 0.5 = 0.2 of the way: 3(0.04) - 2(0.008) = 0.104.
    EXPECT_NEAR(bone(sk, "hip").worldY, 100 + 50 * 0.104f, 1e-3);
    // Exactly on the key's time, to check that a key counts from its own moment and not just after
    // it. The hip is at half of 0.5 s, where the smoothstep gives half of 50.
    poseAt(sk, "jump", 0.25f);
    ASSERT_NE(sk.slots()[2].attachment, nullptr);
    EXPECT_EQ(sk.slots()[2].attachment->name, "hat");
    // The order lists slot indices from back to front, so the body, slot 0, comes last.
    EXPECT_EQ(sk.drawOrder(), (std::vector<int>{1, 2, 0})); // body moved two places to the front
    EXPECT_NEAR(bone(sk, "hip").worldY, 125, 1e-3);
}

TEST(SkeletonAnimation, DeformKeysMoveMeshVertices) {
    // "squash": the hat's tip (vertex 2, y) rises by 10 over 1 s; on the weighted sleeve the two
    // influences of vertex 3 move up 4 in their bones' spaces (the arm's and hand's y is world -x).
    for (float scale : {1.0f, 0.5f}) {
        auto data = heroData(scale);
        ASSERT_TRUE(data);
        Skeleton sk(data);
        poseAt(sk, "squash", 0.5f);
        std::vector<float> v;
        sk.computeWorldVertices(sk.slots()[2], v);
        ASSERT_EQ(v.size(), 6u);
        EXPECT_NEAR(v[4], 0, 1e-4) << scale;
        // The head is at 160, the tip 20 above it, and half of the 10 has been added at 0.5 s.
        EXPECT_NEAR(v[5], scale * (160 + 20 + 5), 1e-3) << scale;
        sk.computeWorldVertices(sk.slots()[1], v);
        ASSERT_EQ(v.size(), 8u);
        // Both influences have moved 2 by now, each at half weight, so together they shift the
        // point by 2 and not by 4 or 1. Local up is world -x here, hence 45 - 2.
        EXPECT_NEAR(v[6], scale * (45 - 2), 1e-3) << scale;
        EXPECT_NEAR(v[7], scale * 140, 1e-3) << scale;
        EXPECT_NEAR(v[0], scale * 45, 1e-3) << scale; // vertex 0 is not deformed
    }
    // Replacing the animation takes the deformation away again.
    auto data = heroData();
    Skeleton sk(data);
    AnimationState state;
    state.setAnimation(0, data->findAnimation("squash"), false);
    // update() moves the clocks and has no skeleton to write to; apply() is what puts the result
    // on one.
    state.update(1.0f);
    state.apply(sk);
    EXPECT_FALSE(sk.slots()[1].deform.empty());
    state.setAnimation(0, data->findAnimation("wave"), false);
    state.update(kFrame);
    state.apply(sk);
    // "wave" has no deform keys, so nothing in it would overwrite the old offsets. They vanish
    // because apply() resets what the replaced entry had touched.
    EXPECT_TRUE(sk.slots()[1].deform.empty());
}

// From 170 to -170 is 340 degrees one way and 20 the other. The short way passes 180 at the middle
// and 175 at a quarter.
TEST(SkeletonAnimation, RotationTurnsTheShortWayBetweenKeys) {
    const std::string json = R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"rotate":[
        {"time":0,"angle":170},{"time":1,"angle":-170}]}}}}})";
    auto data = SkeletonData::parse(json, nullptr, 1);
    ASSERT_TRUE(data);
    Skeleton sk(data);
    poseAt(sk, "a", 0.5f);
    // Adding 360 before fmod makes 180 and -180 compare equal, since both name the same direction.
    EXPECT_NEAR(std::fmod(bone(sk, "root").rotation + 360, 360.0f), 180, 1e-3);
    poseAt(sk, "a", 0.25f);
    EXPECT_NEAR(bone(sk, "root").rotation, 175, 1e-3);
}

TEST(SkeletonAnimation, DurationIsTheLatestLastKeyOfAnyTimeline) {
    // Each animation has its latest key in a different kind of timeline: scale at 1.5 beats rotate
    // at 0.7, and the event at 3 beats the attachment key at 0.5. One with no keys lasts 0 s. An
    // animation may itself be called "bones" without being mistaken for the section of that name.
    const std::string json = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],
        "events":{"e":{}},"animations":{
        "empty":{},
        "bones":{"bones":{"root":{"rotate":[{"time":0.2},{"time":0.7}],"scale":[{"time":1.5,"x":2}]}}},
        "order":{"drawOrder":[{"time":2.25}]},
        "event":{"events":[{"time":3,"name":"e"}],"slots":{"s":{"attachment":[{"time":0.5,"name":null}]}}}}})";
    std::string error;
    auto data = SkeletonData::parse(json, nullptr, 1, &error);
    ASSERT_TRUE(data) << error;
    const std::pair<const char*, float> table[] = {
        {"empty", 0}, {"bones", 1.5f}, {"order", 2.25f}, {"event", 3}};
    for (auto [name, duration] : table) {
        ASSERT_NE(data->findAnimation(name), nullptr) << name;
        EXPECT_FLOAT_EQ(data->findAnimation(name)->duration, duration) << name;
    }
}

TEST(SkeletonAnimation, BezierCurveSolvesTimeFirst) {
    // The four numbers are two control points of a curve from (0, 0) to (1, 1). Its x is time and
    // its y is progress, so x has to be solved for the curve parameter before y can be read.
    Curve ease{Curve::Bezier, 0.42f, 0, 1, 1}; // ease-in: slow start
    EXPECT_FLOAT_EQ(ease.ease(0), 0);
    EXPECT_FLOAT_EQ(ease.ease(1), 1);
    EXPECT_LT(ease.ease(0.5f), 0.4f);
    float last = 0;
    for (int i = 1; i <= 20; ++i) {
        float v = ease.ease(float(i) / 20);
        // Progress must not step backwards as time goes on, which a poor solution for x could
        // cause.
        EXPECT_GE(v, last);
        last = v;
    }
    // Control points at one and two thirds make x equal to the parameter, and y with it, so the
    // curve is a straight line.
    Curve linearLike{Curve::Bezier, 1.0f / 3, 1.0f / 3, 2.0f / 3, 2.0f / 3};
    EXPECT_NEAR(linearLike.ease(0.3f), 0.3f, 1e-5);
    // A stepped curve holds the earlier key right up to the next one.
    EXPECT_FLOAT_EQ((Curve{Curve::Stepped}).ease(0.99f), 0);

    // Against a dense double-precision search, including curves whose time slope is flat at the ends.
    const float controls[][4] = {{0.25f, 0.1f, 0.25f, 1},  {0, 0, 1, 1}, {1, 0, 0, 1},
                                 {0.9f, 0.2f, 0.1f, 0.8f}, {0, 1, 0, 1}, {1, 1, 1, 1}};
    for (const auto& c : controls) {
        Curve curve{Curve::Bezier, c[0], c[1], c[2], c[3]};
        // Adding 0.1 from 0.05 stays clear of both ends, which are checked exactly above.
        for (double p = 0.05; p < 1; p += 0.1) {
            double best = 0, bestErr = 1;
            // Tries 200001 parameters and keeps the y whose x lies nearest to p. For the controls
            // {0, 1, 0, 1}, x is t cubed: p = 0.05 needs t of about 0.368 and gives y of about
            // 0.748. Near such a flat start a small error in x is a large one in t, so the
            // comparison allows 2e-3.
            for (int i = 0; i <= 200000; ++i) {
                double t = i / 200000.0, it = 1 - t;
                double x = 3 * it * it * t * c[0] + 3 * it * t * t * c[2] + t * t * t;
                if (std::fabs(x - p) < bestErr) {
                    bestErr = std::fabs(x - p);
                    best = 3 * it * it * t * c[1] + 3 * it * t * t * c[3] + t * t * t;
                }
            }
            EXPECT_NEAR(curve.ease(float(p)), best, 2e-3)
                << c[0] << " " << c[1] << " " << c[2] << " " << c[3] << " at " << p;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Tracks

TEST(SkeletonTracks, QueuedEntryFollowsAndLeftoverTimeCarriesOver) {
    auto data = heroData();
    ASSERT_TRUE(data);
    AnimationState state;
    const SkeletonAnimation* jump = data->findAnimation("jump");
    const SkeletonAnimation* wave = data->findAnimation("wave");
    // Track 0 stays unused here, so a track can be filled without the ones below it.
    state.setAnimation(1, jump, false);
    TrackEntry* queued = state.addAnimation(1, wave, true, 0);
    ASSERT_NE(queued, nullptr);
    EXPECT_TRUE(state.hasQueued(1));
    EXPECT_EQ(state.getCurrent(1)->next, queued);
    state.update(0.4f);
    EXPECT_EQ(state.getCurrent(1)->animationName, "jump");
    // 0.6 s in all against a jump of 0.5 s. The extra 0.1 s goes to the next entry, so a chain of
    // animations doesn't lose part of a frame at each change.
    state.update(0.2f);
    ASSERT_EQ(state.getCurrent(1), queued);
    EXPECT_NEAR(queued->trackTime, 0.1f, 1e-5);
    EXPECT_FALSE(state.hasQueued(1));
    // It loops: 2.1 s in is 0.1 s into the cycle.
    state.update(2.0f);
    // trackTime goes on growing to 2.1, while animationTime() folds it into the 1 s loop.
    EXPECT_NEAR(state.getCurrent(1)->animationTime(), 0.1f, 1e-4);
}

TEST(SkeletonTracks, QueueStartTimes) {
    // Start of a queued entry in the previous entry's time: the end of its current loop (looping), its
    // duration or the time already played (not looping), plus the delay.
    struct Case {
        bool previousLoops;
        float playedBefore;
        float delay;
        float startsAfter; // seconds from the queueing moment
    };
    // Take the fifth case: 0.7 s into a looping jump is in the second round, which ends at 1.0.
    // The delay makes that 1.1, so the start is 0.4 s away. In the third case 0.8 s is already
    // past the 0.5 s end, so the entry may start at once.
    const Case cases[] = {
        {false, 0.0f, 0.0f, 0.5f}, {false, 0.2f, 0.3f, 0.6f}, {false, 0.8f, 0.0f, 0.0f},
        {true, 0.2f, 0.0f, 0.3f},  {true, 0.7f, 0.1f, 0.4f},  {true, 1.2f, 0.0f, 0.3f},
    };
    auto data = heroData();
    ASSERT_TRUE(data);
    const SkeletonAnimation* jump = data->findAnimation("jump"); // 0.5 s
    const SkeletonAnimation* wave = data->findAnimation("wave");
    for (const auto& c : cases) {
        AnimationState state;
        state.setAnimation(0, jump, c.previousLoops);
        state.update(c.playedBefore);
        TrackEntry* next = state.addAnimation(0, wave, false, c.delay);
        std::string what =
            "loops " + std::to_string(c.previousLoops) + " played " + std::to_string(c.playedBefore);
        // Steps to 0.01 s before the expected start and then 0.02 s across it, which pins the
        // start to a narrow window. A start right away has no moment before it, and subtracting
        // would give a negative step.
        if (c.startsAfter > 0.02f) {
            state.update(c.startsAfter - 0.01f);
            EXPECT_NE(state.getCurrent(0), next) << what;
        }
        state.update(0.02f);
        EXPECT_EQ(state.getCurrent(0), next) << what;
    }
}

TEST(SkeletonTracks, NonLoopingEntryHoldsItsLastPoseAndStaysCurrent) {
    auto data = heroData();
    ASSERT_TRUE(data);
    Skeleton sk(data);
    AnimationState state;
    state.setAnimation(0, data->findAnimation("jump"), false);
    // Sixty frames make 1 s, twice the length of the jump. The entry's clock runs past its
    // duration, but the pose stays at the last key, with the hip at 100 + 50.
    for (int i = 0; i < 60; ++i)
        state.update(kFrame);
    state.apply(sk);
    sk.updateWorldTransform();
    ASSERT_NE(state.getCurrent(0), nullptr);
    EXPECT_EQ(state.getCurrent(0)->animationName, "jump");
    EXPECT_GT(state.getCurrent(0)->trackTime, state.getCurrent(0)->duration);
    EXPECT_NEAR(bone(sk, "hip").worldY, 150, 1e-3);
}

TEST(SkeletonTracks, HigherTrackOverridesWhatItKeysAndLowerTrackKeepsTheRest) {
    auto data = heroData();
    ASSERT_TRUE(data);
    Skeleton sk(data);
    AnimationState state;
    // Tracks are applied from low to high, so for anything both animations key the higher track
    // has the last word.
    state.setAnimation(0, data->findAnimation("wave"), true);
    state.setAnimation(1, data->findAnimation("jump"), false);
    state.update(0.25f);
    state.apply(sk);
    sk.updateWorldTransform();
    // Root from wave (15.625), hip translate from jump (x 0, y +25), arm rotation from wave (112.5).
    EXPECT_NEAR(bone(sk, "root").worldY, 15.625f, 1e-3);
    EXPECT_NEAR(bone(sk, "hip").worldX, 0, 1e-3);
    // 15.625 from the root, 100 from the setup pose and half of jump's 50. The two tracks meet in
    // one chain of bones, although each keyed a different part of it.
    EXPECT_NEAR(bone(sk, "hip").worldY, 140.625f, 1e-3);
    EXPECT_NEAR(bone(sk, "arm").rotation, 112.5f, 1e-3);
}

TEST(SkeletonTracks, ReplacingAnEntryReturnsWhatItKeyedToSetup) {
    auto data = heroData();
    ASSERT_TRUE(data);
    Skeleton sk(data);
    AnimationState state;
    state.setAnimation(1, data->findAnimation("wave"), true);
    state.update(0.5f);
    state.apply(sk);
    EXPECT_NEAR(bone(sk, "arm").rotation, 135, 1e-3);
    state.setAnimation(1, data->findAnimation("jump"), false); // jump does not key the arm
    // Replacing alone leaves the skeleton as it was; the arm goes back to 90 and the sleeve to
    // full alpha in the next apply(). These are local values, so no world update is needed to read
    // them.
    state.update(kFrame);
    state.apply(sk);
    EXPECT_NEAR(bone(sk, "arm").rotation, 90, 1e-3);
    EXPECT_NEAR(sk.slots()[1].color.a, 1, 1e-5);
}

TEST(SkeletonTracks, ClearAndBadTrackNumbers) {
    auto data = heroData();
    ASSERT_TRUE(data);
    Skeleton sk(data);
    AnimationState state;
    const SkeletonAnimation* wave = data->findAnimation("wave");
    state.setAnimation(0, wave, true);
    state.addAnimation(0, wave, false, 0);
    state.setAnimation(2, wave, true);
    state.update(0.5f);
    state.apply(sk);
    // Clearing drops the entry now playing along with those queued behind it, and leaves other
    // tracks alone.
    state.clearTrack(0);
    EXPECT_EQ(state.getCurrent(0), nullptr);
    EXPECT_FALSE(state.hasQueued(0));
    EXPECT_NE(state.getCurrent(2), nullptr);
    state.clearTracks();
    EXPECT_EQ(state.getCurrent(2), nullptr);
    state.update(0.5f);
    state.apply(sk);
    EXPECT_NEAR(bone(sk, "arm").rotation, 135, 1e-3); // clearing leaves the pose as it was
    // Valid tracks run from 0 to kMaxTracks - 1, so kMaxTracks itself is already refused. Refused
    // calls must not lengthen the track list either: 1 << 30 would otherwise ask for over a
    // billion tracks.
    EXPECT_EQ(state.setAnimation(-1, wave, true), nullptr);
    EXPECT_EQ(state.setAnimation(1 << 30, wave, true), nullptr);
    EXPECT_EQ(state.addAnimation(AnimationState::kMaxTracks, wave, true, 0), nullptr);
    EXPECT_LE(state.trackCount(), AnimationState::kMaxTracks);
    // Asking about a track outside the list gives null, just as an empty track does.
    EXPECT_EQ(state.getCurrent(1 << 30), nullptr);
}

TEST(SkeletonTracks, EmptyAnimationLoopingDoesNotDivideByZero) {
    // With no keys the duration is 0, and folding time into a loop of length 0 would divide by it.
    // The loop ends the moment it starts, so the queued entry takes over within one frame.
    auto data = SkeletonData::parse(R"({"bones":[{"name":"root"}],"animations":{"none":{}}})", nullptr, 1);
    ASSERT_TRUE(data);
    Skeleton sk(data);
    AnimationState state;
    state.setAnimation(0, data->findAnimation("none"), true);
    TrackEntry* next = state.addAnimation(0, data->findAnimation("none"), true, 0);
    state.update(kFrame);
    state.apply(sk);
    EXPECT_EQ(state.getCurrent(0), next);
    EXPECT_EQ(state.getCurrent(0)->animationTime(), 0);
}

// ---------------------------------------------------------------------------------------------------------
// The node

TEST(SkeletonNodeTest, LoadsFilesAnimatesOnTheClockAndReportsBones) {
    cw::testing::Harness h(skeletonResources());
    auto scene = Scene::create();
    auto node = SkeletonNode::create("hero.json", "hero.atlas", 1);
    ASSERT_TRUE(node->hasData());
    EXPECT_EQ(node->skeletonName(), "hero");
    ASSERT_NE(node->data()->atlas()->pages()[0].texture, nullptr);
    scene->addChild(node);
    h.run(scene);
    ASSERT_NE(node->setAnimation(1, "wave", true), nullptr);
    // The list is indexed by track, so the unused track 0 has to appear as an empty name to keep
    // "wave" at index 1.
    EXPECT_EQ(node->trackNames(), (std::vector<std::string>{"", "wave"}));
    h.stepFrames(30);
    TrackEntry* e = node->getCurrent(1);
    ASSERT_NE(e, nullptr);
    // The tolerance is a little over one frame of 0.0167 s, so it doesn't matter if the first
    // frame counts or not.
    EXPECT_NEAR(e->trackTime, 0.5f, 0.02f);
    BoneInfo hand;
    ASSERT_TRUE(node->findBone("hand", hand));
    // Expected values are worked out from the time really reached, not from 0.5, so being a frame
    // off doesn't spoil them. The arm is level with the hip, which leaves root, 100 and the hand's
    // rise to add up.
    float p = e->trackTime, y = 100 * (3 * p * p - 2 * p * p * p);
    float rad = float(M_PI) / 180 * (90 + 90 * p);
    EXPECT_NEAR(hand.worldY, y + 100 + 40 * std::sin(rad), 0.05f);
    // rotation is relative to the arm and stays 0, while worldRotation carries the arm's turn.
    EXPECT_NEAR(hand.rotation, 0, 1e-4);
    EXPECT_NEAR(hand.worldRotation, 90 + 90 * p, 0.01f);
    EXPECT_NEAR(hand.worldScaleX, 1, 1e-5);
    EXPECT_FALSE(node->findBone("nope", hand));
    EXPECT_FLOAT_EQ(node->animationDuration("jump"), 0.5f);
    EXPECT_EQ(node->animationDuration("nope"), 0);

    // Six frames are 0.1 s of real time and must count as 0.2 s on the track.
    node->setTimeScale(2);
    float before = e->trackTime;
    h.stepFrames(6);
    EXPECT_NEAR(node->getCurrent(1)->trackTime - before, 0.2f, 1e-3);
}

TEST(SkeletonNodeTest, BoundingBoxInParentSpaceFollowsPoseAndHiddenSlots) {
    cw::testing::Harness h(skeletonResources());
    auto node = SkeletonNode::createWithData(heroData());
    ASSERT_TRUE(node && node->hasData());
    node->setPosition(200, 100);
    node->setScale(0.5f);
    // Body (-15..15, 62..132) and sleeve (45..55, 100..140) in skeleton space.
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.minX(), 192.5f, 1e-3);
    EXPECT_NEAR(box.maxX(), 227.5f, 1e-3);
    EXPECT_NEAR(box.minY(), 131, 1e-3);
    EXPECT_NEAR(box.maxY(), 170, 1e-3);
    // A slot at alpha 0 takes no room.
    ASSERT_TRUE(node->setSlotColor("sleeve", {1, 1, 1, 0}));
    box = node->getBoundingBox();
    // Without the sleeve the body's edge at 15 decides, so the box ends at 200 + 7.5. No update
    // runs in between: the box reflects the slots as they are when it is asked for.
    EXPECT_NEAR(box.maxX(), 207.5f, 1e-3);
    Color4F c;
    ASSERT_TRUE(node->getSlotColor("sleeve", c));
    EXPECT_EQ(c.a, 0);
    EXPECT_FALSE(node->setSlotColor("nope", {}));
    // Showing the hat (0,160)-(10,180) around the head.
    ASSERT_TRUE(node->setAttachment("hat", "hat"));
    EXPECT_NEAR(node->getBoundingBox().maxY(), 100 + 0.5f * 180, 1e-3);
    EXPECT_FALSE(node->setAttachment("hat", "nope"));
    // An empty name hides the slot and counts as success, unlike a name that doesn't exist.
    EXPECT_TRUE(node->setAttachment("hat", ""));
    EXPECT_NEAR(node->getBoundingBox().maxY(), 100 + 0.5f * 132, 1e-3);
    EXPECT_EQ(node->slotNames(), (std::vector<std::string>{"body", "sleeve", "hat"}));
}

TEST(SkeletonNodeTest, DrawsTexturedTrianglesWithCascadedOpacityAndColour) {
    cw::testing::Harness h(skeletonResources());
    auto node = SkeletonNode::create("hero.json", "hero.atlas", 1);
    ASSERT_TRUE(node->hasData());
    RecordingRenderer r;
    DrawContext ctx;
    // A plain shift by (10, 20), so recorded positions are skeleton positions with those amounts
    // added.
    ctx.world = Affine{1, 0, 0, 1, 10, 20};
    ctx.opacity = 0.5f;
    ctx.color = Color3B{255, 0, 255};
    node->draw(r, ctx);
    ASSERT_EQ(r.batches.size(), 1u); // same page, same blend: one batch
    const auto& b = r.batches[0];
    EXPECT_EQ(b.texture, node->data()->atlas()->pages()[0].texture.get());
    EXPECT_EQ(b.vertices.size(), 8u); // body quad + sleeve mesh
    EXPECT_EQ(b.indices.size(), 12u);
    EXPECT_NEAR(b.vertices[0].position.x, -15 + 10, 1e-3);
    EXPECT_NEAR(b.vertices[0].position.y, 62 + 20, 1e-3);
    // The tint removes green, and half of 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(b.vertices[0].color, (Color4B{255, 0, 255, 128}));
    // When slots are merged into one batch, the sleeve's indices have to be moved past the body's
    // four vertices. An index beyond the end would show that this went wrong.
    for (int i : b.indices)
        EXPECT_LT(i, int(b.vertices.size()));

    for (const auto& name : node->slotNames())
        node->setSlotColor(name, {1, 1, 1, 0});
    RecordingRenderer hidden;
    node->draw(hidden, ctx);
    // Counts vertices and not batches, so an empty batch would be accepted as drawing nothing.
    EXPECT_EQ(hidden.vertexCount(), 0u);
}

TEST(SkeletonNodeTest, PicturesShowUprightFromPlainAndTurnedRegionsAndMeshes) {
    // quad.png has red, green / blue, white quadrants; quad_rot.png holds the same picture stored turned
    // on its page. Three 64x64 squares side by side: a region on the plain page, a region and a mesh on
    // the turned page. Each must look like the original picture.
    cw::testing::Harness h(skeletonResources());
    auto node = SkeletonNode::create("quad.json", "quad.atlas", 1);
    ASSERT_TRUE(node->hasData());
    node->setPosition(32, 32);
    auto renderer = SdlRenderer::createHeadless(192, 64, Size(192, 64));
    ASSERT_TRUE(renderer);
    // Black is none of the four quadrant colours, so a spot that wasn't drawn can't pass for the
    // picture.
    renderer->beginFrame({0, 0, 0, 255});
    node->visit(*renderer, Affine{}, 1, Color3B::white());
    renderer->endFrame();
    std::vector<uint8_t> rgb;
    int w = 0, hgt = 0;
    ASSERT_TRUE(renderer->readPixels(rgb, w, hgt));
    ASSERT_EQ(w, 192);
    // Pixels are three bytes each, row after row from the top, so red at (16, 16) means the
    // picture's top left corner.
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &rgb[size_t(y * w + x) * 3];
        return Color3B{p[0], p[1], p[2]};
    };
    const Color3B red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    for (int square = 0; square < 3; ++square) {
        int x0 = square * 64;
        // 16 and 48 are the centres of the quadrants in a 64-pixel square, far enough from every
        // edge that filtering can't mix two colours.
        EXPECT_EQ(pixel(x0 + 16, 16), red) << "square " << square;
        EXPECT_EQ(pixel(x0 + 48, 16), green) << "square " << square;
        EXPECT_EQ(pixel(x0 + 16, 48), blue) << "square " << square;
        EXPECT_EQ(pixel(x0 + 48, 48), white) << "square " << square;
    }
}

TEST(SkeletonNodeTest, SkinNamesMatchExactlyThenIgnoringCase) {
    cw::testing::Harness h(skeletonResources());
    clearLog();
    auto node = SkeletonNode::createWithData(heroData());
    EXPECT_TRUE(node->setSkin("Red"));
    // Has to come before the next call, since that one is meant to write this very message.
    EXPECT_FALSE(logContains("letter case"));
    EXPECT_TRUE(node->setSkin("Default")); // the data says "default"
    EXPECT_TRUE(logContains("letter case"));
    EXPECT_EQ(node->skeleton()->skin(), node->data()->defaultSkin());
    EXPECT_FALSE(node->setSkin("Blue"));
    // A failed lookup leaves the skin that was in use.
    EXPECT_EQ(node->skeleton()->skin(), node->data()->defaultSkin());
}

TEST(SkeletonNodeTest, TwoNodesShareDataAndAnimateIndependently) {
    cw::testing::Harness h(skeletonResources());
    RefPtr<SkeletonData> data = SkeletonData::load("hero.json", "hero.atlas", 1);
    ASSERT_TRUE(data);
    auto first = SkeletonNode::createWithData(data);
    auto second = SkeletonNode::createWithData(data);
    auto scene = Scene::create();
    scene->addChild(first);
    scene->addChild(second);
    h.run(scene);
    first->setAnimation(0, "wave", true);
    h.stepFrames(30);
    BoneInfo a, b;
    first->findBone("hip", a);
    second->findBone("hip", b);
    // Only the first node was given an animation. The second must still be in the setup pose,
    // which shows that the pose belongs to each node and the shared data isn't written to.
    EXPECT_GT(a.worldX, 5);
    EXPECT_EQ(b.worldX, 0);
    EXPECT_EQ(b.worldY, 100);

    // The first node goes; the second keeps using (and drawing) the shared data.
    first->removeFromParent();
    first.reset();
    data.reset();
    second->setAnimation(0, "jump", false);
    // 18 frames are 0.3 s, past the hat's key at 0.25 s. The hat adds three vertices to the four
    // each of body and sleeve.
    h.stepFrames(18);
    RecordingRenderer r;
    second->draw(r, DrawContext{});
    EXPECT_EQ(r.vertexCount(), 8u + 3u); // the hat shows from 0.25 s
    ASSERT_NE(second->data()->atlas()->pages()[0].texture, nullptr);
    EXPECT_GT(second->data()->atlas()->pages()[0].texture->width(), 0);
}

TEST(SkeletonNodeTest, UnknownNamesChangeNothing) {
    cw::testing::Harness h(skeletonResources());
    auto node = SkeletonNode::createWithData(heroData());
    node->setAnimation(0, "wave", true);
    // The node isn't in a scene, so its clock is moved by hand.
    node->update(0.5f);
    EXPECT_EQ(node->setAnimation(0, "nope", true), nullptr);
    EXPECT_EQ(node->addAnimation(0, "nope", true), nullptr);
    EXPECT_EQ(node->getCurrent(0)->animationName, "wave");
    // A bad name must neither stop what is playing nor leave anything in the queue.
    EXPECT_FALSE(node->hasQueued(0));
    EXPECT_FALSE(node->hasAnimation("nope"));
    EXPECT_TRUE(node->hasAnimation("jump"));
}

TEST(SkeletonNodeTest, MissingFilesGiveANodeWithoutData) {
    cw::testing::Harness h(skeletonResources());
    struct Case {
        const char* json;
        const char* atlas;
        const char* message;
    };
    // The last two rows pass a file that exists but holds the wrong format, and they expect the
    // same message as for a file that is absent.
    const Case cases[] = {
        {"hero.json", "missing.atlas", "Error reading atlas file."},
        {"missing.json", "hero.atlas", "Error reading skeleton data file."},
        {"hero.atlas", "hero.atlas", "Error reading skeleton data file."}, // not JSON
        {"hero.json", "hero.json", "Error reading atlas file."},           // not an atlas
    };
    for (const auto& c : cases) {
        // The messages repeat between cases, so lines from the case before would hide one that is
        // lacking.
        clearLog();
        auto node = SkeletonNode::create(c.json, c.atlas, 1);
        // create() still returns a node, so callers tell success from failure with hasData().
        // Everything called on such a node below has to answer with empty, null or false and must
        // not crash.
        ASSERT_TRUE(node);
        EXPECT_FALSE(node->hasData()) << c.json << " " << c.atlas;
        EXPECT_TRUE(logContains(c.message)) << c.json << " " << c.atlas;
        EXPECT_EQ(node->getBoundingBox(), Rect());
        EXPECT_EQ(node->setAnimation(0, "wave", true), nullptr);
        EXPECT_EQ(node->addAnimation(0, "wave", true), nullptr);
        EXPECT_EQ(node->getCurrent(0), nullptr);
        EXPECT_FALSE(node->setSkin("default"));
        BoneInfo info;
        EXPECT_FALSE(node->findBone("hip", info));
        EXPECT_TRUE(node->slotNames().empty());
        node->update(kFrame);
        RecordingRenderer r;
        node->draw(r, DrawContext{});
        EXPECT_TRUE(r.batches.empty());
    }
}

TEST(SkeletonNodeTest, MissingPagePictureDrawsNothingButKeepsGeometry) {
    cw::testing::Harness h(skeletonResources());
    clearLog();
    auto node = SkeletonNode::create("hero.json", "nopage.atlas", 1);
    ASSERT_TRUE(node->hasData());
    EXPECT_TRUE(logContains("absent.png"));
    RecordingRenderer r;
    // Batches need a texture, so none are drawn, yet hasData() is true and the box has a width:
    // the geometry comes from the numbers in the files, not from the picture.
    node->draw(r, DrawContext{});
    EXPECT_TRUE(r.batches.empty());
    EXPECT_GT(node->getBoundingBox().size.width, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Bad input

TEST(SkeletonData, MalformedAndHostileJsonIsRejectedWithAReason) {
    const std::string bone = R"({"name":"root"})";
    const std::string slot = R"({"name":"s","bone":"root"})";
    // Wraps one attachment in a document that is otherwise correct, with two bones and one slot,
    // so the fault lies in the attachment. Bone indices 0 and 1 are therefore valid, and 5 and -1
    // are not.
    auto withSkin = [&](const std::string& attachment) {
        return R"({"bones":[)" + bone + R"(,{"name":"b2","parent":"root"}],"slots":[)" + slot +
               R"(],"skins":{"default":{"s":{"a":)" + attachment + "}}}}";
    };
    // The mesh has three unweighted points, six numbers in all. Two deform values at offset 5
    // would reach to 7, one past the end.
    auto withMeshAnim = [&](const std::string& deform) {
        return R"({"bones":[)" + bone + R"(],"slots":[)" + slot +
               R"(],"skins":{"default":{"s":{"a":{"type":"mesh","uvs":[0,0,1,0,1,1],"triangles":[0,1,2],)"
               R"("vertices":[0,0,1,0,1,1]}}}},"animations":{"d":{"deform":)" +
               deform + "}}}";
    };
    // One bone and one slot, so moving the slot by 5 places in a draw order key can't fit.
    auto withAnim = [&](const std::string& anim) {
        return R"({"bones":[)" + bone + R"(],"slots":[)" + slot + R"(],"animations":{"a":)" + anim + "}}";
    };
    // Opening and closing brackets match, so the text is well-formed JSON and the depth alone is
    // at fault.
    std::string deep(200, '[');
    deep += std::string(200, ']');
    struct Case {
        std::string json;
        const char* reason;
    };
    // A vertex list whose length differs from the uvs is read as weighted: a bone count, then
    // bone, x, y and weight for each. So [2,0,0,0,1] promises two bones and ends inside the
    // second, and the list ending in 7 has a number left after its two vertices. A parent must be
    // listed before its child, which also rules out a bone being its own parent. 1e999 overflows
    // as a number, while -3e35 still fits a float but is refused as huge.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"bones\":[", "not valid JSON"},
        {"[1,2]", "top level"},
        {"{\"a\":" + deep + "}", "nested too deeply"},
        {R"({"bones":{"name":"root"}})", "bones must be an array"},
        {R"({"bones":[{"name":"a","parent":"b"},{"name":"b"}]})", "parent 'b'"},
        {R"({"bones":[{"name":"a","parent":"a"}]})", "parent 'a'"},
        {R"({"bones":[{"name":"a"},{"name":"a"}]})", "defined twice"},
        {R"({"bones":[{"name":"a","x":"12"}]})", "must be a number"},
        {R"({"bones":[{"name":"a","x":1e999}]})", "not valid JSON"},
        {R"({"bones":[{"name":"a","rotation":-3e35}]})", "not finite, or huge"},
        {R"({"bones":[{"name":"a","transform":"sideways"}]})", "transform mode"},
        {R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"nobody"}]})", "bone 'nobody'"},
        {R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","color":"fffff"}]})", "RRGGBB"},
        {R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","color":"ffffzzff"}]})",
         "hexadecimal"},
        {R"({"bones":[{"name":"root"}],"skins":{"default":{"ghost":{}}}})", "slot 'ghost'"},
        {R"({"bones":[{"name":"root"}],"skins":7})", "skins must be"},
        {withSkin(R"({"type":"region","width":10})"), "height is missing"},
        {withSkin(R"({"type":"mesh","uvs":[0,0,1,0,1],"triangles":[0,1,2],"vertices":[0,0,1,0,1,1]})"),
         "odd"},
        {withSkin(R"({"type":"mesh","uvs":[0,0,1,0,1,1],"triangles":[0,1,3],"vertices":[0,0,1,0,1,1]})"),
         "index 3"},
        {withSkin(R"({"type":"mesh","uvs":[0,0,1,0,1,1],"triangles":[0,1],"vertices":[0,0,1,0,1,1]})"),
         "multiple of 3"},
        {withSkin(
             R"({"type":"mesh","uvs":[0,0,1,0,1,1],"triangles":[0,1,2],"vertices":[0,0,1,0,1,1],"hull":9})"),
         "hull"},
        {withSkin(R"({"type":"mesh","uvs":[0,0],"triangles":[],"vertices":[1,5,0,0,1]})"), "out of range"},
        {withSkin(R"({"type":"mesh","uvs":[0,0],"triangles":[],"vertices":[1,-1,0,0,1]})"), "out of range"},
        {withSkin(R"({"type":"mesh","uvs":[0,0],"triangles":[],"vertices":[0,0,0,0,1]})"), "bone count"},
        {withSkin(R"({"type":"mesh","uvs":[0,0],"triangles":[],"vertices":[1000000000,0,0,0,1]})"),
         "bone count"},
        {withSkin(R"({"type":"mesh","uvs":[0,0],"triangles":[],"vertices":[2,0,0,0,1]})"), "ends inside"},
        {withSkin(R"({"type":"mesh","uvs":[0,0,1,1],"triangles":[],"vertices":[1,0,0,0,1,1,0,0,0,1,7]})"),
         "too many"},
        {withSkin(R"({"type":"mesh","uvs":[0,0],"triangles":[],"vertices":[1,0.5,0,0,1]})"), "whole number"},
        {withSkin(R"({"type":"boundingbox","vertexCount":2000000000,"vertices":[0,0]})"), "vertexCount"},
        {withSkin(R"({"type":"boundingbox","vertexCount":3,"vertices":[1,0,0,0,1]})"), "ends before"},
        {withSkin(R"({"type":"linkedmesh","parent":"missing"})"), "parent mesh 'missing'"},
        {withSkin(R"({"type":"clipping","end":"nowhere","vertexCount":1,"vertices":[0,0]})"), "end slot"},
        {withAnim(R"({"bones":{"ghost":{"rotate":[]}}})"), "bone 'ghost'"},
        {withAnim(R"({"bones":{"root":{"rotate":[{"time":1},{"time":0.5}]}}})"), "backwards"},
        {withAnim(R"({"bones":{"root":{"rotate":{"time":1}}}})"), "array of keys"},
        {withAnim(R"({"bones":{"root":{"rotate":[{"curve":"wobbly"}]}}})"), "unknown curve"},
        {withAnim(R"({"bones":{"root":{"rotate":[{"curve":[0.1]}]}}})"), "curve must be"},
        {withAnim(R"({"slots":{"ghost":{"color":[]}}})"), "slot 'ghost'"},
        {withAnim(R"({"slots":{"s":{"color":[{"color":"12"}]}}})"), "RRGGBB"},
        {withAnim(R"({"drawOrder":[{"offsets":[{"slot":"s","offset":5}]}]})"), "out of range"},
        {withAnim(R"({"drawOrder":[{"offsets":[{"slot":"ghost","offset":0}]}]})"), "slot 'ghost'"},
        {withAnim(R"({"events":[{"name":"never"}]})"), "event 'never'"},
        {withAnim(R"({"deform":7})"), "must be an object"},
        {withAnim(R"({"deform":{"default":{}}})"), "skin not found"},
        {withMeshAnim(R"({"default":{"s":{"a":[{"offset":5,"vertices":[1,2]}]}}})"), "do not fit"},
        {withMeshAnim(R"({"default":{"s":{"a":[{"offset":-1,"vertices":[1]}]}}})"), "do not fit"},
        {withMeshAnim(R"({"default":{"s":{"ghost":[{"time":0}]}}})"), "attachment 'ghost' not found"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(SkeletonData::parse(c.json, nullptr, 1, &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << "\n  -> " << error;
    }
    // 10001 bones in total, each correct by itself, so their number is the sole reason to refuse
    // the file.
    std::string many = R"({"bones":[{"name":"b0"})";
    for (int i = 1; i <= 10000; ++i)
        many += R"(,{"name":"b)" + std::to_string(i) + "\"}";
    std::string error;
    EXPECT_FALSE(SkeletonData::parse(many + "]}", nullptr, 1, &error));
    EXPECT_NE(error.find("too many bones"), std::string::npos) << error;
    // Thousands of tiny draw order keys on a skeleton with many slots would each store a whole order.
    std::string orders = R"({"bones":[{"name":"root"}],"slots":[{"name":"s0","bone":"root"})";
    for (int i = 1; i < 1000; ++i)
        orders += R"(,{"name":"s)" + std::to_string(i) + R"(","bone":"root"})";
    // 5000 keys times 1000 slots would store five million indices, from a text where each key
    // takes about fifteen characters. The limit has to look at the product, as neither number
    // alone tells the cost.
    orders += R"(],"animations":{"a":{"drawOrder":[{})";
    for (int i = 1; i < 5000; ++i)
        orders += R"(,{"offsets":[]})";
    EXPECT_FALSE(SkeletonData::parse(orders + "]}}}", nullptr, 1, &error));
    EXPECT_NE(error.find("too many draw order keys"), std::string::npos) << error;
    // Hundreds of short linked meshes all copying one big mesh.
    std::string zeros = "0";
    for (int i = 1; i < 40000; ++i)
        zeros += ",0";
    // 40000 zeros make 20000 points, and equal lengths for uvs and vertices mark the mesh as
    // unweighted. Each link takes some forty characters but copies 80000 numbers, so 500 of them
    // would need 40 million.
    std::string links =
        R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],"skins":{"default":{"s":{)"
        R"("big":{"type":"mesh","triangles":[],"uvs":[)" +
        zeros + R"(],"vertices":[)" + zeros + "]}";
    for (int i = 0; i < 500; ++i)
        links += R"(,"l)" + std::to_string(i) + R"(":{"type":"linkedmesh","parent":"big"})";
    EXPECT_FALSE(SkeletonData::parse(links + "}}}}", nullptr, 1, &error));
    EXPECT_NE(error.find("copy too much"), std::string::npos) << error;
    // The JSON is fine here; the scale isn't a number and would spread into every length it
    // multiplies.
    EXPECT_FALSE(SkeletonData::parse(R"({"bones":[{"name":"root"}]})", nullptr, NAN, &error));
}

TEST(SkeletonData, ToleratesUnknownKindsAndOptionalKeys) {
    clearLog();
    // Counterpart of the test above: names that point nowhere are errors, but unknown kinds are
    // passed over, such as the "wiggle" and "flash" timelines or the constraint sections. Colours
    // may start with "#", and the skeleton loads without an atlas.
    const std::string json = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root","color":"ff00ffff"}],
        "slots":[{"name":"s","bone":"root","attachment":"a","dark":"102030","blend":"additive"}],
        "ik":[{"name":"k","bones":["root"],"target":"root"}],"transform":[],"path":[],
        "skins":[{"name":"default","attachments":{"s":{
            "a":{"width":4,"height":4,"color":"#ffffff80"},
            "p":{"type":"point","x":1,"y":2},
            "box":{"type":"boundingbox","vertexCount":3,"vertices":[0,0,1,0,0,1]},
            "w":{"type":"wobble"}}}}],
        "animations":{"a":{"ik":{"k":[{"mix":0}]},"deform":{"default":{}},
            "bones":{"root":{"wiggle":[{"time":1}],"scale":[{"time":0.5}]}},
            "slots":{"s":{"twoColor":[{"light":"ff0000ff","dark":"000000"}],"flash":[]}}}}})";
    std::string error;
    auto data = SkeletonData::parse(json, nullptr, 1, &error);
    ASSERT_TRUE(data) << error;
    // The odd attachment is skipped with a log line, so a missing picture can be traced although
    // loading succeeded.
    EXPECT_TRUE(logContains("unknown type 'wobble'"));
    EXPECT_EQ(data->slots()[0].blend, SlotBlend::Additive);
    Skeleton sk(data);
    // The last two hex digits are alpha: 80 is 128 of 255. This is the attachment's own colour,
    // kept apart from the slot's.
    EXPECT_NEAR(sk.slots()[0].attachment->color.a, 128.0f / 255, 1e-6);
    // 0.5 s is exactly where the scale key sits, so its missing values are really used. Reading
    // them as 0 would collapse the bone.
    poseAt(sk, "a", 0.5f);
    EXPECT_EQ(bone(sk, "root").scaleX, 1); // a scale key without values means "no change"
    EXPECT_EQ(sk.slots()[0].color.g, 0);   // twoColor's light colour
}
