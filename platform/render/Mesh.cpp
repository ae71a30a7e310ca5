/*
 * Takes over vertex and index arrays, merges meshes, and recomputes the bounds after either.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

namespace Platform {

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {
    ComputeBounds();
}

void Mesh::Append(const Mesh& other, const Vector3& offset, const Vector3& scale) {
    // Read before anything is added: with 24 vertices here, the other mesh's index 3 becomes 27.
    uint32_t base = uint32_t(vertices_.size());
    for (Vertex v : other.vertices_) {
        v.position = v.position * scale + offset;
        // Dividing by the scale keeps normals perpendicular to unevenly stretched faces.
        v.normal = glm::normalize(v.normal / scale);
        vertices_.push_back(v);
    }
    for (uint32_t i : other.indices_)
        indices_.push_back(base + i);
    ComputeBounds();
}

void Mesh::ComputeBounds() {
    if (vertices_.empty()) {
        min_ = max_ = Vector3(0.0f);
        return;
    }
    // Starting from zero would wrongly include the origin.
    min_ = max_ = vertices_.front().position;
    for (const auto& v : vertices_) {
        min_ = glm::min(min_, v.position);
        max_ = glm::max(max_, v.position);
    }
}

}  // namespace Platform
