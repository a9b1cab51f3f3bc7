#pragma once
// A picture loaded once and shared by every sprite that shows it. The pixels are kept in memory; the
// renderer creates its device texture lazily on first draw, so headless runs that never draw pay only
// for decoding. Emptying the texture cache never invalidates a Texture still held by a sprite.

#include "cw/base/Ref.h"
#include "cw/base/Types.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace cw {

class Texture : public Ref {
  public:
    // Decodes a PNG or JPEG file (absolute path). Null and one log line naming the file on failure.
    static RefPtr<Texture> loadFile(const std::string& path, const std::string& name);
    // Decodes image bytes in memory (PNG, JPEG, TIFF...). Null on failure.
    static RefPtr<Texture> loadMemory(const void* data, size_t size, const std::string& name);
    // A blank RGBA texture of the given size (tests, render targets).
    static RefPtr<Texture> createBlank(int width, int height, Color4B fill = {255, 255, 255, 255});
    // Takes ownership of an RGBA32 surface.
    static RefPtr<Texture> fromSurface(SDL_Surface* surface, const std::string& name);
    ~Texture() override;

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return Size(float(width_), float(height_)); }
    const std::string& name() const { return name_; }
    SDL_Surface* surface() const { return surface_; }

    // Device-texture slot owned by the renderer backend (opaque to everyone else).
    void* deviceHandle = nullptr;
    void* deviceOwner = nullptr;
    void (*deviceRelease)(void* owner, void* handle) = nullptr;

  private:
    Texture() = default;
    std::string name_;
    int width_ = 0, height_ = 0;
    SDL_Surface* surface_ = nullptr;
};

// Picture name -> texture, resolved through the resource folder.
class TextureCache {
  public:
    // Null (and one log line the first time a name is asked) when missing or undecodable.
    RefPtr<Texture> get(const std::string& pictureName);
    // Drops the cache's references; sprites keep theirs.
    void removeAll();
    // Names asked for that could not be loaded (for the art-pack completeness check).
    const std::vector<std::string>& missing() const { return missing_; }

  private:
    std::vector<std::pair<std::string, RefPtr<Texture>>> entries_;
    std::vector<std::string> missing_;
};

} // namespace cw
