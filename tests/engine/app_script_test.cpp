/*
 * Checks the headless engine front end from the outside in: command line and environment become
 * options, script text becomes timed events, and both drive complete runs of a tiny game. The
 * parser tests need no engine and judge success by an empty error string. The run tests share a
 * fixture that puts resources and saves in a fresh temporary folder and supplies the game through
 * hooks. They then judge a run by its exit code, the hooks it called, and the JSON dump, picture
 * or saved value it left behind.
 */
#include "AutoplayHook.h"
#include "Dump.h"
#include "Options.h"
#include "Run.h"
#include "Script.h"
#include "cw/base/Log.h"
#include "cw/cw.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

TEST(AppOptions, DefaultsComeFromTheEnvironment) {
    // With both folders set, the first one wins and the save folder is the name appended to it.
    // Only the last locale is filled here, so "de_DE.UTF-8" is cut to "de".
    cwapp::Environment env{"/xdg", "/home/kid", "", "", "de_DE.UTF-8"};
    cwapp::ParseResult r = cwapp::parseOptions({}, env);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.saveDir, "/xdg/cartwhistle");
    EXPECT_EQ(r.options.language, "de");
    EXPECT_EQ(r.options.resources, CW_DEFAULT_RESOURCES);
    EXPECT_FALSE(r.options.headless);

    // An empty first field makes the save folder fall back to a path below the home folder. All
    // three locales differ, so the result shows which one has priority.
    env = {"", "/home/kid", "fr_FR.UTF-8", "ja_JP", "de_DE"};
    r = cwapp::parseOptions({}, env);
    EXPECT_EQ(r.options.saveDir, "/home/kid/.local/share/cartwhistle");
    EXPECT_EQ(r.options.language, "fr"); // LC_ALL wins
    // These locales name no language, so each must give English instead of a code such as "C".
    for (const char* locale : {"C", "POSIX", "C.UTF-8", ""}) {
        env = {"", "/h", "", "", locale};
        EXPECT_EQ(cwapp::parseOptions({}, env).options.language, "en") << locale;
    }
}

TEST(AppOptions, ParsesEveryOption) {
    // Each list element is one complete argument, so the space in "a b.txt" must survive. The
    // environment is empty, so no value checked below can have come from it.
    cwapp::ParseResult r =
        cwapp::parseOptions({"--resources", "/r", "--save-dir", "/s", "--language", "hi", "--window",
                             "800x600", "--fullscreen", "--seed", "42", "--headless", "--script", "a b.txt",
                             "--seconds", "2.5", "--autoplay", "--days", "3"},
                            {});
    ASSERT_EQ(r.error, "");
    const cwapp::Options& o = r.options;
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.saveDir, "/s");
    EXPECT_EQ(o.language, "hi");
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_TRUE(o.fullscreen && o.headless && o.autoplay);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.script, "a b.txt");
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.days, 3);
}

TEST(AppOptions, RefusesBadValues) {
    // Each inner list is a complete command line. They cover a missing second number, a zero size,
    // a surplus part, a negative number, an option at the end without its value, a language that
    // is not a short code, and an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {"--window", "800"}, {"--window", "0x0"}, {"--window", "800x600x2"},
        {"--seed", "-1"},    {"--seed"},          {"--seconds", "abc"},
        {"--seconds", "-1"}, {"--days", "0"},     {"--language", "german"},
        {"--bogus"},
    };
    for (const auto& args : bad)
        EXPECT_NE(cwapp::parseOptions(args, {}).error, "") << args[0];
}

// An empty folder or file name would silently mean the default folder (or no script).
TEST(AppOptions, RefusesEmptyNames) {
    for (const char* option : {"--save-dir", "--resources", "--script"}) {
        // The environment offers usable defaults, so an empty value that was merely ignored would
        // produce no error. The message must also name the option at fault.
        cwapp::ParseResult r = cwapp::parseOptions({option, ""}, {"/xdg", "/home/kid", "", "", ""});
        EXPECT_NE(r.error.find(option), std::string::npos) << option << " -> " << r.error;
    }
}

