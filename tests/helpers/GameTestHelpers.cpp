/*
 * Runs the real game inside a test harness, one harness at a time, and writes small sound and
 * picture files for tests. A launch builds the harness, fills the store if asked, then enters the
 * game through its load and renderer calls; stopping goes the other way, game first and harness
 * second. The save folder outlives a stop, so a restart finds the earlier save, and is deleted
 * only in TearDown. The query methods read what the current harness recorded.
 */
#include "helpers/GameTestHelpers.h"

#include "GameEntry.h"
#include "GameGlobals.h"

#include "cw/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace cwtest {

std::string MakeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so the pattern becomes the real folder name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder " + pattern + ": " + std::strerror(errno));
    return pattern;
}

// The error code overload keeps a failed removal from throwing during teardown.
void RemoveDir(const std::string& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Game globals outlive a test within one process, so each test starts by resetting them.
void GameTest::SetUp() {
    ResetGameGlobals();
    cw::setLogQuiet(true);
    cw::clearLog();
}

void GameTest::TearDown() {
    // Stopping first means misuse during shutdown is reported too, and the harness is gone before
    // its save folder is deleted.
    StopGame();
    // The game never misuses the engine: a null child, an action on nothing, a missing tag to remove...
    const std::vector<std::string> misuse = cw::misuseLog();
    std::string lines;
    for (const std::string& line : misuse)
        lines += "\n  " + line;
    EXPECT_TRUE(misuse.empty()) << "the engine reported misuse:" << lines;
    RemoveDir(saveDir_);
    saveDir_.clear();
}

cw::testing::Harness& GameTest::StartHarness(const GameOptions& options) {
    cw::testing::HarnessOptions ho;
    ho.seed = options.seed;
    ho.resourceDir = options.resourceDir;
    ho.makeStore = options.makeStore;
    ho.makeRenderer = options.makeRenderer;
    if (options.persistent) {
        // An existing folder is kept, which lets a second launch in the same test read what the
        // first one saved.
        if (saveDir_.empty()) saveDir_ = MakeTempDir("cw_game_save_");
        ho.saveDir = saveDir_;
        ho.persistentStore = true;
    }
    harness_ = std::make_unique<cw::testing::Harness>(ho);
    harness_->director().host().setDeviceLanguage(options.deviceLanguage);
    // Runs before Launch enters the game, so the game starts with these values already in the
    // store.
    if (options.beforeLaunch) {
        options.beforeLaunch(harness_->store());
        harness_->store().flush();
    }
    return *harness_;
}

cw::testing::Harness& GameTest::Launch(const GameOptions& options) {
    StartHarness(options);
    Game_LibraryLoad();
    Game_RendererInit(1024, 768);
    return *harness_;
}

cw::testing::Harness& GameTest::LaunchToMainScreen(const GameOptions& options) {
    Launch(options);
    harness_->stepSeconds(0.25);
    return *harness_;
}

// Takes the options by value because it forces persistence on. The first launch must have been
// persistent as well, or the new run starts with an empty folder. The old harness has to go first,
// since StartHarness would otherwise build the new one while the old still exists.
cw::testing::Harness& GameTest::Restart(GameOptions options) {
    options.persistent = true;
    StopGame();
    ResetGameGlobals();
    return Launch(options);
}

// Does nothing without a harness, so TearDown can call it after a test that never launched or has
// already stopped.
void GameTest::StopGame() {
    if (!harness_) return;
    // The skeleton cache holds textures: release it while the director still exists.
    Game_Shutdown();
    harness_.reset();
}

// Needs a started harness. The returned pointer is not owning: it is good only while the scene
// keeps the layer.
cw::Layer* GameTest::RunEmptyScene(const std::string& className) {
    auto scene = cw::Scene::create();
    auto layer = cw::Layer::create();
    layer->setClassName(className);
    scene->addChild(layer);
    harness_->run(scene);
    harness_->stepFrames(1);
    return layer.get();
}

// The first direct child with a class name counts as the root; unnamed children are skipped. Gives
// null without a harness, a scene or such a child.
cw::Node* GameTest::RootLayer() const {
    cw::Scene* scene = harness_ ? harness_->runningScene() : nullptr;
    if (!scene || scene->getChildren().empty()) return nullptr;
    for (const auto& child : scene->getChildren())
        if (!child->className().empty()) return child.get();
    return nullptr;
}

std::string GameTest::RunningClass() const {
    cw::Node* root = RootLayer();
    return root ? root->className() : std::string();
}

int GameTest::PlayCount(const std::string& file) const {
    int n = 0;
    for (const auto& s : harness_->sounds())
        if (s.file == file) ++n;
    return n;
}

std::vector<cw::HostCall> GameTest::HostCalls(const std::string& method) const {
    std::vector<cw::HostCall> out;
    for (const auto& c : harness_->hostCalls())
        if (c.call == method) out.push_back(c);
    return out;
}

// Rounds to the nearest frame at 60 per second: 0.33 s is 19.8 frames and gives 20, where
// truncation would give 19.
int GameTest::Frames(double seconds) {
    return int(std::lround(seconds * 60.0));
}

} // namespace cwtest

