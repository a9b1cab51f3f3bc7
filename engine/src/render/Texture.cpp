// Pictures: sizes from file headers, pixels decoded (SDL2_image) into RGBA32 surfaces when first asked
// for or ahead on the loader thread, and the picture-name cache.

#include "cw/render/Texture.h"

#include "PictureHeader.h"
#include "PictureLoader.h"
#include "cw/base/Log.h"
#include "cw/render/Renderer.h"
#include "cw/resources/Resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace cw {

namespace {

// Both sides must lie between 1 and kMaxSide, so a zero or negative side is refused just like an
// oversized one.
bool sideInRange(int w, int h) {
    return w > 0 && h > 0 && w <= Texture::kMaxSide && h <= Texture::kMaxSide;
}

// A header's size over the limit: refused before any decoder allocates for it.
bool refuseDeclared(const PictureSize& size, const std::string& name) {
    if (sideInRange(size.width, size.height)) return false;
    logf("Texture: picture \"%s\" declares %dx%d pixels (limit %d per side); refused", name.c_str(),
         size.width, size.height, Texture::kMaxSide);
    return true;
}

} // namespace

// A known header gives a texture holding only path and size, which surface() decodes on first use,
// so the file must still be readable then.
RefPtr<Texture> Texture::loadFile(const std::string& path, const std::string& name) {
    const std::optional<PictureSize> declared = readPictureSizeOfFile(path);
    if (declared) {
        if (refuseDeclared(*declared, name)) return nullptr;
        RefPtr<Texture> t(new Texture());
        t->path_ = path;
        t->width_ = declared->width;
        t->height_ = declared->height;
        t->name_ = name;
        return t;
    }
    // No header we know (or no file): decode now, as the decoder may know the format.
    SDL_Surface* surface = decodePictureFile(path);
    if (!surface) {
        logf("Texture: cannot load picture \"%s\" (%s): %s", name.c_str(), path.c_str(), SDL_GetError());
        return nullptr;
    }
    // This texture gets no path_, so releasePixels() leaves its pixels alone: they could not be
    // decoded again.
    return fromSurface(surface, name);
}

RefPtr<Texture> Texture::loadMemory(const void* data, size_t size, const std::string& name) {
    // SDL_RWFromConstMem takes an int length, so a larger size is refused before the cast below
    // could change it.
    if (!data || size == 0 || size > size_t(INT32_MAX)) return nullptr;
    if (auto declared = readPictureSize(static_cast<const uint8_t*>(data), size)) {
        if (refuseDeclared(*declared, name)) return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return nullptr;
    // The 1 makes IMG_Load_RW close rw whether or not decoding succeeds, so it must not be closed
    // again here.
    SDL_Surface* surface = toRgba32Picture(IMG_Load_RW(rw, 1));
    if (!surface) return nullptr;
    return fromSurface(surface, name);
}

RefPtr<Texture> Texture::createBlank(int width, int height, Color4B fill) {
    if (!sideInRange(width, height)) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // SDL_FillRect stores the mapped value without blending, so a fill with alpha 0 gives clear
    // pixels.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, fill.r, fill.g, fill.b, fill.a));
    return fromSurface(surface, "");
}

// Takes over the surface: one already in RGBA32 is kept without a copy and freed by the texture,
// so the caller must not free or reuse it.
RefPtr<Texture> Texture::fromSurface(SDL_Surface* surface, const std::string& name) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        surface = toRgba32Picture(surface);
        if (!surface) return nullptr;
    }
    RefPtr<Texture> t(new Texture());
    t->surface_ = surface;
    t->width_ = surface->w;
    t->height_ = surface->h;
    t->name_ = name;
    return t;
}

// The texture keeps ownership of the returned surface. A failure sets decodeFailed_, so later
// calls return null at once instead of decoding and logging again on every draw.
SDL_Surface* Texture::surface() const {
    if (surface_ || path_.empty() || decodeFailed_) return surface_;
    SDL_Surface* decoded = nullptr;
    std::string error;
    if (decodeAhead_) {
        decoded = decodeAhead_->take(error); // waits only if the loader is decoding it right now
        // uploadDecoded() reads an empty decodeAhead_ as "already taken" and drops the texture
        // from its queue.
        decodeAhead_.reset();
    } else {
        decoded = decodePictureFile(path_);
        // SDL keeps its error text per thread, so it can be read here only for a decode made on
        // this thread; take() hands over the loader's text itself.
        if (!decoded) error = SDL_GetError();
    }
    if (!decoded) {
        logf("Texture: cannot decode picture \"%s\" (%s): %s", name_.c_str(), path_.c_str(), error.c_str());
        decodeFailed_ = true;
        return nullptr;
    }
    // Callers may have used the header's size since loadFile(), so it cannot change now: a header
    // of 64x64 with a decode of 128x64 is rejected.
    if (decoded->w != width_ || decoded->h != height_) {
        logf("Texture: picture \"%s\" decodes to %dx%d but its header says %dx%d; not drawn", name_.c_str(),
             decoded->w, decoded->h, width_, height_);
        SDL_FreeSurface(decoded);
        decodeFailed_ = true;
        return nullptr;
    }
    surface_ = decoded;
    return surface_;
}

// Also false once surface() has taken the decode, although the pixels are then present.
bool Texture::hasPixelsDecodedAhead() const {
    return decodeAhead_ && decodeAhead_->ready();
}

