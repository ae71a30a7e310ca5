// Instantiate: a new subtree at the top level of the active scene, from a prefab or as a copy of
// an object that exists.
//  - From a prefab: built like a scene file's objects (every field set before Awake runs).
//  - From an object: names, active flags, local transforms and every registered component with
//    its enabled flag and registered fields are copied. References to objects and components
//    inside the copied subtree point to their copies; references to anything outside are kept.
//    The copy's root takes the original's world position, rotation and scale. Components of a
//    type the registry does not know cannot be copied: they are left out with a warning.
// The copy is filled while inactive and then takes the original's (or the prefab root's)
// active flag, so Awake and OnEnable see every field in place. Null (with an error logged) when
// there is nothing to copy or no engine.
#pragma once

#include <memory>

namespace Platform {

class Prefab;
class SceneObject;

SceneObject* Instantiate(const Prefab& prefab);
SceneObject* Instantiate(const std::shared_ptr<Prefab>& prefab);
SceneObject* Instantiate(const SceneObject& original);

}  // namespace Platform