namespace cwtest {

namespace {

void put16(std::string& out, uint32_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char((v >> 8) & 0xff));
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
void put32be(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((v >> shift) & 0xff));
}

// Bitwise CRC-32 as PNG uses it. The subtraction makes a mask of all ones when the low bit is set,
// so the polynomial is applied only then.
uint32_t crc32(const std::string& data) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the body alone, while the checksum covers type and body. The type must have
// four characters.
void pngChunk(std::string& out, const char* type, const std::string& body) {
    put32be(out, uint32_t(body.size()));
    const std::string typed = std::string(type, 4) + body;
    out += typed;
    put32be(out, crc32(typed));
}

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so the file is closed even after a short write; a
    // failure while closing also gives false.
    return std::fclose(f) == 0 && ok;
}

} // namespace

// Writes a quiet 16-bit sine. Half a second gives 11025 samples, or 22050 data bytes.
bool WriteToneWav(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = uint32_t(seconds * rate);
    std::string data;
    data.reserve(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        put16(data, uint16_t(int16_t(std::lround(800 * std::sin(i * 0.05)))));
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36.
    put32(out, uint32_t(36 + data.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, uint32_t(data.size()));
    out += data;
    return writeFile(path, out);
}

// The colour is written high byte first, so 0xff0000ff is opaque red.
bool WriteSolidPng(const std::string& path, int width, int height, uint32_t rgba) {
    // Raw scanlines (filter byte 0), stored in uncompressed deflate blocks.
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x)
            put32be(raw, rgba);
    }
    std::string z = "\x78\x01";
    // Adler-32 of the raw bytes, which closes the zlib stream; both sums start over at 65521.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes, so larger pictures take several, and only the last
    // has its final flag set. Length and its complement come first: a 1 x 1 picture has 5 raw
    // bytes and starts 01 05 00 fa ff. Testing for position 0 still gives one block when there is
    // no data.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n >= raw.size();
        z.push_back(last ? 1 : 0);
        put16(z, uint32_t(n));
        put16(z, uint32_t(~n & 0xffff));
        z += raw.substr(pos, n);
        pos += n;
        if (last) break;
    }
    put32be(z, (b << 16) | a);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32be(header, uint32_t(width));
    put32be(header, uint32_t(height));
    // The explicit length keeps the zero bytes, which would otherwise end the string early.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA
    pngChunk(out, "IHDR", header);
    pngChunk(out, "IDAT", z);
    pngChunk(out, "IEND", "");
    return writeFile(path, out);
}

std::string ArtDir() {
    return CW_DEFAULT_RESOURCES;
}

// An empty `as` keeps the file's name. The target folder must exist; an existing file there is
// replaced.
bool CopyArtFile(const std::string& name, const std::string& dir, const std::string& as) {
    std::error_code ec;
    std::filesystem::copy_file(std::filesystem::path(ArtDir()) / name,
                               std::filesystem::path(dir) / (as.empty() ? name : as),
                               std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
}

} // namespace cwtest