// Frees only what surface() can decode again from path_; the size stays known meanwhile.
void Texture::releasePixels() {
    if (path_.empty() || !surface_) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

Texture::~Texture() {
    // The device copy goes back through the callback, so deviceOwner must still be usable here
    // unless the handle was cleared first.
    if (deviceRelease && deviceHandle) deviceRelease(deviceOwner, deviceHandle);
    if (surface_) SDL_FreeSurface(surface_);
}

TextureCache::TextureCache(const Resources* resources) : resources_(resources) {}

TextureCache::~TextureCache() {
    loader_.reset(); // joins the worker; decodes it left are done by whoever still needs them
}

void TextureCache::setRenderer(Renderer* renderer) {
    renderer_ = renderer;
}

bool TextureCache::decodesAhead() const {
    return renderer_ && !renderer_->isNull() && PictureLoader::available();
}

// Failures are remembered as well as hits: a name in missing_ returns null without another disk
// lookup or log line.
RefPtr<Texture> TextureCache::get(const std::string& pictureName) {
    if (pictureName.empty()) return nullptr;
    if (auto it = entries_.find(pictureName); it != entries_.end()) {
        // clock_ counts requests, not time; releaseUnused() sorts by it.
        it->second.lastUse = ++clock_;
        // Its device copy was dropped while it went undrawn: decode it ahead again for its next draw.
        if (Texture* t = it->second.texture.get();
            t->deviceDropped && !t->deviceHandle && !t->surface_ && !t->decodeAhead_)
            decodeAhead(t);
        return it->second.texture;
    }
    if (std::find(missing_.begin(), missing_.end(), pictureName) != missing_.end()) return nullptr;

    RefPtr<Texture> texture;
    std::optional<std::string> path;
    if (resources_) path = resources_->resolve(pictureName);
    if (!path) {
        logf("Texture: picture \"%s\" not found", pictureName.c_str());
    } else {
        texture = Texture::loadFile(*path, pictureName); // logs its own failure line
    }
    if (!texture) {
        missing_.push_back(pictureName);
        return nullptr;
    }
    // The entry is stored first because uploads_ holds bare pointers, which the cache's own
    // reference keeps valid.
    entries_[pictureName] = Entry{texture, ++clock_};
    if (!texture->surface_) decodeAhead(texture.get());
    return texture;
}

// The decode is shared with the loader, so a texture can go away while its picture is still being
// decoded. Callers make sure none is pending, which keeps a texture from being queued twice.
void TextureCache::decodeAhead(Texture* texture) {
    if (!decodesAhead() || texture->path_.empty() || texture->decodeFailed_) return;
    if (!loader_) loader_ = std::make_unique<PictureLoader>(kDecodePixelsPerFrame);
    texture->decodeAhead_ =
        std::make_shared<PictureDecode>(texture->path_, texture->width_, texture->height_);
    loader_->queue(texture->decodeAhead_);
    uploads_.push_back(texture);
}

void TextureCache::uploadDecoded(std::chrono::microseconds budget) {
    if (loader_) loader_->nextFrame();
    if (uploads_.empty()) return;
    const auto start = std::chrono::steady_clock::now();
    // next counts the textures passed over; an erase moves the following one into its place, so
    // next stays. With A drawn, B still decoding and C ready, A is erased, B is skipped (next
    // becomes 1), and C is uploaded and erased, leaving B for a later call.
    size_t next = 0;
    while (next < uploads_.size()) {
        Texture* t = uploads_[next];
        if (!t->decodeAhead_) { // drawn (or read) already: its decode was taken then
            uploads_.erase(uploads_.begin() + std::ptrdiff_t(next));
            continue;
        }
        if (!t->hasPixelsDecodedAhead()) { // not finished, or failed: its first use decides
            ++next;
            continue;
        }
        // Time is checked before an upload, so the last one may overrun: with a budget of 2000 and
        // uploads taking 1500 each, two are made. A budget of zero makes none.
        if (std::chrono::steady_clock::now() - start >= budget) break;
        if (!renderer_ || !renderer_->upload(t)) break; // no device copies here: the first draw decides
        uploads_.erase(uploads_.begin() + std::ptrdiff_t(next));
    }
}

// Must run before the cache gives up a texture, or uploads_ would keep a dangling pointer.
void TextureCache::forgetUpload(const Texture* texture) {
    uploads_.erase(std::remove(uploads_.begin(), uploads_.end(), texture), uploads_.end());
}

void TextureCache::removeAll() {
    // Cleared before entries_, whose references keep these pointers valid.
    uploads_.clear();
    entries_.clear();
}

void TextureCache::releaseUnused(size_t keepBytes) {
    // Unused ones, most recently asked for first; those past the budget go.
    std::vector<std::pair<uint64_t, const std::string*>> unused;
    // A count of 1 means that only the cache holds the texture; those in use elsewhere are neither
    // dropped nor counted against keepBytes.
    for (const auto& [name, entry] : entries_)
        if (entry.texture->refCount() == 1) unused.emplace_back(entry.lastUse, &name);
    std::sort(unused.begin(), unused.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    size_t kept = 0;
    std::vector<std::string> drop;
    for (const auto& [lastUse, name] : unused) {
        const size_t bytes = entries_[*name].texture->pixelBytes();
        // One that doesn't fit does not end the search: with room for 10 and sizes 6, 5 and 4,
        // newest first, the 6 and the 4 stay and the 5 goes.
        if (kept + bytes <= keepBytes) {
            kept += bytes;
            continue;
        }
        // The name is copied because the pointer leads to the map's own key, which the erase below
        // destroys.
        drop.push_back(*name);
    }
    for (const auto& name : drop) {
        forgetUpload(entries_[name].texture.get());
        entries_.erase(name);
    }
}

} // namespace cw
