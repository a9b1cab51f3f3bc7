#pragma once
// A picture loaded once and shared by every sprite that shows it. A picture from a file knows its size
// from the file header; its pixels are decoded only when something draws or reads them, and freed
// again once the renderer holds its device copy (decoded anew if asked for later). Headless runs that
// never draw decode nothing. Emptying the texture cache never invalidates a Texture still held by a
// sprite.
//
// When the renderer draws, the cache decodes a picture ahead on its loader thread as soon as it is
// asked for (a scene is built before its transition shows it) and makes the device copies of finished
// decodes a few at a time between frames. A picture drawn before its decode is done waits for that one
// decode, so every frame shows the same pixels as if they had been decoded when drawn.

#include "cw/base/Ref.h"
#include "cw/base/Types.h"

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

namespace cw {

class PictureDecode;
class PictureLoader;
class Renderer;
class Resources;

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
    // Whether pixels decoded ahead are finished with the declared size and not yet taken by surface().
    bool hasPixelsDecodedAhead() const;
    // Bytes the pixels take once decoded.
    size_t pixelBytes() const { return size_t(width_) * size_t(height_) * 4; }
    // Whether the pixels can be decoded again from the file (so the device copy may be dropped).
    bool decodesAgain() const { return !path_.empty() && !decodeFailed_; }
    bool hasDeviceCopy() const { return deviceHandle != nullptr; }

    // Pictures larger than this on either side are refused.
    static constexpr int kMaxSide = 16384;

    // Device-texture slot owned by the renderer backend (opaque to everyone else).
    void* deviceHandle = nullptr;
    void* deviceOwner = nullptr;
    void (*deviceRelease)(void* owner, void* handle) = nullptr;
    // The owning renderer's frame number when the device copy was last drawn (or made).
    uint64_t deviceLastFrame = 0;
    // Set when the renderer dropped the device copy for being idle (cleared when a new one is made).
    bool deviceDropped = false;

  private:
    friend class TextureCache;
    Texture() = default;
    std::string name_;
    std::string path_; // file the pixels are decoded from; empty: the pixels are the only copy
    int width_ = 0, height_ = 0;
    mutable SDL_Surface* surface_ = nullptr;
    mutable bool decodeFailed_ = false;
    // The decode started ahead by the cache's loader; taken (and dropped) by the first surface().
    mutable std::shared_ptr<PictureDecode> decodeAhead_;
};

// Picture name -> texture, resolved through the resource folder. Owned by the director, which hands it
// the resource folder and tells it which renderer draws; used on the director's thread only.
class TextureCache {
  public:
    // Without resources no name resolves (every picture is missing).
    explicit TextureCache(const Resources* resources = nullptr);
    // Stops the loader thread (after the decode it is on) before the cache goes.
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Null (and one log line the first time a name is asked) when missing or undecodable. While the
    // renderer draws, a picture's decode starts on the loader thread as it is asked for the first time.
    RefPtr<Texture> get(const std::string& pictureName);
    // The renderer that draws (null or a null renderer: nothing is decoded ahead).
    void setRenderer(Renderer* renderer);
    // Once per frame drawn, before it: lets the loader decode the next frame's share of pictures and
    // makes device copies of pictures decoded ahead, first asked first, until `budget` has gone (at
    // least one when any is ready).
    void uploadDecoded(std::chrono::microseconds budget = kUploadBudget);
    // Pictures asked for whose decode ahead has not been made a device copy yet.
    size_t pendingUploads() const { return uploads_.size(); }
    // Drops the cache's references; sprites keep theirs.
    void removeAll();
    // Drops pictures nothing else holds any more (a scene went away), except the most recently asked
    // for of them up to `keepBytes` of pixels, which a scene coming back soon can use again.
    void releaseUnused(size_t keepBytes = kRecentBytes);
    // Names asked for that could not be loaded (for the art-pack completeness check).
    const std::vector<std::string>& missing() const { return missing_; }
    size_t size() const { return entries_.size(); }

    static constexpr size_t kRecentBytes = 8u << 20;
    static constexpr std::chrono::microseconds kUploadBudget{1000};
    // Pixels' worth of pictures the loader thread starts decoding per frame drawn (a scene of about
    // 11 million pixels decoded in the first 22 frames of its transition; the incoming scene shows
    // from frame 30 of a one-second fade).
    static constexpr size_t kDecodePixelsPerFrame = 512 * 1024;

  private:
    bool decodesAhead() const;
    // Starts decoding the picture on the loader thread; its device copy is made by uploadDecoded.
    void decodeAhead(Texture* texture);
    void forgetUpload(const Texture* texture);

    struct Entry {
        RefPtr<Texture> texture;
        uint64_t lastUse = 0;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::vector<std::string> missing_;
    uint64_t clock_ = 0;
    const Resources* resources_ = nullptr;
    Renderer* renderer_ = nullptr;
    // Textures (held by entries_) whose decode ahead awaits its device copy, first asked first.
    std::vector<Texture*> uploads_;
    // Declared last: destroyed first, so the worker stops before anything it could touch goes.
    std::unique_ptr<PictureLoader> loader_;
};

} // namespace cw
