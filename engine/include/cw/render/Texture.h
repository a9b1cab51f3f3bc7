#pragma once
// A picture loaded once and shared by every sprite that shows it. A picture from a file knows its size
// from the file header; its pixels are decoded only when something draws or reads them, and freed
// again once the renderer holds its device copy (decoded anew if asked for later). Headless runs that
// never draw decode nothing. Emptying the texture cache never invalidates a Texture still held by a
// sprite.

#include "cw/base/Ref.h"
#include "cw/base/Types.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

namespace cw {

class Texture : public Ref {
  public:
    // A PNG or JPEG file (absolute path), its size from the header; other formats are decoded at once.
    // Null and one log line naming the file when it cannot be read, or declares a size over the limit.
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
    // The RGBA32 pixels, decoded now if need be; null (and one log line) when they cannot be.
    SDL_Surface* surface() const;
    bool hasDecodedPixels() const { return surface_ != nullptr; }
    // Frees the pixels if they can be decoded again from the file (after the device copy is made).
    void releasePixels();
    // Bytes the pixels take once decoded.
    size_t pixelBytes() const { return size_t(width_) * size_t(height_) * 4; }

    // Pictures larger than this on either side are refused.
    static constexpr int kMaxSide = 16384;

    // Device-texture slot owned by the renderer backend (opaque to everyone else).
    void* deviceHandle = nullptr;
    void* deviceOwner = nullptr;
    void (*deviceRelease)(void* owner, void* handle) = nullptr;

  private:
    Texture() = default;
    std::string name_;
    std::string path_; // file the pixels are decoded from; empty: the pixels are the only copy
    int width_ = 0, height_ = 0;
    mutable SDL_Surface* surface_ = nullptr;
    mutable bool decodeFailed_ = false;
};

// Picture name -> texture, resolved through the resource folder.
class TextureCache {
  public:
    // Null (and one log line the first time a name is asked) when missing or undecodable.
    RefPtr<Texture> get(const std::string& pictureName);
    // Drops the cache's references; sprites keep theirs.
    void removeAll();
    // Drops pictures nothing else holds any more (a scene went away), except the most recently asked
    // for of them up to `keepBytes` of pixels, which a scene coming back soon can use again.
    void releaseUnused(size_t keepBytes = kRecentBytes);
    // Names asked for that could not be loaded (for the art-pack completeness check).
    const std::vector<std::string>& missing() const { return missing_; }
    size_t size() const { return entries_.size(); }

    static constexpr size_t kRecentBytes = 8u << 20;

  private:
    struct Entry {
        RefPtr<Texture> texture;
        uint64_t lastUse = 0;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::vector<std::string> missing_;
    uint64_t clock_ = 0;
};

} // namespace cw
