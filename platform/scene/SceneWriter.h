// SceneWriter: writes live objects back in the scene file format (SceneDocument.h): names,
// active flags, local transforms, registered components with their enabled flag and every
// registered field, and children. References are written as object paths from the top of the
// scene, and component references as {"path", "component"} naming the component's own type;
// a reference to an object of another scene, or to nothing alive, is written as null.
// Components of unregistered types are left out. Used to save what a tool made, and by tests to
// check that what a file says is what the loader set.
#pragma once

#include "platform/scene/Json.h"

namespace Platform {

class Scene;
class SceneObject;

class SceneWriter {
public:
    // {"objects": [...]} for every top-level object of `scene`.
    static Json WriteScene(const Scene& scene);
    // One object and its subtree.
    static Json WriteObject(const SceneObject& object);
};

}  // namespace Platform
