/*
 * Exercises particle systems made from plist emitter files: emission, motion, caching, removal and
 * bad input. The fixture copies the test data into a temporary folder, where tests can write
 * emitter files of their own, and a harness advances time in frames. A test calls harness() before
 * add(), because add() puts the system into the harness's running scene. Results are read from the
 * system's getters or by drawing it into a recording renderer and checking vertices instead of
 * pixels.
 */
#include "cw/base/Log.h"
#include "cw/base/Random.h"
#include "cw/particles/ParticleSystem.h"
#include "cw/testing/Harness.h"
#include "particles/ParticleConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

// Keeps what the last triangle batch drew.
class RecordingRenderer : public cw::Renderer {
  public:
    void beginFrame(cw::Color4B) override {}
    void endFrame() override {}
    void drawQuad(cw::Texture*, const cw::Rect&, const cw::Vec2[4], cw::Color4B, cw::BlendMode) override {}
    // Each call replaces the stored batch and counts it. One recorder can therefore serve two
    // draws, as the radius test does, but if a system draws nothing the earlier batch stays in
    // place.
    void drawTriangles(cw::Texture* t, const cw::Vertex* v, int n, const int* idx, int m,
                       cw::BlendMode b) override {
        ++batches;
        texture = t;
        blend = b;
        // Copied, so the checks can run after draw() has returned without relying on the caller's
        // buffers.
        vertices.assign(v, v + n);
        indices.assign(idx, idx + m);
    }
    void fillRect(const cw::Rect&, cw::Color4B) override {}
    bool saveFrame(const std::string&, bool) override { return false; }

    // Centre of particle i's quad (world units).
    cw::Vec2 centre(size_t i) const {
        // Averages the four corners, which gives the centre whatever the quad's rotation. It
        // relies on four consecutive vertices per particle and checks no bounds, so tests assert
        // the vertex count first.
        cw::Vec2 s;
        for (size_t k = 0; k < 4; ++k)
            s += vertices[i * 4 + k].position;
        return s * 0.25f;
    }
    int batches = 0;
    cw::Texture* texture = nullptr;
    cw::BlendMode blend = cw::BlendMode::None;
    std::vector<cw::Vertex> vertices;
    std::vector<int> indices;
};

// Calls draw() directly with a hand-made context, so this system alone reaches the recorder,
// without the director or the rest of the scene. Full opacity keeps the context from fading the
// colours.
void drawSystem(cw::ParticleSystem* ps, RecordingRenderer& r) {
    cw::DrawContext ctx;
    ctx.world = ps->nodeToWorldTransform();
    ctx.opacity = 1;
    ps->draw(r, ctx);
}

// Wraps raw XML without escaping it, so tests can also pass malformed or unusual elements.
std::string emitter(const std::string& keys) {
    return "<plist version=\"1.0\"><dict>" + keys + "</dict></plist>";
}

// Writes the value as a real even for counts and types, with six decimals: 5 becomes 5.000000. The
// loader must therefore accept reals where whole numbers are meant.
std::string kv(const std::string& key, double v) {
    return "<key>" + key + "</key><real>" + std::to_string(v) + "</real>";
}

// One particle, no randomness: where it is follows the formulas exactly.
std::string single(int type, const std::string& more) {
    // At 1000 births a second, about 16 are due in the first 1/60 s frame, so the single slot
    // fills at once. The 10 s life outlasts the frames stepped by the tests, and the duration of
    // -1 keeps the emitter running. The finish size of -1 means the size stays at 4, which the
    // gravity test checks after 60 frames.
    return emitter(kv("maxParticles", 1) + kv("emitterType", type) + kv("duration", -1) +
                   kv("particleLifespan", 10) + kv("startParticleSize", 4) + kv("finishParticleSize", -1) +
                   kv("startColorAlpha", 1) + kv("finishColorAlpha", 1) + kv("emissionRate", 1000) + more);
}

class ParticlesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cw::setLogQuiet(true);
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/cw_particles_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::copy(CW_TEST_DATA "/particles", dir_, fs::copy_options::recursive);
    }
    void TearDown() override {
        // The harness goes first, because its resource folder is the one deleted next.
        harness_.reset();
        fs::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // An existing file is replaced, and binary mode keeps embedded NUL bytes as they are.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    }
    // Replaces the director and starts an empty scene for add() to use. A reference from an
    // earlier call dangles afterwards, so callers take a new one each time.
    cw::testing::Harness& harness(uint64_t seed = 1) {
        cw::testing::HarnessOptions o;
        o.seed = seed;
        o.resourceDir = dir_;
        harness_.reset(); // one director at a time
        harness_ = std::make_unique<cw::testing::Harness>(o);
        harness_->run(cw::Scene::create());
        return *harness_;
    }
    // Sets the position after loading, which overrides the source position from the file. The
    // returned pointer keeps the system alive even once the scene has let go of it.
    cw::RefPtr<cw::ParticleSystem> add(const std::string& file, cw::Vec2 at) {
        auto ps = cw::ParticleSystem::create(file);
        ps->setPosition(at);
        harness_->runningScene()->addChild(ps);
        return ps;
    }
    std::string dir_;
    std::unique_ptr<cw::testing::Harness> harness_;
};

TEST_F(ParticlesTest, BurstEmitsForItsDurationThenFinishes) {
    auto& h = harness();
    auto ps = cw::ParticleSystem::create("burst.plist");
    ASSERT_TRUE(ps->isLoaded());
    EXPECT_EQ(ps->getPosition(), cw::Vec2(160, 240)); // the editor's source position
    EXPECT_EQ(ps->getTotalParticles(), 50);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 50.0f);
    EXPECT_FLOAT_EQ(ps->getDuration(), 0.5f);
    ps->setPosition(564, 314);
    h.runningScene()->addChild(ps);
    h.stepSeconds(0.25);
    EXPECT_TRUE(ps->isActive());
    // 50 births a second over 0.25 s make about 12.5 particles; the range of 10 to 14 leaves room
    // for frame rounding.
    const int early = ps->getParticleCount();
    EXPECT_GE(early, 10);
    EXPECT_LE(early, 14);
    RecordingRenderer r;
    drawSystem(ps, r);
    EXPECT_EQ(r.batches, 1); // every particle in one batch
    // Each particle is a quad: four corners, and six indices for its two triangles.
    EXPECT_EQ(r.vertices.size(), size_t(early) * 4);
    EXPECT_EQ(r.indices.size(), size_t(early) * 6);
    ASSERT_NE(r.texture, nullptr);
    EXPECT_EQ(r.texture->width(), 8);
    EXPECT_EQ(r.blend, cw::BlendMode::Additive);
    EXPECT_EQ(r.vertices[0].color.g, 128);
    // These 1.75 s come on top of the 0.25 s already stepped, so about 2 s have passed against the
    // 1.7 s that the last particle can need.
    h.stepSeconds(0.5 + 1.2 + 0.05); // duration over and the longest life gone
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0);
}

