#pragma once
// Intrusive reference counting. Every engine object (nodes, actions, textures, skeleton data) derives
// from Ref. RefPtr<T> holds one strong reference; a node's parent holds its children through RefPtr, so
// a node lives as long as its parent keeps it or as long as any other RefPtr refers to it.

#include "cw/base/Assert.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace cw {

class Ref {
  public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    // Deletes the object when the last reference goes.
    void release() {
        CW_ASSERT(refCount_ > 0, "release() without a matching retain()");
        if (--refCount_ == 0) delete this;
    }
    uint32_t refCount() const { return refCount_; }

  private:
    uint32_t refCount_ = 0;
};

template <class T> class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    template <class U> RefPtr(RefPtr<U>&& o) noexcept : p_(static_cast<T*>(o.detach())) {}
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }
    // Gives up ownership without releasing (used by converting moves).
    T* detach() { return std::exchange(p_, nullptr); }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

  private:
    T* p_ = nullptr;
};

// Builds a T with new and returns the only reference to it.
template <class T, class... Args> RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

} // namespace cw
