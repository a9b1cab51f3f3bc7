/*
 * Keeps the factory in a function-local static, null until registration; a later registration
 * replaces an earlier one.
 */
#include "AutoplayHook.h"

namespace cwapp {

namespace {
AutoplayFactory& slot() {
    static AutoplayFactory factory = nullptr;
    return factory;
}
} // namespace

void registerAutoplay(AutoplayFactory factory) {
    slot() = factory;
}
AutoplayFactory registeredAutoplay() {
    return slot();
}

} // namespace cwapp
