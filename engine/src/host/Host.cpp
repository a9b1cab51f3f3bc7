// The recording host: every call is kept with the game time it was made at.

#include "cw/host/Host.h"

#include "cw/base/Log.h"
#include "cw/director/Director.h"

namespace cw {

void Host::call(const std::string& method, const std::string& arg) {
    double t = Director::exists() ? Director::instance()->time() : 0.0;
    calls_.push_back(HostCall{t, method, arg});
    if (logging_) logf("Host: %s(%s)", method.c_str(), arg.c_str());
}

void Host::deliverCallback(const std::string& name, const std::string& arg) {
    if (handler_)
        handler_(name, arg);
    else
        logf("Host: callback %s(%s) has no handler", name.c_str(), arg.c_str());
}

} // namespace cw
