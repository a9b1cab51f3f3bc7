// Nothing leaves the machine: a whole self-played day, with its analytics, advertising and share calls
// to the host, opens no socket and looks up no host name. The process's socket and name-lookup entry
// points are wrapped here (they take precedence over the C library's for every library in the process)
// and count their callers before handing over to the real functions.

#include "helpers/GameTestHelpers.h"

#include "Autoplay.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

std::atomic<int> socketsOpened{0};
std::atomic<int> connections{0};
std::atomic<int> nameLookups{0};

template <class F> F realFunction(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int socket(int domain, int type, int protocol) {
    ++socketsOpened;
    static auto real = realFunction<int (*)(int, int, int)>("socket");
    return real ? real(domain, type, protocol) : -1;
}

int connect(int fd, const struct sockaddr* address, socklen_t length) {
    ++connections;
    static auto real = realFunction<int (*)(int, const struct sockaddr*, socklen_t)>("connect");
    return real ? real(fd, address, length) : -1;
}

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res) {
    ++nameLookups;
    static auto real =
        realFunction<int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**)>(
            "getaddrinfo");
    return real ? real(node, service, hints, res) : EAI_FAIL;
}

struct hostent* gethostbyname(const char* name) {
    ++nameLookups;
    static auto real = realFunction<struct hostent* (*)(const char*)>("gethostbyname");
    return real ? real(name) : nullptr;
}

} // extern "C"

namespace {

class Privacy : public cwtest::GameTest {};

TEST_F(Privacy, TheWrappersSeeASocketWhenOneIsOpened) {
    // The check below means something only if a socket opened in this process is counted.
    const int before = socketsOpened;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_EQ(socketsOpened - before, 1);
    if (fd >= 0) close(fd);
    socketsOpened = before;
}

TEST_F(Privacy, AWholeDayOpensNoSocketAndLooksUpNoHost) {
    socketsOpened = connections = nameLookups = 0;
    auto& h = Launch({.seed = 6, .persistent = true});
    autoplay::Autoplay player(1);
    for (int f = 0; f < 15 * 60 * 60 && !player.finished(); ++f) {
        player.frame(h.director());
        h.stepFrames(1);
    }
    ASSERT_TRUE(player.finished()) << "stuck in " << RunningClass();
    // The host was called (analytics screens at least) and kept every call to itself.
    EXPECT_FALSE(HostCalls("sendScreen").empty());
    EXPECT_EQ(socketsOpened, 0);
    EXPECT_EQ(connections, 0);
    EXPECT_EQ(nameLookups, 0);
}

} // namespace