TEST_F(ParticlesTest, SameSeedSameParticlesOtherSeedOthers) {
    // Each run gets a new harness, so the random sequence starts again from the given seed. The
    // system is released on return, before the next run replaces the director.
    auto run = [&](uint64_t seed) {
        auto& h = harness(seed);
        auto ps = add("burst.plist", {300, 300});
        h.stepFrames(20);
        RecordingRenderer r;
        drawSystem(ps, r);
        std::vector<float> xs;
        for (const auto& v : r.vertices)
            xs.push_back(v.position.x), xs.push_back(v.position.y);
        return xs;
    };
    auto a = run(7), b = run(7), c = run(8);
    // Two empty lists would compare equal and prove nothing, so something must have been drawn.
    ASSERT_FALSE(a.empty());
    // Compared exactly, with no tolerance: the same seed and the same steps must give identical
    // floats.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticlesTest, GravityModeMovesByVelocityAndGravity) {
    write("g.plist", single(0, kv("speed", 100) + kv("angle", 0) + kv("gravityx", 0) + kv("gravityy", -20)));
    auto& h = harness();
    auto ps = add("g.plist", {100, 100});
    ps->setPositionType(cw::ParticlePositionType::Grouped);
    h.stepFrames(60); // born in the first frame and moved in each of the 60
    RecordingRenderer r;
    drawSystem(ps, r);
    ASSERT_EQ(r.vertices.size(), 4u);
    // Sixty steps make a fall of 20 / 3600 * 1830 = 10.17, so y is about 89.83. The exact parabola
    // would give 90, and the tolerance of 0.01 is tight enough to tell the two apart.
    cw::Vec2 c = r.centre(0);
    EXPECT_NEAR(c.x, 200, 0.5); // 100 units/s along +x
    // Semi-implicit Euler steps of 1/60 s: y = -g * dt^2 * n(n+1)/2.
    EXPECT_NEAR(c.y, 100 - 20.0 / 3600.0 * 60 * 61 / 2, 0.01);
    EXPECT_NEAR(r.vertices[1].position.x - r.vertices[0].position.x, 4, 1e-3); // size 4, unrotated
}

TEST_F(ParticlesTest, RadiusModeCirclesTheEmitter) {
    write("r.plist",
          single(1, kv("maxRadius", 50) + kv("minRadius", -1) + kv("rotatePerSecond", 90) + kv("angle", 0)));
    auto& h = harness();
    auto ps = add("r.plist", {400, 400});
    // The particle is born and moved within this one frame, so its angle is already 1.5 degrees
    // when it is drawn.
    h.stepFrames(1);
    RecordingRenderer r;
    drawSystem(ps, r);
    ASSERT_EQ(r.vertices.size(), 4u);
    // Born at angle 0 on the -x side (the format's convention), moved by one frame of 90 deg/s.
    const double a0 = 90.0 / 60.0 * M_PI / 180.0;
    EXPECT_NEAR(r.centre(0).x, 400 - 50 * std::cos(a0), 0.01);
    EXPECT_NEAR(r.centre(0).y, 400 - 50 * std::sin(a0), 0.01);
    h.stepFrames(60);
    drawSystem(ps, r);
    // 61 frames at 1.5 degrees make 91.5 degrees, so the particle is near (401.3, 350.0). The
    // distance is still 50, which shows that a minRadius of -1 keeps the starting radius.
    const double a1 = 61 * 90.0 / 60.0 * M_PI / 180.0;
    EXPECT_NEAR(r.centre(0).x, 400 - 50 * std::cos(a1), 0.05);
    EXPECT_NEAR(r.centre(0).y, 400 - 50 * std::sin(a1), 0.05);
}

