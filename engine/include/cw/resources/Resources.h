#pragma once
// The resource folder (art, sounds, skeletons, fonts, plists; read only) and the writable save folder.
// Names from the game are resolved only inside the resource folder: an absolute name or one with ".."
// is refused and logged, and so is a file whose real path (symbolic links followed) lies outside.
//
// Spoken lines follow the child's language. A sound name that is a spoken line is opened as
// "voices/<code>/<name>" when that file exists (code: the two-letter language code the game reports),
// else as "<name>" at the top of the folder. The spoken lines are the names listed in
// "voices/spoken.txt" (one file name per line); a folder without that list counts every file of a
// language folder as a spoken line. Effects and music are never looked up by language.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace cw {

class Resources {
  public:
    Resources(std::string resourceDir, std::string saveDir);
    const std::string& resourceDir() const { return resourceDir_; }
    const std::string& saveDir() const { return saveDir_; }
    // Full path of a resource that exists, or nullopt (refused names are logged).
    std::optional<std::string> resolve(const std::string& name) const;
    std::optional<std::vector<uint8_t>> readFile(const std::string& name) const;
    std::optional<std::string> readText(const std::string& name) const;
    // Path inside the save folder for a plain file name (refuses separators and "..").
    std::optional<std::string> writablePath(const std::string& fileName) const;
    // Whether a name is safe to resolve (no absolute path, no "..", no NUL).
    static bool isSafeName(const std::string& name);

    // The language of spoken lines, asked each time a sound is resolved (so a change of language
    // counts from the next line played). Without one, or when it gives "", no language folder is used.
    void setVoiceLanguage(std::function<std::string()> currentCode);
    std::string voiceLanguage() const;
    // Whether `name` is a spoken line of this folder (see above).
    bool isSpokenLine(const std::string& name) const;
    // Name, relative to the folder, of the file to open for the sound `name`: the language's voice
    // folder first for a spoken line, else the name itself; nullopt when neither exists.
    std::optional<std::string> resolveSoundName(const std::string& name) const;

    struct SoundFile {
        std::string name; // relative to the folder, as resolveSoundName gives it
        std::string path; // full path
    };
    // resolveSoundName with the full path, kept for the next time the sound plays: a name that is not a
    // spoken line is looked up in the folder once (the folder does not change while the game runs); a
    // spoken line again each time, since it follows the language (and a browser fetches a language's
    // files later). Null when there is no file. The entry lives as long as this object; a spoken
    // line's is rewritten by its next look-up.
    const SoundFile* findSound(const std::string& name) const;

  private:
    void loadSpokenList() const;
    // resolveSoundName for a known language code ("" for none).
    std::optional<std::string> soundName(const std::string& name, const std::string& code) const;
    // A regular file whose real path (links followed) lies inside the resource folder.
    bool isResourceFile(const std::string& path) const;

    std::string resourceDir_, saveDir_;
    mutable std::string realRoot_; // the resource folder's real path, found on first use
    std::function<std::string()> voiceLanguage_;
    // The spoken-line list, read once on first use: the folder's content does not change while it runs.
    mutable bool spokenLoaded_ = false;
    mutable bool hasSpokenList_ = false;
    mutable std::vector<std::string> spoken_; // sorted
    struct KnownSound {
        SoundFile file;
        bool plain = false; // found as a plain effect (kept), not as a spoken line (looked up each time)
    };
    mutable std::unordered_map<std::string, KnownSound> sounds_;
    mutable std::string voicedPath_; // storage for isSpokenLine's look-up without the list
};

} // namespace cw
