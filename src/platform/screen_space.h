// The 640 x 1136 design screen. The world's origin is its centre with y upwards; a window or a
// page counts from its top-left corner with y downwards.
#pragma once
#include "platform/math.h"

namespace engine {

inline constexpr float kDesignWidth = 640, kDesignHeight = 1136;

// A world rectangle in design pixels from the screen's top-left corner.
inline Rect toScreenRect(Rect world) {
    return {world.x + kDesignWidth / 2, kDesignHeight / 2 - (world.y + world.h), world.w, world.h};
}

}  // namespace engine
