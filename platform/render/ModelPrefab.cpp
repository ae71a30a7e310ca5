/*
 * Turns a loaded model into the JSON tree of a prefab. ModelPrefabRoot loads the model, makes the
 * root object and calls NodeJson for each root node; NodeJson calls itself for the children and
 * asks ModelPartMaterial for the material of each drawable part. Meshes and materials are written
 * as content paths, so this code copies no geometry into the JSON. A failure passes up through the
 * bool results and ends as an empty optional.
 */
#include "platform/render/ModelPrefab.h"

#include <filesystem>

#include "platform/render/Model.h"
#include "platform/scene/Assets.h"
#include "platform/scene/DocumentReader.h"

namespace Platform {

namespace {

Json Vec(const Vector3& v) {
    return Json::array({v.x, v.y, v.z});
}

// Fills `out` depth first. `index` must be a valid node index, as it is not checked here, and
// after a false return `out` may be partly filled. The depth limit also bounds the recursion.
bool NodeJson(const Model& model, const std::string& path, int index, int depth, Json& out,
              std::string& error) {
    if (depth >= DocumentReader::kMaxDepth) {
        error = "nodes nested deeper than " + std::to_string(DocumentReader::kMaxDepth) + " levels";
        return false;
    }
    const Model::Node& node = model.Nodes()[size_t(index)];
    out = Json::object();
    out["name"] = node.name;
    Json transform = Json::object();
    transform["position"] = Vec(node.position);
    transform["rotation"] = Vec(Math::ToEuler(node.rotation));
    transform["scale"] = Vec(node.scale);
    out["transform"] = std::move(transform);
    Json components = Json::array();
    for (int part : node.parts) {
        Json fields = Json::object();
        fields["mesh"] = path + "#" + std::to_string(part);
        fields["material"] = ModelPartMaterial(model, path, part);
        components.push_back(Json{{"type", "MeshRenderer"}, {"fields", std::move(fields)}});
    }
    // The key is written only when there is something in it, so a node without parts is a bare
    // transform; "children" below follows the same rule.
    if (!components.empty())
        out["components"] = std::move(components);
    Json children = Json::array();
    for (int c : node.children) {
        Json child;
        if (!NodeJson(model, path, c, depth + 1, child, error))
            return false;
        children.push_back(std::move(child));
    }
    if (!children.empty())
        out["children"] = std::move(children);
    return true;
}

}  // namespace

std::string ModelPartMaterial(const Model& model, const std::string& path, int part) {
    const int m = model.Parts()[size_t(part)].material;
    if (m < 0)
        return "Default";
    const std::string& name = model.Materials()[size_t(m)].name;
    const std::string content = "materials/" + name + ".json";
    // The name comes out of the model file, so the path built from it must pass IsSafePath before
    // it is looked up. "garage/Body1" gives "materials/garage/Body1.json".
    if (!name.empty() && Assets::IsSafePath(content) && Assets::Instance().Locate(content))
        return content;
    // The fallback carries the part's index, not the material's: LoadMaterial finds the material
    // through the part.
    return path + "#" + std::to_string(part);
}

std::optional<Json> ModelPrefabRoot(const std::string& path, std::string& error) {
    auto model = Assets::Instance().Load<Model>(path, &error);
    if (!model)
        return std::nullopt;
    Json root = Json::object();
    root["name"] = std::filesystem::path(path).stem().string();
    Json children = Json::array();
    for (int r : model->Roots()) {
        Json child;
        // Depth starts at 1 because the prefab's root object already takes level 0.
        if (!NodeJson(*model, path, r, 1, child, error)) {
            error = path + ": " + error;
            return std::nullopt;
        }
        children.push_back(std::move(child));
    }
    root["children"] = std::move(children);
    return root;
}

}  // namespace Platform