TEST(AppScript, ParsesEventsInTimeOrder) {
    // The input is deliberately out of order, with comments and a blank line between events.
    // Sorting must be stable: tap and back share 0.5 s and keep their file order, as do host and
    // screenshot at 1 s.
    cwapp::ScriptParse p = cwapp::parseScript("# a comment line\n"
                                              "2 quit\n"
                                              "0.5 tap 100 200   # tap the family\n"
                                              "\n"
                                              "1 host ScaleMyView 10\n"
                                              "1 screenshot shots/main screen.png\n"
                                              "0.5 back\n");
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.events.size(), 5u);
    using K = cwapp::ScriptEvent::Kind;
    EXPECT_EQ(p.events[0].kind, K::Tap);
    EXPECT_EQ(p.events[0].x, 100);
    EXPECT_EQ(p.events[0].y, 200);
    EXPECT_EQ(p.events[1].kind, K::Back); // same time: file order
    EXPECT_EQ(p.events[2].kind, K::Host);
    EXPECT_EQ(p.events[2].name, "ScaleMyView");
    EXPECT_EQ(p.events[2].arg, "10");
    // A file name runs to the end of the line, so its space is kept.
    EXPECT_EQ(p.events[3].file, "shots/main screen.png");
    EXPECT_EQ(p.events[4].kind, K::Quit);
    EXPECT_EQ(p.events[4].line, 2);
}

TEST(AppScript, MalformedLinesAreNamed) {
    struct Case {
        std::string text;
        const char* errorPart;
    };
    const Case cases[] = {
        {"1 tap 10", "line 1"},
        {"0 back\n1 tap ten 20", "line 2"},
        {"x quit", "not a time"},
        {"-1 quit", "not a time"},
        {"1 jump 1 2", "unknown event \"jump\""},
        {"1 back now", "takes no arguments"},
        {"1 host", "NAME"},
        {"1 host Teleport", "unknown host callback"},
        {"1 host ScaleMyView 10 20", "NAME [ARG]"},
        {"1 dump", "wants a FILE"},
        {"1", "missing event"},
        {"\n\n\n1 down 1 2 3", "line 4"},
        {"nan quit", "not a time"},
        {"1e300 quit", "beyond the longest run"},
        {"10000000 back", "beyond the longest run"},
        {"1 tap 1e39 10", "out of range"},
        {"1 move 10 -1e300", "out of range"},
    };
    for (const Case& c : cases) {
        cwapp::ScriptParse p = cwapp::parseScript(c.text);
        // One bad line discards the whole script: "0 back" is valid, yet it must not be returned
        // when the line after it fails.
        EXPECT_TRUE(p.events.empty()) << c.text;
        EXPECT_NE(p.error.find(c.errorPart), std::string::npos) << c.text << " -> " << p.error;
    }
}

// A script may hold at most kMaxScriptEvents events and kMaxScriptBytes bytes; times just inside the
// cap and coordinates at the edge of float range are still fine.
TEST(AppScript, LimitsOfSizeCountTimeAndRange) {
    // One second less than the 10000000 refused above, and 3e38 is just below the float maximum.
    cwapp::ScriptParse p = cwapp::parseScript("9999999 back\n1 tap 3e38 -3e38\n");
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.events.size(), 2u);

    std::string many;
    // The inclusive bound gives one event too many. At 7 bytes a line, 500001 lines take about 3.5
    // MB, below the byte limit, so it is the event count that is refused.
    for (size_t i = 0; i <= cwapp::kMaxScriptEvents; ++i)
        many += "1 back\n";
    p = cwapp::parseScript(many);
    EXPECT_TRUE(p.events.empty());
    EXPECT_NE(p.error.find("more than 500000 events"), std::string::npos) << p.error;

    // Spaces hold no event and no syntax error, so only the size can cause this refusal.
    p = cwapp::parseScript(std::string(cwapp::kMaxScriptBytes + 1, ' '));
    EXPECT_NE(p.error.find("larger than 8 MiB"), std::string::npos) << p.error;
}

