// The recording host: every call is kept with the game time it was made at.

#include "cw/host/Host.h"

#include "cw/base/Log.h"

namespace cw {

void Host::call(const std::string& method, const std::string& arg) {
    calls_.push_back(HostCall{clock_ ? clock_() : 0.0, method, arg});
    if (logging_) logf("Host: %s(%s)", method.c_str(), arg.c_str());
}

void Host::deliverCallback(const std::string& name, const std::string& arg) {
    if (handler_)
        handler_(name, arg);
    else
        logf("Host: callback %s(%s) has no handler", name.c_str(), arg.c_str());
}

} // namespace cw
