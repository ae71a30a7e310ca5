/*
 * Builds static collision meshes by listing vertices and triangle indices and handing both to a
 * MeshCollider on a new scene object. The ground is a grid of split squares and the ramp is a
 * fixed six-vertex wedge. Triangles are wound so that their normals point up or outwards.
 */
#include "tests/support/TestTrack.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/physics/MeshCollider.h"

namespace TestSupport {

using Platform::Vector3;

Platform::SceneObject& FlatGround(float minX, float maxX, float minZ, float maxZ, float cell) {
    // Rounds up so the far edge is covered, with at least one cell: a span of 25 with cells of 10
    // gives 3.
    int nx = std::max(1, int(std::ceil((maxX - minX) / cell)));
    int nz = std::max(1, int(std::ceil((maxZ - minZ) / cell)));
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    for (int iz = 0; iz <= nz; ++iz) {
        for (int ix = 0; ix <= nx; ++ix) {
            // Clamping ends the grid exactly at the maximum, so that span has vertices at 0, 10,
            // 20 and 25.
            vertices.emplace_back(std::min(minX + ix * cell, maxX), 0.0f,
                                  std::min(minZ + iz * cell, maxZ));
        }
    }
    // Each row holds nx + 1 vertices, one more than its cells.
    auto at = [&](int ix, int iz) { return uint32_t(iz * (nx + 1) + ix); };
    for (int iz = 0; iz < nz; ++iz) {
        for (int ix = 0; ix < nx; ++ix) {
            indices.insert(indices.end(), {at(ix, iz), at(ix, iz + 1), at(ix + 1, iz + 1)});
            indices.insert(indices.end(), {at(ix, iz), at(ix + 1, iz + 1), at(ix + 1, iz)});
        }
    }
    auto& ground = Platform::SceneObject::Create("Ground");
    ground.AddComponent<Platform::MeshCollider>().SetTriangles(std::move(vertices),
                                                               std::move(indices));
    return ground;
}

Platform::SceneObject& Ramp(float x, float startZ, float length, float height, float width) {
    float l = x - width / 2, r = x + width / 2, end = startZ + length;
    // Vertices 0 and 1 are the foot, 2 and 3 the top edge, 4 and 5 the points below it. The
    // underside has no triangles.
    std::vector<Vector3> v{{l, 0, startZ},   {r, 0, startZ}, {l, height, end},
                           {r, height, end}, {l, 0, end},    {r, 0, end}};
    std::vector<uint32_t> i{0, 2, 3, 0, 3, 1,   // slope
                            4, 3, 2, 4, 5, 3,   // back face
                            0, 4, 2, 1, 3, 5};  // sides
    auto& ramp = Platform::SceneObject::Create("Ramp");
    ramp.AddComponent<Platform::MeshCollider>().SetTriangles(std::move(v), std::move(i));
    return ramp;
}

}  // namespace TestSupport
