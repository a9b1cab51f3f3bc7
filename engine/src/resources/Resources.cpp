// Name resolution inside the resource folder and the save folder.

#include "cw/resources/Resources.h"

#include "LanguageFiles.h"
#include "cw/base/Log.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <sys/stat.h>

namespace cw {

namespace {

// Files larger than this are not read into memory: no resource of the game comes near it.
constexpr long long kMaxFileBytes = 256LL * 1024 * 1024;

constexpr const char* kVoiceFolder = "voices";
// Relative to the resource folder, with one sound name per line.
constexpr const char* kSpokenList = "voices/spoken.txt";

// stat follows symbolic links, so a link to a regular file passes here; isResourceFile() checks
// where it leads.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A language code names a folder: letters, digits and '-' only, so it cannot leave "voices/".
bool isLanguageCode(const std::string& code) {
    // An empty code is what voiceLanguage() gives when no callback is set; refusing it leads
    // lookups to the top-level files.
    if (code.empty() || code.size() > 16) return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// Paths are joined with "/" later: "res//" becomes "res", an empty name becomes ".", and a lone
// "/" is kept.
std::string trimSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir.empty() ? std::string(".") : dir;
}

} // namespace

Resources::Resources(std::string resourceDir, std::string saveDir)
    : resourceDir_(trimSlash(std::move(resourceDir))), saveDir_(trimSlash(std::move(saveDir))) {}

// Looks at the text only and never at the disk, so a name that passes may not exist.
bool Resources::isSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    // C file calls stop at a NUL, so they would open a shorter name than the one checked.
    if (name.find('\0') != std::string::npos) return false;
    // ".." as a path component (either separator) would leave the folder.
    size_t start = 0;
    // Tests one component per turn: "a/../b" is refused at its second, while "a..b" and "..."
    // pass. The last component sets start to size + 1, which ends the loop.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// Only a refused name is logged here; a missing file returns nullopt quietly, and the caller
// decides whether that matters.
std::optional<std::string> Resources::resolve(const std::string& name) const {
    if (!isSafeName(name)) {
        logf("Resources: refused name \"%s\" (absolute or outside the resource folder)", name.c_str());
        return std::nullopt;
    }
    std::string path = resourceDir_ + "/" + name;
    if (!isResourceFile(path)) return std::nullopt;
    return path;
}

bool Resources::isResourceFile(const std::string& path) const {
    if (!isRegularFile(path)) return false;
    // Names are checked as text above; a symbolic link (the file's, or a folder's on the way) could
    // still lead out of the folder, so the real path must lie inside the folder's real path.
    if (realRoot_.empty()) {
        char* root = realpath(resourceDir_.c_str(), nullptr);
        // Kept once found; after a failure it stays empty, so the next call tries again.
        realRoot_ = root ? root : "";
        std::free(root);
        if (realRoot_.empty()) return false;
    }
    // Into a buffer of its own: this runs for sounds played in the middle of a scene.
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) return false;
    const std::string_view target(real);
    // The '/' after the prefix matters: with root "/g/res", the path "/g/res2/a.ogg" also begins
    // with the root but has '2' at index 6 and is refused. A root of "/" already ends in the
    // slash, hence its own case.
    const bool inside = realRoot_ == "/" || (target.size() > realRoot_.size() &&
                                             target.compare(0, realRoot_.size(), realRoot_) == 0 &&
                                             target[realRoot_.size()] == '/');
    if (!inside) logf("Resources: refused \"%s\": it leads outside the resource folder", path.c_str());
    return inside;
}

// Takes a function rather than a code, so a change of language shows at the next lookup.
void Resources::setVoiceLanguage(std::function<std::string()> currentCode) {
    voiceLanguage_ = std::move(currentCode);
}

std::string Resources::voiceLanguage() const {
    return voiceLanguage_ ? voiceLanguage_() : std::string();
}

void Resources::loadSpokenList() const {
    if (spokenLoaded_) return;
    // Set before reading, so a missing list is looked for only once.
    spokenLoaded_ = true;
    auto text = readText(kSpokenList);
    if (!text) return;
    // Tells an empty list from a missing one: an empty list means no line is spoken, a missing one
    // makes isSpokenLine() look for voice files.
    hasSpokenList_ = true;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline leaves the '\r' of a CRLF line ending, and with it no name would match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) spoken_.push_back(line);
    }
    // binary_search in isSpokenLine() needs this order.
    std::sort(spoken_.begin(), spoken_.end());
}

