#pragma once
// Command-line options of the cartwhistle executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cwapp {

struct Options {
    bool help = false;
    bool version = false;
    std::string resources; // resource folder
    std::string saveDir;   // save folder (created)
    std::string language;  // two-letter code
    int windowWidth = 1024, windowHeight = 768;
    bool fullscreen = false;
    std::optional<uint64_t> seed;
    bool headless = false;
    std::string script;            // script file, empty for none
    std::optional<double> seconds; // run length limit in game seconds
    bool autoplay = false;         // reserved for the automatic player
    std::optional<int> days;       // reserved for the automatic player
};

struct ParseResult {
    Options options;
    std::string error; // empty on success
};

// Environment seen by the defaults (passed in so tests need not touch the process environment).
struct Environment {
    std::string xdgDataHome, home, lcAll, lcMessages, lang;
    static Environment fromProcess();
};

ParseResult parseOptions(const std::vector<std::string>& args, const Environment& env);
std::string usageText();
// "de_DE.UTF-8" -> "de"; "C", "POSIX" or nothing usable -> "".
std::string languageFromLocale(const std::string& locale);

} // namespace cwapp
