// Mesh: triangles with positions, normals, texture coordinates and vertex colours (multiplied
// into the material's colour; white when a mesh has none) in the object's local space
// (metres, left-handed, Y up). Front faces are clockwise seen from outside, the usual rule for a
// left-handed system. Built-in shapes come from MeshFactory; content names them by their
// built-in name ("Box", "Ramp", ...), models' meshes by the model's path and the part's number
// ("models/cars/Falcon.glb#2", see Model.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/scene/Asset.h"

namespace Platform {

struct Vertex {
    Vector3 position{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    Vector2 uv{0.0f};
    Color color = Color::White();
};

class Mesh : public Asset {
public:
    static constexpr const char* kAssetKind = "Mesh";

    Mesh() = default;
    Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices);

    const std::vector<Vertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    size_t TriangleCount() const { return indices_.size() / 3; }
    // Axis-aligned bounds of the vertices (both zero for an empty mesh).
    const Vector3& BoundsMin() const { return min_; }
    const Vector3& BoundsMax() const { return max_; }

    // Appends another mesh moved by `offset` and scaled by `scale` (building compound shapes).
    void Append(const Mesh& other, const Vector3& offset = Vector3(0.0f),
                const Vector3& scale = Vector3(1.0f));

    // A coarser version of the same shape, drawn in this one's place where an object spans fewer
    // than `belowPixels` pixels of radius on screen; it may have a coarser one of its own.
    void SetLowDetail(std::shared_ptr<const Mesh> mesh, float belowPixels) {
        lowDetail_ = std::move(mesh);
        lowDetailBelow_ = belowPixels;
    }
    const std::shared_ptr<const Mesh>& LowDetail() const { return lowDetail_; }
    float LowDetailBelowPixels() const { return lowDetailBelow_; }

private:
    void ComputeBounds();

    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    Vector3 min_{0.0f};
    Vector3 max_{0.0f};
    std::shared_ptr<const Mesh> lowDetail_;
    float lowDetailBelow_ = 0;
};

}  // namespace Platform
