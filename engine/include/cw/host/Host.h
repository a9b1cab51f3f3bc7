#pragma once
// The host application seen from the game: fire-and-forget calls by method name (analytics,
// promotion, advertising, share, language code) and the device language. The desktop host logs each
// call and does nothing on the network; every call is recorded with its game time (tests, dumps).
// Callbacks from the host into the game (view scale, ad availability, share done) go through the
// handler the game registers.

#include <functional>
#include <string>
#include <vector>

namespace cw {

struct HostCall {
    double time = 0;
    std::string call;
    std::string arg;
};

class Host {
  public:
    virtual ~Host() = default;
    // A call into the host: method name as the game's contract names it, argument as text ("" if none).
    virtual void call(const std::string& method, const std::string& arg = "");
    const std::vector<HostCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    void setDeviceLanguage(std::string code) { language_ = std::move(code); }
    // Two-letter ISO 639-1 code.
    const std::string& deviceLanguage() const { return language_; }

    using CallbackHandler = std::function<void(const std::string& name, const std::string& arg)>;
    void setCallbackHandler(CallbackHandler h) { handler_ = std::move(h); }
    // Delivers a host callback ("ScaleMyView", "isAdColonyAdAvailable", ...) to the game.
    void deliverCallback(const std::string& name, const std::string& arg = "");
    // Logs each call (desktop) or stays quiet (tests).
    void setLogging(bool on) { logging_ = on; }
    // The game clock calls are stamped with (seconds); the director that owns the host sets it. Without
    // one, calls are stamped 0.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

  private:
    std::vector<HostCall> calls_;
    std::string language_ = "en";
    CallbackHandler handler_;
    std::function<double()> clock_;
    bool logging_ = true;
};

} // namespace cw
