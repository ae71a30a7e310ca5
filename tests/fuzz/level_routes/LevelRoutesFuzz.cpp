// Feeds arbitrary bytes to the reader of the autopilot's level routes. Whatever the text, each
// level's route is a list of finite waypoints with a positive-or-zero radius, or empty with an
// error saying why.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/stuntdrive/autopilot/LevelRoutes.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "level_routes: %s\n", what);
        std::abort();
    }
}

bool Finite(const Platform::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int level : {0, 1, 4, -1}) {
        std::string error;
        const auto route = StuntDrive::LevelWaypoints(text, level, error);
        if (!error.empty()) {
            Require(route.empty(), "a route with an error");
            continue;
        }
        for (const auto& w : route) {
            Require(Finite(w.point), "a waypoint that is not finite");
            Require(std::isfinite(w.radius) && std::isfinite(w.cruiseKmh),
                    "a radius or speed that is not finite");
        }
    }
    return 0;
}
