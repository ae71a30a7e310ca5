// Model: a glTF 2.0 binary file (.glb, "models/cars/Falcon.glb") read as a tree of named nodes.
// Each node has its pose and draws one mesh per glTF primitive, each with the material that
// primitive names. Everything is converted on reading into the engine's frame (glTF is
// right-handed with +X to the left; the engine is left-handed with +X to the right): x is
// mirrored and every triangle's winding turned round, so faces stay the same way out.
//
// Scenes place a model as a prefab instance ({"prefab": "models/cars/Falcon.glb"}): it reads as an
// object named after the file with one child object per root node (see ModelPrefab.h). Meshes and
// materials inside a model have content paths of their own: "models/cars/Falcon.glb#3" is its
// fourth drawable part (primitives in file order), as a Mesh or, for its material, a Material.
//
// Only what the file holds is read: buffers and images must be inside the .glb (no outside
// files), primitives must be triangles, positions are required; normals (flat when missing),
// one set of texture coordinates and vertex colours are optional. A file that breaks any rule,
// or whose numbers point outside its buffers, is refused with a message naming what was wrong.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/scene/Asset.h"

namespace Platform {

class Model : public Asset {
public:
    static constexpr const char* kAssetKind = "Model";

    // A material as the file describes it (glTF's metallic-roughness base colour).
    struct MaterialInfo {
        std::string name;
        Color baseColor = Color::White();
        std::shared_ptr<Texture> baseTexture;  // null when it has none
        bool unlit = false;                    // the file asks for KHR_materials_unlit
    };
    // One drawable part: a glTF primitive.
    struct Part {
        std::shared_ptr<Mesh> mesh;
        int material = -1;  // index into Materials(), -1 for none
    };
    struct Node {
        std::string name;
        Vector3 position{0.0f};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1.0f};
        std::vector<int> parts;     // indices into Parts()
        std::vector<int> children;  // indices into Nodes()
    };

    const std::vector<Node>& Nodes() const { return nodes_; }
    // The nodes of the file's scene at the top of the tree, in order.
    const std::vector<int>& Roots() const { return roots_; }
    const std::vector<Part>& Parts() const { return parts_; }
    const std::vector<MaterialInfo>& Materials() const { return materials_; }
    size_t TriangleCount() const;

    // Reads a .glb file's bytes; null with `error` saying what was wrong when it cannot.
    static std::shared_ptr<Model> FromGlb(const std::string& bytes, std::string& error);

    // The highest node count and triangle count a model may have.
    static constexpr size_t kMaxNodes = 4096;
    static constexpr size_t kMaxTriangles = 1'000'000;

private:
    friend class GlbReader;
    std::vector<Node> nodes_;
    std::vector<int> roots_;
    std::vector<Part> parts_;
    std::vector<MaterialInfo> materials_;
};

}  // namespace Platform
