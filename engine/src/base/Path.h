#pragma once
// Small helpers for resource paths ("folder/name.ext"), shared by the loaders that name things after
// their file or look for a companion file beside it. Only '/' separates folders.

#include <string>

namespace cw {

// The folder part with its trailing '/', or "" for a bare file name.
inline std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file name without folder and without its last extension: "a/b/panda.json" gives "panda".
inline std::string fileStem(const std::string& path) {
    std::string name = path;
    if (size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name;
}

} // namespace cw