// A folder, an unreadable path and an endless device file are refused; a file is read and parsed.
TEST(AppScript, ReadsOnlyAScriptFileOfBoundedSize) {
    // mkdtemp writes the final name into its argument, so this must be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/cw_script_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    EXPECT_NE(cwapp::readScript(dir).error.find("is a folder"), std::string::npos);
    EXPECT_NE(cwapp::readScript(dir + "/none.txt").error.find("cannot be read"), std::string::npos);
    // This device never reaches an end of file, so the reader has to stop at its limit; reading
    // everything before checking the size would never return.
    EXPECT_NE(cwapp::readScript("/dev/zero").error.find("larger than"), std::string::npos);
    {
        // The inner scope closes the stream, so the text is in the file before readScript opens
        // it.
        std::ofstream out(dir + "/ok.txt");
        out << "0.5 back\n1 quit\n";
    }
    cwapp::ScriptParse p = cwapp::readScript(dir + "/ok.txt");
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.events.size(), 2u);
    fs::remove_all(dir);
}

// A stand-in game: one layer with a sprite, a label and a button that plays a sound, calls the host
// and saves a value.
class AppRunTest : public ::testing::Test {
  protected:
    // Prepares folders, options and hooks but starts nothing. A test may still change options_ or
    // hooks_ before it calls run(), which passes them on.
    void SetUp() override {
        cw::setLogQuiet(true);
        char tmpl[] = "/tmp/cw_app_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ + "/res");
        fs::copy_file(CW_TEST_DATA "/particles/spark.png", dir_ + "/res/Button.png");
        options_.headless = true;
        options_.resources = dir_ + "/res";
        options_.saveDir = dir_ + "/save";
        options_.language = "fr";
        fs::create_directories(options_.saveDir);

        hooks_.libraryLoad = [] { return 0x10004; };
        // Builds the scene when the engine calls the hook, during the run, and keeps the size it
        // was given for a later check.
        hooks_.rendererInit = [this](int w, int h) {
            initSize_ = {float(w), float(h)};
            auto scene = cw::Scene::create();
            auto layer = cw::Layer::create();
            layer->setClassName("TinyScreen");
            scene->addChild(layer);
            auto button = cw::MenuItemImage::create("Button.png", "Button.png", [](cw::MenuItem*) {
                auto& d = *cw::Director::instance();
                // No such sound file exists in the resources, so the play request must be recorded
                // and the failure logged without stopping the rest of the tap's work.
                d.audio().playEffect("Missing Tap.mp3");
                d.host().call("sendScreen", "Cartwhistle_Tiny");
                d.store().setInt("Day_Count", 3);
                d.store().flush();
            });
            button->setPosition(200, 300);
            button->setTag(1004);
            auto menu = cw::Menu::create({button.get()});
            // With the menu at the origin, the button's own position is also its world position,
            // so a tap at 200 300 hits its centre.
            menu->setPosition(0, 0);
            layer->addChild(menu, 60);
            auto label = cw::Label::create("Bonjour", "Arial Rounded MT Bold", 30);
            label->setPosition(512, 700);
            layer->addChild(label);
            cw::Director::instance()->runWithScene(scene);
        };
        hooks_.hostCallback = [this](const std::string& n, const std::string& a) {
            callbacks_.push_back(n + ":" + a);
        };
        hooks_.dumpGlobals = [] { return json{{"whichLevel", 0}}; };
        hooks_.didEnterBackground = [this] { callbacks_.push_back("background"); };
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Parses the script and runs it to the end, returning the exit code. A parse error is reported
    // as a test failure but does not stop the run. It can be called repeatedly in one test, with
    // the same folder and hooks.
    int run(const std::string& script) {
        cwapp::ScriptParse p = cwapp::parseScript(script);
        EXPECT_EQ(p.error, "");
        events_ = p.events;
        return cwapp::runHeadless(options_, events_, hooks_);
    }
    // A missing or incomplete file makes the parser throw, which fails the calling test.
    json readJson(const std::string& path) {
        std::ifstream in(path);
        return json::parse(in);
    }

    std::string dir_;
    cwapp::Options options_;
    cwapp::GameHooks hooks_;
    std::vector<cwapp::ScriptEvent> events_;
    // The host callback and the background hook append to the same list, so their relative order
    // can be checked too.
    std::vector<std::string> callbacks_;
    cw::Size initSize_;
};

// Searches depth first, testing a node before its children, and returns the first match or null.
// The pointer refers into the given tree and is valid only while that tree lives. Every visited
// node without a match must have a "children" entry, because reading a missing key of a const json
// is undefined.
const json* findNode(const json& node, const std::string& type) {
    if (node.value("type", "") == type) return &node;
    for (const auto& c : node["children"])
        if (const json* f = findNode(c, type)) return f;
    return nullptr;
}

TEST_F(AppRunTest, ScriptDrivesTheGameAndDumpsItsState) {
    const std::string dump = dir_ + "/state.json";
    int code = run("0.5 tap 200 300\n"
                   "0.75 host ScaleMyView 10\n"
                   "0.8 background\n"
                   "1 dump " +
                   dump +
                   "\n"
                   "3 quit\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(initSize_, cw::Size(1024, 768));
    // Only calls from the host into the game land here. The button's sendScreen goes the other way
    // and appears under "host_calls" in the dump.
    EXPECT_EQ(callbacks_, (std::vector<std::string>{"ScaleMyView:10", "background"}));
    json j = readJson(dump);
    // Frames last 1/60 s, so the dump at 1 s belongs to frame 60.
    EXPECT_EQ(j["frame"], 60);
    EXPECT_NEAR(j["time"].get<double>(), 1.0, 1e-3);
    // The scene is listed under the class name of its layer, although the root node's own type is
    // "Scene".
    EXPECT_EQ(j["scenes"], json::array({"TinyScreen"}));
    EXPECT_EQ(j["running"], "TinyScreen");
    EXPECT_EQ(j["in_transition"], false);
    const json& tree = j["tree"];
    EXPECT_EQ(tree["type"], "Scene");
    EXPECT_EQ(tree["children"][0]["class"], "TinyScreen");
    const json* item = findNode(tree, "MenuItemImage");
    ASSERT_TRUE(item);
    EXPECT_EQ((*item)["picture"], "Button.png");
    EXPECT_EQ((*item)["tag"], 1004);
    EXPECT_EQ((*item)["enabled"], true);
    EXPECT_EQ((*item)["world"], json::array({200, 300}));
    EXPECT_EQ((*item)["bbox"], json::array({196, 296, 8, 8})); // the 8 x 8 picture around its centre
    const json* label = findNode(tree, "Label");
    ASSERT_TRUE(label);
    EXPECT_EQ((*label)["text"], "Bonjour");
    // The exact text width depends on the font, so only a lower bound is checked.
    EXPECT_GT((*label)["bbox"][2].get<double>(), 40);
    ASSERT_EQ(j["sounds"].size(), 1u);
    EXPECT_EQ(j["sounds"][0]["file"], "Missing Tap.mp3");
    EXPECT_NEAR(j["sounds"][0]["time"].get<double>(), 0.5, 0.05);
    EXPECT_EQ(j["host_calls"][0]["call"], "sendScreen");
    EXPECT_EQ(j["host_calls"][0]["arg"], "Cartwhistle_Tiny");
    EXPECT_EQ(j["saved"]["Day_Count"], 3);
    EXPECT_EQ(j["globals"]["whichLevel"], 0);
    bool missingLogged = false;
    for (const auto& l : j["log"])
        missingLogged |= l.get<std::string>().find("Missing Tap.mp3") != std::string::npos;
    EXPECT_TRUE(missingLogged);
    EXPECT_EQ(j["music"]["playing"], false);
    EXPECT_EQ(j["effects_volume"], 1.0);
    // The saved value is on disk for the next run.
    EXPECT_EQ(cw::KeyValueStore::open(options_.saveDir + "/settings.sqlite")->getInt("Day_Count"), 3);
}

TEST_F(AppRunTest, RunEndsAtQuitSecondsOrOneSecondAfterTheLastEvent) {
    double endTime = -1;
    // Reads the game clock at shutdown, giving the time at which each run stopped.
    hooks_.shutdown = [&] { endTime = cw::Director::instance()->time(); };
    struct Case {
        std::string script;
        std::optional<double> seconds;
        double end;
    };
    // An event at 0.5 s gives 0.5 + 1 = 1.5 s. An explicit length of 1 s cuts off the event at 2
    // s, and quit at 0.3 s wins over the later event. An empty script runs for 1 s, whereas a
    // length of 0 is a real value and ends at once.
    const Case cases[] = {
        {"0.5 back\n", std::nullopt, 1.5},
        {"0.5 back\n2 back\n", 1.0, 1.0},
        {"0.3 quit\n0.5 back\n", std::nullopt, 0.3},
        {"", std::nullopt, 1.0},
        {"", 0.0, 0.0},
        {"", 3.0, 3.0}, // --seconds alone runs that long
    };
    for (const Case& c : cases) {
        // Assigned for every case, so that an empty value also clears the length left by the case
        // before.
        options_.seconds = c.seconds;
        ASSERT_EQ(run(c.script), 0) << c.script;
        // Frames are 1/60 s: the run stops in the first frame at or after the end.
        EXPECT_GE(endTime, c.end - 1e-6) << c.script;
        EXPECT_LT(endTime, c.end + 1.0 / 60.0) << c.script;
    }
}

// A self-playing run that cannot finish its day still ends: after an hour of game time per day asked
// for, with a message and exit code 3.
TEST_F(AppRunTest, SelfPlayingRunThatCannotFinishEndsWithAnError) {
    struct NeverDone : cwapp::AutoplayDriver {
        void frame(cw::Director&) override {}
        bool finished() const override { return false; }
    };
    cwapp::registerAutoplay([](const cwapp::Options&) -> std::unique_ptr<cwapp::AutoplayDriver> {
        return std::make_unique<NeverDone>();
    });
    double endTime = -1;
    hooks_.shutdown = [&] { endTime = cw::Director::instance()->time(); };
    options_.autoplay = true;
    options_.days = 2;
    testing::internal::CaptureStderr();
    const int code = run("");
    const std::string err = testing::internal::GetCapturedStderr();
    // The registration outlives the fixture, so it is removed before later tests can pick up this
    // driver.
    cwapp::registerAutoplay(nullptr);
    EXPECT_EQ(code, 3);
    EXPECT_NE(err.find("did not finish"), std::string::npos) << err;
    // Two days allow 2 x 3600 = 7200 s; the tolerance is two frames.
    EXPECT_NEAR(endTime, 7200, 1.0 / 30);
}

TEST_F(AppRunTest, ScreenshotIsWhatAPlayerSees) {
    const std::string shot = dir_ + "/shot.png";
    ASSERT_EQ(run("0.1 screenshot " + shot + "\n"), 0);
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1024);
    EXPECT_EQ(s->h, 768);
    // Conversion fixes the byte order as red, green, blue, alpha, whatever layout the loaded
    // picture has, so index 0 below is red.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // Rows are stepped by pitch because a surface may pad them beyond 4 bytes per pixel.
    auto px = [&](int x, int y) { return static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4; };
    // The white button at design (200, 300) is at pixel (200, 768 - 300).
    EXPECT_GT(px(200, 468)[0], 240);
    EXPECT_LT(px(20, 20)[0], 16); // background stays black
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
}

} // namespace
