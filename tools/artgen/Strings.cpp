/*
 * Produces two kinds of output from manifest entries: a property list of day names built in
 * memory, and a font copied from the machine it runs on. Both writers put their result at
 * outDir/NAME and report failure by returning false with a reason in `error`.
 */
#include "Strings.h"

#include "Canvas.h"
#include "Languages.h"

#include <filesystem>

namespace artgen {

std::string multiLanguagePlist() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n";
    for (size_t d = 0; d < kDayKeys.size(); ++d) {
        xml += "\t<key>" + std::string(kDayKeys[d]) + "</key>\n\t<array>\n";
        for (int id = 0; id < kLanguageSlots; ++id) {
            // The position in the array is the language id, so an id without a language still
            // needs its string; leaving it out would shift every later one.
            const Language* lang = languageById(id);
            xml += "\t\t<string>" + std::string(lang ? lang->days[d] : kDayKeys[d]) + "</string>\n";
        }
        xml += "\t</array>\n";
    }
    xml += "</dict>\n</plist>\n";
    return xml;
}

bool writeStrings(const Entry& e, const std::string& outDir, std::string& error) {
    if (e.get("table", "days") != "days") {
        error = "unknown table '" + e.get("table") + "'";
        return false;
    }
    if (!writeText(outDir + "/" + e.name, multiLanguagePlist())) {
        error = "cannot write " + e.name;
        return false;
    }
    return true;
}

bool writeFont(const Entry& e, const std::string& outDir, std::string& error) {
    namespace fs = std::filesystem;
    for (const auto& from : splitList(e.get("from"))) {
        if (!fs::exists(from)) continue;
        std::error_code ec;
        fs::create_directories(outDir, ec);
        fs::copy_file(from, outDir + "/" + e.name, fs::copy_options::overwrite_existing, ec);
        // copy_file resets `ec`, so a folder that could not be created shows up here as a failed
        // copy. The first existing candidate decides: later ones are not tried after this.
        if (ec) {
            error = "cannot copy " + from + ": " + ec.message();
            return false;
        }
        return true;
    }
    error = "none of the font files exists: " + e.get("from") + " (install fonts-dejavu-core)";
    return false;
}

} // namespace artgen
