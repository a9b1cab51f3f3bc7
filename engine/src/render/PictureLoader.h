#pragma once
// Decoding picture files into RGBA32 surfaces, on the calling thread or ahead of time on one worker
// thread. A scene asks for its pictures while it is built, before its transition shows it; the worker
// decodes them meanwhile, so that drawing it for the first time finds them ready (or nearly).
//
// Thread safety: the worker touches only the file and the surface it makes. Whoever needs a picture
// first takes the finished surface, decodes it itself when the worker has not started it, or, while
// the worker is on it, decodes other queued pictures no larger than it and then waits: no wait is
// longer than one decode, and a decode outlives the loader (its owner decodes it when the worker was
// stopped first).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct SDL_Surface;

namespace cw {

// The RGBA32 pixels of a decoded surface (converted if need be; the argument is consumed), or null
// (with SDL's error set) when there is none or it exceeds the size limit.
SDL_Surface* toRgba32Picture(SDL_Surface* decoded);
// A picture file's pixels as RGBA32, decoded on the calling thread; null with SDL's error set.
SDL_Surface* decodePictureFile(const std::string& path);

class PictureQueue;

// One picture's decode, shared by the texture that wants it and the loader's queue.
class PictureDecode {
  public:
    // `width` x `height`: the size its header declares (a decode of another size does not count as
    // ready, so that only the owner's first use reports it).
    PictureDecode(std::string path, int width, int height);
    ~PictureDecode(); // frees a surface nobody took
    PictureDecode(const PictureDecode&) = delete;
    PictureDecode& operator=(const PictureDecode&) = delete;

    // The decoded surface, handed over once: decoded now if nobody has started; if the worker is on
    // it, other queued pictures are decoded here meanwhile (none larger than this one) and then it is
    // waited for. The worker may meanwhile start as many pixels again beyond its share of the frame
    // (a frame waiting for pictures needs others of its scene too). Null on failure, `error` then
    // says why.
    SDL_Surface* take(std::string& error);
    // Decoded, with the declared size, and not yet taken (never waits).
    bool ready() const;
    // Decodes unless someone already has or is doing it.
    void runIfQueued();
    size_t pixels() const { return size_t(width_) * size_t(height_); }

  private:
    friend class PictureLoader; // tells it which queue it waits in
    enum class State { Queued, Running, Done, Taken };
    // Decodes outside the lock and publishes the result.
    void decode(std::unique_lock<std::mutex>& lock);

    const std::string path_;
    const int width_, height_;
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    State state_ = State::Queued;
    SDL_Surface* surface_ = nullptr;
    std::string error_;
    std::weak_ptr<PictureQueue> queue_; // where the decodes waiting with this one are
};

// Decodes waiting for a thread, first asked first; shared by the loader and (weakly) the decodes in it.
// The worker takes about `pixelsPerFrame` pixels' worth of decodes per frame drawn, so that a scene
// built under a transition is decoded over the frames of the transition instead of competing with the
// first few of them for the processor.
class PictureQueue {
  public:
    explicit PictureQueue(size_t pixelsPerFrame);
    void push(const std::shared_ptr<PictureDecode>& decode);
    // A frame is being drawn: the worker may decode the next frame's share.
    void nextFrame();
    // A frame is waiting for a picture of `pixels`: the worker may start as many more this frame.
    void hurry(size_t pixels);
    // The worker's wait: the next live decode (once the frame's share allows), or null once stopped.
    std::shared_ptr<PictureDecode> next();
    // The same without waiting: null when nothing is queued or the frame's share is spent.
    std::shared_ptr<PictureDecode> takeAllowed();
    // Decodes on the calling thread the first queued picture of at most `maxPixels`; false if none.
    bool runOne(size_t maxPixels);
    void stop();

  private:
    std::shared_ptr<PictureDecode> takeAllowedLocked();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::weak_ptr<PictureDecode>> waiting_;
    bool stopping_ = false;
    const size_t pixelsPerFrame_;
    std::int64_t allowance_; // pixels the worker may still start this frame (negative: borrowed)
};

// The worker thread and its queue, first asked first decoded. Started by the first queued decode;
// the destructor stops it after the decode it is on (the rest are left to their owners) and joins it.
class PictureLoader {
  public:
    explicit PictureLoader(size_t pixelsPerFrame);
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Whether this build can start the worker (a browser build without threads cannot: nothing is
    // decoded ahead there, every picture is decoded when first drawn).
    static bool available();
    // The queue holds the decode weakly: one whose texture has gone is skipped.
    void queue(const std::shared_ptr<PictureDecode>& decode);
    // Once per frame drawn (see PictureQueue).
    void nextFrame();

  private:
    std::shared_ptr<PictureQueue> queue_;
    std::thread worker_;
};

} // namespace cw
