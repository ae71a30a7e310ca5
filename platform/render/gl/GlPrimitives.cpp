#include "platform/render/gl/GlPrimitives.h"

namespace Platform::GL {

namespace {

// One face with outward normal `n`, wound as the engine's meshes are: (v1 - v0) x (v2 - v0)
// points outwards, which is clockwise seen from outside in our left-handed space. With
// u = n x v the corners (-u -v), (+u -v), (+u +v), (-u +v) give that for 0, 2, 1 and 0, 3, 2.
void AddFace(MeshData& mesh, const Vector3& n, const Vector3& v, const Vector3& half) {
    const Vector3 u = glm::cross(n, v);
    const auto base = uint32_t(mesh.vertices.size());
    const float su[4] = {-1, 1, 1, -1};
    const float sv[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        Vertex vert;
        vert.position = (n + u * su[i] + v * sv[i]) * half;
        vert.normal = n;
        vert.uv = {su[i] * 0.5f + 0.5f, sv[i] * 0.5f + 0.5f};
        mesh.vertices.push_back(vert);
    }
    for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
        mesh.indices.push_back(base + i);
}

}  // namespace

MeshData MakeBox(const Vector3& size) {
    MeshData mesh;
    const Vector3 half = size * 0.5f;
    AddFace(mesh, {0, 0, 1}, {1, 0, 0}, half);
    AddFace(mesh, {0, 0, -1}, {-1, 0, 0}, half);
    AddFace(mesh, {1, 0, 0}, {0, 0, -1}, half);
    AddFace(mesh, {-1, 0, 0}, {0, 0, 1}, half);
    AddFace(mesh, {0, 1, 0}, {0, 0, 1}, half);
    AddFace(mesh, {0, -1, 0}, {0, 0, -1}, half);
    return mesh;
}

MeshData MakePlane(float size) {
    MeshData mesh;
    AddFace(mesh, {0, 1, 0}, {0, 0, 1}, Vector3(size * 0.5f, 0.0f, size * 0.5f));
    return mesh;
}

}  // namespace Platform::GL