// With a list the answer is the same for every language and doesn't promise a voice file;
// soundName() checks for that itself.
bool Resources::isSpokenLine(const std::string& name) const {
    loadSpokenList();
    if (hasSpokenList_) return std::binary_search(spoken_.begin(), spoken_.end(), name);
    const std::string code = voiceLanguage();
    if (!isLanguageCode(code) || !isSafeName(name)) return false;
    // Built in kept storage: without the list this is asked for every sound played.
    voicedPath_.assign(resourceDir_)
        .append("/")
        .append(kVoiceFolder)
        .append("/")
        .append(code)
        .append("/")
        .append(name);
    return isResourceFile(voicedPath_);
}

// Asks for the language's files before looking, and returns a name relative to the resource
// folder, not a path.
std::optional<std::string> Resources::resolveSoundName(const std::string& name) const {
    const std::string code = voiceLanguage();
    if (isLanguageCode(code)) wantLanguageFiles(code);
    return soundName(name, code);
}

// For "hi.ogg" and code "de" a spoken line is tried as "voices/de/hi.ogg" and then as "hi.ogg", so
// a line without a voice file still finds the top-level sound.
std::optional<std::string> Resources::soundName(const std::string& name, const std::string& code) const {
    if (!isSafeName(name)) {
        logf("Resources: refused name \"%s\" (absolute or outside the resource folder)", name.c_str());
        return std::nullopt;
    }
    if (isLanguageCode(code) && isSpokenLine(name)) {
        std::string voiced = std::string(kVoiceFolder) + "/" + code + "/" + name;
        if (isResourceFile(resourceDir_ + "/" + voiced)) return voiced;
    }
    if (isResourceFile(resourceDir_ + "/" + name)) return name;
    return std::nullopt;
}

// The result points into sounds_, and a later call for the same name may rewrite it, so copy what
// must be kept.
const Resources::SoundFile* Resources::findSound(const std::string& name) const {
    const std::string code = voiceLanguage();
    if (isLanguageCode(code)) wantLanguageFiles(code);
    const bool spoken = isLanguageCode(code) && isSpokenLine(name);
    auto it = sounds_.find(name);
    // Only plain sounds are answered from memory, with no disk access. Spoken ones are resolved
    // each time, since the language may change or a voice file arrive.
    if (!spoken && it != sounds_.end() && it->second.plain) return &it->second.file;
    std::optional<std::string> found = soundName(name, code);
    // Failures are not stored, so a missing sound is looked up again next time.
    if (!found) return nullptr;
    if (it == sounds_.end()) it = sounds_.emplace(name, KnownSound{}).first;
    KnownSound& known = it->second;
    known.file.name.assign(*found);
    known.file.path.assign(resourceDir_).append("/").append(*found);
    // Follows spoken, not the file found: a spoken line that fell back to the top-level file must
    // be looked up again.
    known.plain = !spoken;
    return &known.file;
}

// An empty file gives an empty vector; nullopt means refused, missing, too large or failed.
std::optional<std::vector<uint8_t>> Resources::readFile(const std::string& name) const {
    auto path = resolve(name);
    if (!path) return std::nullopt;
    FILE* f = std::fopen(path->c_str(), "rb");
    if (!f) {
        logf("Resources: cannot read \"%s\"", name.c_str());
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    struct stat st {};
    // Asks the open handle, so the size belongs to the file being read, and refuses a large one
    // before reading.
    if (fstat(fileno(f), &st) == 0 && st.st_size > kMaxFileBytes) {
        logf("Resources: \"%s\" is too large (%lld bytes)", name.c_str(), (long long)st.st_size);
        std::fclose(f);
        return std::nullopt;
    }
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        bytes.insert(bytes.end(), buf, buf + n);
        // Checked again while reading, as fstat may fail or the file may grow.
        if ((long long)bytes.size() > kMaxFileBytes) {
            std::fclose(f);
            return std::nullopt;
        }
    }
    // fread returns 0 at the end and on an error alike; ferror tells them apart and must come
    // before fclose.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        logf("Resources: error while reading \"%s\"", name.c_str());
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> Resources::readText(const std::string& name) const {
    auto bytes = readFile(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Save files lie directly in the save folder, so any separator is refused, as is ".", which names
// the folder itself. The file need not exist yet.
std::optional<std::string> Resources::writablePath(const std::string& fileName) const {
    if (!isSafeName(fileName) || fileName.find_first_of("/\\") != std::string::npos || fileName == ".") {
        logf("Resources: refused save file name \"%s\"", fileName.c_str());
        return std::nullopt;
    }
    return saveDir_ + "/" + fileName;
}

} // namespace cw
