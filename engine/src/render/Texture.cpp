// Texture decoding (SDL2_image) into RGBA32 surfaces, and the picture-name cache.

#include "cw/render/Texture.h"

#include "cw/base/Log.h"
#include "cw/director/Director.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace cw {

namespace {

// Pictures larger than this on either side are refused: they would only come from a corrupt or
// hostile file, and the device texture could not be made anyway.
constexpr int kMaxSide = 16384;

SDL_Surface* toRgba32(SDL_Surface* decoded) {
    if (!decoded) return nullptr;
    const int w = decoded->w, h = decoded->h;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        SDL_FreeSurface(decoded);
        SDL_SetError("picture size %dx%d out of range", w, h);
        return nullptr;
    }
    if (decoded->format->format == SDL_PIXELFORMAT_RGBA32) return decoded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    return converted;
}

} // namespace

RefPtr<Texture> Texture::loadFile(const std::string& path, const std::string& name) {
    SDL_Surface* surface = toRgba32(IMG_Load(path.c_str()));
    if (!surface) {
        logf("Texture: cannot load picture \"%s\" (%s): %s", name.c_str(), path.c_str(), SDL_GetError());
        return nullptr;
    }
    return fromSurface(surface, name);
}

RefPtr<Texture> Texture::loadMemory(const void* data, size_t size, const std::string& name) {
    if (!data || size == 0 || size > size_t(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return nullptr;
    SDL_Surface* surface = toRgba32(IMG_Load_RW(rw, 1));
    if (!surface) return nullptr;
    return fromSurface(surface, name);
}

RefPtr<Texture> Texture::createBlank(int width, int height, Color4B fill) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, fill.r, fill.g, fill.b, fill.a));
    return fromSurface(surface, "");
}

RefPtr<Texture> Texture::fromSurface(SDL_Surface* surface, const std::string& name) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        surface = toRgba32(surface);
        if (!surface) return nullptr;
    }
    RefPtr<Texture> t(new Texture());
    t->surface_ = surface;
    t->width_ = surface->w;
    t->height_ = surface->h;
    t->name_ = name;
    return t;
}

Texture::~Texture() {
    if (deviceRelease && deviceHandle) deviceRelease(deviceOwner, deviceHandle);
    if (surface_) SDL_FreeSurface(surface_);
}

RefPtr<Texture> TextureCache::get(const std::string& pictureName) {
    if (pictureName.empty()) return nullptr;
    for (auto& [name, texture] : entries_)
        if (name == pictureName) return texture;
    if (std::find(missing_.begin(), missing_.end(), pictureName) != missing_.end()) return nullptr;

    RefPtr<Texture> texture;
    std::optional<std::string> path;
    if (Director::exists()) path = Director::instance()->resources().resolve(pictureName);
    if (!path) {
        logf("Texture: picture \"%s\" not found", pictureName.c_str());
    } else {
        texture = Texture::loadFile(*path, pictureName); // logs its own failure line
    }
    if (!texture) {
        missing_.push_back(pictureName);
        return nullptr;
    }
    entries_.emplace_back(pictureName, texture);
    return texture;
}

void TextureCache::removeAll() {
    entries_.clear();
}

} // namespace cw
