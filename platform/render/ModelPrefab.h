// ModelPrefab: a model file read as a prefab, so a scene places it like any prefab instance and
// its overrides and references reach the model's nodes by name:
//   {"prefab": "models/cars/Falcon.glb", "name": "Model",
//    "overrides": [{"path": "Body/Brake Lights", "active": false}]}
// The prefab's root is an object named after the file ("Falcon") at the identity pose; under it
// stands one object per top node of the model, and under those their child nodes, each at its
// node's pose with one MeshRenderer per drawable part. A part's material is chosen by the name the
// model gives it: the content material "materials/<name>.json" when there is one (so a model's
// "garage/Body1" is the paint the garage recolours), else the model's own colour and texture.
#pragma once

#include <optional>
#include <string>

#include "platform/scene/Json.h"

namespace Platform {

class Model;

// The prefab root for the model at content path `path` (loaded through the asset cache), or
// nothing with `error` set.
std::optional<Json> ModelPrefabRoot(const std::string& path, std::string& error);

// The content path of the material for part `part` of the model at `path` (see above).
std::string ModelPartMaterial(const Model& model, const std::string& path, int part);

}  // namespace Platform
