// TweenCallback: what a tween calls when it starts or completes. A Function (see
// platform/core/Function.h): a lambda with up to 48 bytes of captures (a pointer and a few
// values) is kept inside the tween's own slot, a bigger one in the engine's pool, so attaching
// a callback never takes memory from the heap.
#pragma once

#include "platform/core/Function.h"

namespace Platform {

using TweenCallback = Function<void()>;

}  // namespace Platform
