#pragma once
// The resource folder (art, sounds, skeletons, fonts, plists; read only) and the writable save folder.
// Names from the game are resolved only inside the resource folder: an absolute name or one with ".."
// is refused and logged.

#include <cstdint>
#include <optional>
#include <string>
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

  private:
    std::string resourceDir_, saveDir_;
};

} // namespace cw
