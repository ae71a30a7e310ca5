#include "apps/stuntdrive/autopilot/RoadGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "apps/stuntdrive/autopilot/WorldLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace StuntDrive {

using namespace Platform;

namespace {

// The road grid of the open world: avenues (x) and streets (z) on the same lines, the ring
// road on the outer two. Without a layout, every point is on a road of its own.
const std::vector<float>& Roads() {
    return ShippedWorldLayout().lines;
}

float NearestRoad(float v) {
    if (Roads().empty())
        return v;
    float best = Roads()[0];
    for (float r : Roads())
        best = std::abs(r - v) < std::abs(best - v) ? r : best;
    return best;
}

// The two road lines on either side of `v` (the same one twice at the edge or on a line).
std::array<float, 2> Between(float v) {
    if (Roads().empty())
        return {v, v};
    float lo = Roads().front(), hi = Roads().back();
    for (float r : Roads()) {
        if (r <= v)
            lo = r;
        if (r >= v) {
            hi = r;
            break;
        }
    }
    return {std::min(lo, hi), std::max(lo, hi)};
}

}  // namespace

RoadPosition LocateOnRoads(const Vector3& p) {
    const float ax = NearestRoad(p.x), sz = NearestRoad(p.z);
    RoadPosition r;
    r.avenue = std::abs(p.x - ax) <= std::abs(p.z - sz);
    r.line = r.avenue ? ax : sz;
    const std::array<float, 2> side = Between(r.avenue ? p.z : p.x);
    for (int i = 0; i < 2; ++i)
        r.crossings[i] = r.avenue ? Vector3{ax, 0, side[i]} : Vector3{side[i], 0, sz};
    return r;
}

float FlatDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

namespace {

// True when the leg from `a` to `b` runs over the ramp other than up its slope (into its back
// wall or across it).
bool HitsRamp(const Vector3& a, const Vector3& b, const Ramp& r) {
    const Vector3 leg{b.x - a.x, 0, b.z - a.z};
    const float length = std::hypot(leg.x, leg.z);
    if (length < 1e-3f)
        return false;
    const Vector3 dir = leg / length;
    const Vector3 along = r.up;
    const Vector3 across{along.z, 0, -along.x};
    for (float d = 0; d <= length; d += 1.5f) {
        const Vector3 p = a + dir * d - r.foot;
        const float u = p.x * along.x + p.z * along.z, v = p.x * across.x + p.z * across.z;
        if (u >= -1 && u <= r.length + 1 && std::abs(v) <= r.width / 2 + 1.5f)
            return dir.x * along.x + dir.z * along.z < 0.9f;
    }
    return false;
}

}  // namespace

bool CrossesRampWrongly(const Vector3& a, const Vector3& b, const std::vector<Ramp>& ramps) {
    for (const Ramp& r : ramps) {
        if (HitsRamp(a, b, r))
            return true;
    }
    return false;
}

std::vector<Ramp> FindRamps(Engine& engine) {
    std::vector<Ramp> out;
    SceneObject* group = engine.Scenes().FindObject("Ramps");
    for (size_t i = 0; group && i < group->ChildCount(); ++i) {
        SceneObject& ramp = group->Child(i);
        for (size_t k = 0; k < ramp.ChildCount(); ++k) {
            if (ramp.Child(k).Name() != "Wedge")
                continue;
            // The wedge's box is the ramp's footprint: its length along its forward axis.
            const Transform& t = ramp.Child(k).GetTransform();
            Vector3 f = t.Forward();
            f = glm::normalize(Vector3{f.x, 0, f.z});
            const Vector3 size = t.LocalScale();
            const Vector3 c = t.Position();
            out.push_back({Vector3{c.x, 0, c.z} - f * (size.z / 2), f, size.z, size.x});
        }
    }
    return out;
}

std::vector<Vector3> RoadRoute(const Vector3& from, const Vector3& to,
                               const std::vector<Ramp>& ramps) {
    const Vector3 start{from.x, 0, from.z}, goal{to.x, 0, to.z};
    const RoadPosition a = LocateOnRoads(from), b = LocateOnRoads(to);
    const std::vector<float>& roads = Roads();
    if (roads.empty() ||
        (a.avenue == b.avenue && a.line == b.line && !CrossesRampWrongly(start, goal, ramps)))
        return {goal};  // one road (or no roads at all): straight along it
    // Shortest way over the crossings of the grid, legs over a ramp's back left out.
    const int n = int(roads.size());
    constexpr float kFar = std::numeric_limits<float>::max();
    auto crossing = [&](int i) {
        return Vector3{roads[size_t(i % n)], 0, roads[size_t(i / n)]};
    };
    auto index = [&](const Vector3& c) {
        int ix = 0, iz = 0;
        for (int i = 0; i < n; ++i) {
            ix = roads[size_t(i)] == c.x ? i : ix;
            iz = roads[size_t(i)] == c.z ? i : iz;
        }
        return iz * n + ix;
    };
    std::vector<float> cost(size_t(n * n), kFar);
    std::vector<int> previous(size_t(n * n), -1);
    std::vector<bool> done(size_t(n * n), false);
    for (const Vector3& c : a.crossings) {
        if (!CrossesRampWrongly(start, c, ramps))
            cost[size_t(index(c))] = std::min(cost[size_t(index(c))], FlatDistance(start, c));
    }
    for (;;) {
        int u = -1;
        for (int i = 0; i < n * n; ++i) {
            if (!done[size_t(i)] && cost[size_t(i)] < kFar &&
                (u < 0 || cost[size_t(i)] < cost[size_t(u)]))
                u = i;
        }
        if (u < 0)
            break;
        done[size_t(u)] = true;
        const int ux = u % n, uz = u / n;
        const int neighbours[4][2] = {{ux - 1, uz}, {ux + 1, uz}, {ux, uz - 1}, {ux, uz + 1}};
        for (const auto& [x, z] : neighbours) {
            if (x < 0 || z < 0 || x >= n || z >= n)
                continue;
            const int v = z * n + x;
            if (CrossesRampWrongly(crossing(u), crossing(v), ramps))
                continue;
            const float c = cost[size_t(u)] + FlatDistance(crossing(u), crossing(v));
            if (c < cost[size_t(v)]) {
                cost[size_t(v)] = c;
                previous[size_t(v)] = u;
            }
        }
    }
    int last = -1;
    float best = kFar;
    for (const Vector3& c : b.crossings) {
        const int i = index(c);
        if (cost[size_t(i)] < kFar && !CrossesRampWrongly(c, goal, ramps) &&
            cost[size_t(i)] + FlatDistance(c, goal) < best) {
            best = cost[size_t(i)] + FlatDistance(c, goal);
            last = i;
        }
    }
    std::vector<Vector3> route;
    for (int i = last; i >= 0; i = previous[size_t(i)])
        route.insert(route.begin(), crossing(i));
    // Points in line with their neighbours add nothing.
    std::vector<Vector3> out;
    for (size_t i = 0; i < route.size(); ++i) {
        const Vector3& p = route[i];
        if (i == 0 && FlatDistance(start, p) < 8)
            continue;
        if (i > 0 && i + 1 < route.size()) {
            const Vector3& q = route[i - 1];
            const Vector3& r = route[i + 1];
            if ((q.x == p.x && p.x == r.x) || (q.z == p.z && p.z == r.z))
                continue;
        }
        out.push_back(p);
    }
    if (!out.empty() && FlatDistance(out.back(), goal) < 8)
        out.pop_back();
    out.push_back(goal);
    return out;
}

}  // namespace StuntDrive
