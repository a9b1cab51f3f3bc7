// cartwhistle: the desktop host of the game. Parses the options, then runs the game headless or in a
// window; the game is reached only through its entry points.

#include "GameEntry.h"
#include "MultiLanguage.h"
#include "Options.h"
#include "Run.h"
#include "Script.h"
#include "cw/base/Random.h"

#include <filesystem>
#include <iostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Large blocks (decoded pictures and sounds, a software GL driver's copies of them) are mapped
    // from the system and given back when freed. By default the C library raises this bound after the
    // first large block is freed, and the pictures of every scene left behind then stay resident.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    cwapp::ParseResult parsed = cwapp::parseOptions(args, cwapp::Environment::fromProcess());
    if (!parsed.error.empty()) {
        std::cerr << "cartwhistle: " << parsed.error << "\n";
        return 2;
    }
    const cwapp::Options& o = parsed.options;
    if (o.help) {
        std::cout << cwapp::usageText() << "\nLanguages (--language CODE):";
        for (int id : kLanguageIdsByButton)
            std::cout << " " << LanguageCodeForId(id);
        std::cout << "; any other code plays in English (en).\n";
        return 0;
    }
    // A device language the game does not speak falls back to English, as on a device; say so here.
    if (!IsSupportedLanguageID(LanguageIdForCode(o.language)))
        std::cerr << "cartwhistle: the game does not speak \"" << o.language
                  << "\"; it plays in English (en), or in the language chosen in the game (see --help)\n";
    if (o.version) {
        std::cout << "cartwhistle " << CW_VERSION << "\n";
        return 0;
    }

    std::vector<cwapp::ScriptEvent> events;
    if (!o.script.empty()) {
        cwapp::ScriptParse script = cwapp::readScript(o.script);
        if (!script.error.empty()) {
            std::cerr << "cartwhistle: " << o.script << ": " << script.error << "\n";
            return 2;
        }
        events = std::move(script.events);
    }

    std::error_code ec;
    std::filesystem::create_directories(o.saveDir, ec);
    if (!std::filesystem::is_directory(o.saveDir, ec)) {
        std::cerr << "cartwhistle: cannot create the save folder \"" << o.saveDir << "\"\n";
        return 1;
    }
    if (!std::filesystem::is_directory(o.resources, ec))
        std::cerr << "cartwhistle: warning: resource folder \"" << o.resources << "\" not found\n";

    if (o.seed)
        cw::seedRandom(*o.seed);
    else
        cw::seedRandomFromSystem();

    cwapp::GameHooks hooks;
    hooks.libraryLoad = [] { return Game_LibraryLoad(); };
    hooks.rendererInit = [](int w, int h) { Game_RendererInit(w, h); };
    hooks.didEnterBackground = [] { Game_DidEnterBackground(); };
    hooks.willEnterForeground = [] { Game_WillEnterForeground(); };
    hooks.hostCallback = [](const std::string& name, const std::string& arg) {
        Game_HostCallback(name, arg);
    };
    hooks.dumpGlobals = [] { return Game_DumpGlobals(); };
    hooks.shutdown = [] { Game_Shutdown(); };

    return o.headless ? cwapp::runHeadless(o, events, hooks) : cwapp::runWindowed(o, events, hooks);
}