TEST_F(ParticlesTest, PositionTypesDecideWhetherParticlesFollowTheEmitter) {
    // No speed or gravity is given, so any movement seen here comes from the emitter's or the
    // parent's position.
    write("still.plist", single(0, ""));
    struct Case {
        cw::ParticlePositionType type;
        cw::Vec2 expected; // where the particle born at (100, 100) is after the emitter moved to (300, 150)
    };
    // Free and Relative agree here because the emitter itself moves, not its parent. The parent
    // test below is what separates them.
    const Case cases[] = {{cw::ParticlePositionType::Free, {100, 100}},
                          {cw::ParticlePositionType::Grouped, {300, 150}},
                          {cw::ParticlePositionType::Relative, {100, 100}}};
    for (const Case& c : cases) {
        auto& h = harness();
        auto ps = add("still.plist", {100, 100});
        ps->setPositionType(c.type);
        h.stepFrames(2);
        // Moved after the birth: the two frames before have already placed the particle at the old
        // position.
        ps->setPosition(300, 150);
        h.stepFrames(1);
        RecordingRenderer r;
        drawSystem(ps, r);
        ASSERT_EQ(r.vertices.size(), 4u);
        EXPECT_NEAR(r.centre(0).x, c.expected.x, 1e-3) << int(c.type);
        EXPECT_NEAR(r.centre(0).y, c.expected.y, 1e-3) << int(c.type);
    }
    // Relative follows the parent: move the parent instead.
    auto& h = harness();
    auto parent = cw::Node::create();
    h.runningScene()->addChild(parent);
    auto ps = cw::ParticleSystem::create("still.plist");
    ps->setPosition(100, 100);
    ps->setPositionType(cw::ParticlePositionType::Relative);
    parent->addChild(ps);
    h.stepFrames(2);
    // The particle was born at 100 and must be carried along to 150. A Free particle would stay at
    // 100.
    parent->setPosition(50, 0);
    h.stepFrames(1);
    RecordingRenderer r;
    drawSystem(ps, r);
    ASSERT_EQ(r.vertices.size(), 4u);
    EXPECT_NEAR(r.centre(0).x, 150, 1e-3);
}

// Checks a picture carried inside the emitter file. The texture handed to the renderer shows by
// its width which picture was decoded.
TEST_F(ParticlesTest, EmbeddedPictureIsInflatedWhenTheFileIsMissing) {
    auto& h = harness();
    auto ps = add("spiral.plist", {512, 384});
    ASSERT_TRUE(ps->isLoaded());
    EXPECT_FLOAT_EQ(ps->getDuration(), -1);
    h.stepSeconds(3);
    EXPECT_TRUE(ps->isActive()); // endless
    RecordingRenderer r;
    drawSystem(ps, r);
    ASSERT_NE(r.texture, nullptr);
    EXPECT_EQ(r.texture->width(), 4);
    EXPECT_EQ(r.blend, cw::BlendMode::Alpha); // 1/771 on a straight-alpha picture
}

// An emitter file is read once per director: a changed file is seen by the next director, not by
// bursts made again under the same one.
TEST_F(ParticlesTest, EmittersAreReadOncePerDirector) {
    // Only the duration differs between versions, so getDuration() tells which version of the file
    // was read.
    const auto burst = [](double seconds) {
        return emitter(kv("maxParticles", 5) + kv("duration", seconds) + kv("particleLifespan", 1));
    };
    write("pop.plist", burst(1.5));
    // Called for its effect alone: it installs the director under which the next emitters are
    // read.
    harness();
    EXPECT_FLOAT_EQ(cw::ParticleSystem::create("pop.plist")->getDuration(), 1.5f);
    write("pop.plist", burst(4));
    EXPECT_FLOAT_EQ(cw::ParticleSystem::create("pop.plist")->getDuration(), 1.5f);

    harness(); // a new director
    EXPECT_FLOAT_EQ(cw::ParticleSystem::create("pop.plist")->getDuration(), 4.0f);

    // A file that was missing under one director is looked for again by the next.
    EXPECT_FALSE(cw::ParticleSystem::create("late.plist")->isLoaded());
    write("late.plist", burst(2));
    // The failed lookup is remembered too: the file exists by now, but this director does not look
    // again.
    EXPECT_FALSE(cw::ParticleSystem::create("late.plist")->isLoaded());
    harness();
    EXPECT_TRUE(cw::ParticleSystem::create("late.plist")->isLoaded());
}

TEST_F(ParticlesTest, StopAndReset) {
    auto& h = harness();
    auto ps = add("spiral.plist", {512, 384});
    h.stepSeconds(1);
    const int alive = ps->getParticleCount();
    ASSERT_GT(alive, 0);
    // Stopping ends the births but lets living particles run out their lives, so the count falls
    // to zero over time instead of at once.
    ps->stopSystem();
    h.stepFrames(1);
    EXPECT_LE(ps->getParticleCount(), alive); // no new ones
    h.stepSeconds(2.1);
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_FALSE(ps->isActive());
    // Restarts a system that has already finished; particles then appear again without the file
    // being loaded anew by the test.
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    h.stepSeconds(0.5);
    EXPECT_GT(ps->getParticleCount(), 0);
}

