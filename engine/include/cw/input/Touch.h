#pragma once
// One finger. Locations are in world design units (origin bottom-left, y up).

#include "cw/base/Types.h"

namespace cw {

struct Touch {
    int id = 0;
    Vec2 location;         // current
    Vec2 previousLocation; // at the previous event of this touch
    Vec2 startLocation;    // where it went down
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

} // namespace cw
