// Picture decoding on the calling thread or ahead of time on the loader's worker thread.

#include "PictureLoader.h"

#include "cw/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <limits>

namespace cw {

SDL_Surface* toRgba32Picture(SDL_Surface* decoded) {
    if (!decoded) return nullptr;
    const int w = decoded->w, h = decoded->h;
    if (w <= 0 || h <= 0 || w > Texture::kMaxSide || h > Texture::kMaxSide) {
        SDL_FreeSurface(decoded);
        SDL_SetError("picture size %dx%d out of range", w, h);
        return nullptr;
    }
    if (decoded->format->format == SDL_PIXELFORMAT_RGBA32) return decoded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    return converted;
}

SDL_Surface* decodePictureFile(const std::string& path) {
    return toRgba32Picture(IMG_Load(path.c_str()));
}

// --- one decode ---

PictureDecode::PictureDecode(std::string path, int width, int height)
    : path_(std::move(path)), width_(width), height_(height) {}

PictureDecode::~PictureDecode() {
    if (surface_) SDL_FreeSurface(surface_);
}

void PictureDecode::decode(std::unique_lock<std::mutex>& lock) {
    state_ = State::Running;
    lock.unlock();
    SDL_Surface* surface = decodePictureFile(path_);
    // SDL keeps its error text per thread: read it on the thread that failed.
    std::string error = surface ? std::string() : std::string(SDL_GetError());
    lock.lock();
    surface_ = surface;
    error_ = std::move(error);
    state_ = State::Done;
    finished_.notify_all();
}

SDL_Surface* PictureDecode::take(std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (state_ == State::Queued || state_ == State::Running) {
        // A frame waits for this picture now: the worker may decode as much again meanwhile (other
        // pictures the frame probably needs too), beyond its share.
        if (std::shared_ptr<PictureQueue> queue = queue_.lock()) {
            lock.unlock();
            queue->hurry(pixels());
            lock.lock();
        }
    }
    if (state_ == State::Queued) decode(lock);
    // While the worker decodes this one, this thread decodes others the next frames need (no larger,
    // so that it is back about when this one is done) instead of standing idle.
    while (state_ == State::Running) {
        std::shared_ptr<PictureQueue> queue = queue_.lock();
        lock.unlock();
        const bool helped = queue && queue->runOne(pixels());
        queue.reset();
        lock.lock();
        if (!helped) finished_.wait(lock, [this] { return state_ != State::Running; });
    }
    if (state_ == State::Taken) {
        error = "already taken";
        return nullptr;
    }
    state_ = State::Taken;
    error = std::move(error_);
    SDL_Surface* out = surface_;
    surface_ = nullptr;
    return out;
}

bool PictureDecode::ready() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_ == State::Done && surface_ && surface_->w == width_ && surface_->h == height_;
}

void PictureDecode::runIfQueued() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (state_ == State::Queued) decode(lock);
}

// --- the queue ---

void PictureQueue::push(const std::shared_ptr<PictureDecode>& decode) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(decode);
    }
    wake_.notify_one();
}

PictureQueue::PictureQueue(size_t pixelsPerFrame)
    : pixelsPerFrame_(pixelsPerFrame), allowance_(pixelsPerFrame) {}

void PictureQueue::nextFrame() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A frame's share, never more: frames without decodes do not save up for a burst later.
        allowance_ = std::min(allowance_ + std::int64_t(pixelsPerFrame_), std::int64_t(pixelsPerFrame_));
    }
    wake_.notify_one();
}

void PictureQueue::hurry(size_t pixels) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        allowance_ = std::max<std::int64_t>(allowance_, 0) + std::int64_t(pixels);
    }
    wake_.notify_one();
}

std::shared_ptr<PictureDecode> PictureQueue::takeAllowedLocked() {
    while (!waiting_.empty() && allowance_ > 0) {
        std::shared_ptr<PictureDecode> decode = waiting_.front().lock();
        waiting_.pop_front();
        if (!decode) continue;                        // its texture went before it was decoded
        allowance_ -= std::int64_t(decode->pixels()); // a large picture borrows from the next frames
        return decode;
    }
    return nullptr;
}

std::shared_ptr<PictureDecode> PictureQueue::takeAllowed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return takeAllowedLocked();
}

std::shared_ptr<PictureDecode> PictureQueue::next() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!waiting_.empty() && allowance_ > 0); });
        if (stopping_) return nullptr;
        if (std::shared_ptr<PictureDecode> decode = takeAllowedLocked()) return decode;
    }
}

bool PictureQueue::runOne(size_t maxPixels) {
    std::shared_ptr<PictureDecode> chosen;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            std::shared_ptr<PictureDecode> decode = it->lock();
            if (!decode) {
                it = waiting_.erase(it);
                continue;
            }
            if (decode->pixels() <= maxPixels) {
                chosen = std::move(decode);
                waiting_.erase(it);
                break;
            }
            ++it;
        }
    }
    if (!chosen) return false;
    chosen->runIfQueued();
    return true;
}

void PictureQueue::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
}

// --- the worker ---

PictureLoader::~PictureLoader() {
    queue_->stop();
    if (worker_.joinable()) worker_.join();
}

bool PictureLoader::available() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

PictureLoader::PictureLoader(size_t pixelsPerFrame)
    : queue_(std::make_shared<PictureQueue>(pixelsPerFrame)) {}

void PictureLoader::nextFrame() {
    queue_->nextFrame();
}

void PictureLoader::queue(const std::shared_ptr<PictureDecode>& decode) {
    if (!decode || !available()) return; // left queued: its owner decodes it when first needed
    if (!worker_.joinable()) {
        // The decoders' one-time set-up happens here, on the thread that owns the loader, rather than
        // lazily inside the first decodes, which may run on two threads at once.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        worker_ = std::thread([queue = queue_] {
            while (std::shared_ptr<PictureDecode> decode = queue->next())
                decode->runIfQueued(); // the last owner may be this thread: the surface is freed here then
            // SDL keeps per-thread data (the error message a failed decode set) that it frees only for
            // threads it started itself.
            SDL_TLSCleanup();
        });
    }
    {
        std::lock_guard<std::mutex> lock(decode->mutex_);
        decode->queue_ = queue_;
    }
    queue_->push(decode);
}

} // namespace cw