TEST_F(ParticlesTest, AutoRemoveTakesAFinishedSystemOutOfTheTree) {
    auto& h = harness();
    auto ps = add("burst.plist", {200, 200});
    ps->setAutoRemoveOnFinish(true);
    // Well past the 0.5 s of emission plus the longest life of 1.2 s. The local pointer keeps the
    // system valid, so its missing parent can be checked after removal.
    h.stepSeconds(3);
    EXPECT_EQ(ps->getParent(), nullptr);
}

std::string gzipBomb() {
    // 80 MiB of zeros compress to a few tens of KiB.
    std::string zeros(80u << 20, '\0');
    // Zeroed, so the allocator fields are null and zlib uses its own.
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // Asked for after the initialisation, so the bound fits these settings and one deflate call
    // with Z_FINISH can complete the stream.
    std::string out(deflateBound(&z, uLong(zeros.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(zeros.data());
    z.avail_in = uInt(zeros.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Base64 turns three bytes into four characters of six bits. The bytes 1F 8B 08 that open a
    // gzip stream give 7, 56, 44 and 8, which is "H4sI". A last group of one byte gives two
    // characters and "==".
    for (size_t i = 0; i < out.size(); i += 3) {
        // The uint8_t cast stops bytes above 0x7F from being sign-extended into the higher bits.
        uint32_t v = uint8_t(out[i]) << 16;
        if (i + 1 < out.size()) v |= uint8_t(out[i + 1]) << 8;
        if (i + 2 < out.size()) v |= uint8_t(out[i + 2]);
        text += b64[v >> 18 & 63];
        text += b64[v >> 12 & 63];
        text += i + 1 < out.size() ? b64[v >> 6 & 63] : '=';
        text += i + 2 < out.size() ? b64[v & 63] : '=';
    }
    return text;
}

TEST_F(ParticlesTest, BadFilesGiveAnEmptySystemAndALogLine) {
    struct Case {
        const char* name;
        std::string text; // empty: the file is not written at all
        const char* logPart;
    };
    // The binary row passes its length so that the NUL bytes stay in the string. The truncated row
    // is cut after 40 characters, which is inside the maxParticles key.
    const Case cases[] = {
        {"absent.plist", "", "not found"},
        {"text.plist", "hello, not a plist", "not a usable emitter"},
        {"binary.plist", std::string("bplist00\0\0", 10), "binary plist"},
        {"root_array.plist", "<plist><array/></plist>", "root is not a dictionary"},
        {"negative.plist", emitter(kv("maxParticles", -5)), "negative"},
        {"truncated.plist", emitter(kv("maxParticles", 5)).substr(0, 40), "not a usable emitter"},
    };
    auto& h = harness();
    for (const Case& c : cases) {
        if (!c.text.empty()) write(c.name, c.text);
        // Cleared for each case, so a matching line cannot be left over from an earlier one.
        cw::clearLog();
        // A failed load still yields a usable node, not null: it can be added, stepped and drawn
        // without effect.
        auto ps = add(c.name, {100, 100});
        ASSERT_TRUE(ps) << c.name;
        EXPECT_FALSE(ps->isLoaded()) << c.name;
        h.stepFrames(30);
        EXPECT_FALSE(ps->isActive()) << c.name;
        RecordingRenderer r;
        drawSystem(ps, r);
        EXPECT_EQ(r.batches, 0) << c.name;
        // The reason and the file name must stand in the same log line, so that the line alone
        // tells which file failed.
        bool logged = false;
        for (const auto& l : cw::allLog())
            logged |= l.find(c.logPart) != std::string::npos && l.find(c.name) != std::string::npos;
        EXPECT_TRUE(logged) << c.name;
    }
}

TEST_F(ParticlesTest, HostileValuesAreClampedOrDropped) {
    // The texture name climbs out of the resource folder, and no row expects a texture, so that
    // path must not be followed.
    const std::string base = kv("emitterType", 0) + kv("particleLifespan", 1) + kv("startParticleSize", 4) +
                             "<key>textureFileName</key><string>../../etc/passwd</string>";
    struct Case {
        const char* name;
        std::string text;
        bool loaded;
        bool textured;
    };
    // A bad picture or number costs only itself: each row still loads as an emitter, without a
    // texture.
    const Case cases[] = {
        {"huge.plist", emitter(base + kv("maxParticles", 1e9)), true, false},
        {"nan.plist", emitter(base + "<key>maxParticles</key><real>nan</real>" + kv("speed", 1)), true,
         false},
        {"bad_base64.plist",
         emitter(base + kv("maxParticles", 3) + "<key>textureImageData</key><string>@@@@</string>"), true,
         false},
        {"bomb.plist",
         emitter(base + kv("maxParticles", 3) + "<key>textureImageData</key><string>" + gzipBomb() +
                 "</string>"),
         true, false},
        {"not_image.plist",
         emitter(base + kv("maxParticles", 3) +
                 "<key>textureImageData</key><string>aGVsbG8gd29ybGQ=</string>"),
         true, false},
        {"weird_blend.plist",
         emitter(base + kv("maxParticles", 3) + kv("blendFuncSource", 12345) +
                 kv("blendFuncDestination", 771)),
         true, false},
    };
    auto& h = harness();
    for (const Case& c : cases) {
        write(c.name, c.text);
        auto ps = add(c.name, {100, 100});
        EXPECT_EQ(ps->isLoaded(), c.loaded) << c.name;
        EXPECT_LE(ps->getTotalParticles(), cw::kMaxParticlePool) << c.name;
        h.stepFrames(10);
        RecordingRenderer r;
        drawSystem(ps, r);
        EXPECT_EQ(r.texture != nullptr, c.textured) << c.name;
        // Finite positions show that values such as the nan particle count did not spread into the
        // geometry. ASSERT stops at the first bad vertex instead of reporting thousands.
        for (const auto& v : r.vertices) {
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << c.name;
        }
    }
    // The loop checks only an upper bound; this shows that 1e9 is cut to exactly the pool limit,
    // not dropped to a smaller default.
    EXPECT_EQ(cw::ParticleSystem::create("huge.plist")->getTotalParticles(), cw::kMaxParticlePool);
}

TEST(ParticleBlend, GlFactorPairsMapToBlendModes) {
    struct Case {
        int src, dst;
        cw::BlendMode mode;
        bool known;
    };
    // Different pairs can mean the same blend: 774/0 is source times destination colour and 0/768
    // is destination times source colour, both a multiply. The last pair has no match, so it falls
    // back to Alpha and reports itself as unknown.
    const Case cases[] = {{770, 771, cw::BlendMode::Alpha, true},  {1, 771, cw::BlendMode::Alpha, true},
                          {770, 1, cw::BlendMode::Additive, true}, {1, 1, cw::BlendMode::Additive, true},
                          {774, 0, cw::BlendMode::Multiply, true}, {0, 768, cw::BlendMode::Multiply, true},
                          {1, 0, cw::BlendMode::None, true},       {776, 3, cw::BlendMode::Alpha, false}};
    for (const Case& c : cases) {
        // Reset for each case, so a true result must have been set by this call.
        bool known = false;
        EXPECT_EQ(cw::blendModeFor(c.src, c.dst, known), c.mode) << c.src << "/" << c.dst;
        EXPECT_EQ(known, c.known) << c.src << "/" << c.dst;
    }
}

} // namespace
