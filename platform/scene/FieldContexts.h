// The contexts field accessors work in:
//  - LoadContext: the scene loader while it creates objects; resolves object paths (already
//    checked) to the objects it created, and loads assets and prefabs.
//  - SaveContext: writing fields back to JSON; turns objects into paths.
//  - CopyContext: Instantiate; maps originals inside the copied subtree to their copies.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/scene/Json.h"

namespace Platform {

class Object;
class SceneObject;
class Component;
class Asset;

class LoadContext {
public:
    virtual ~LoadContext() = default;
    // The object a reference value names, or null (a null value, or nothing there).
    virtual SceneObject* ResolveObject(const Json& ref) = 0;
    // The component of `type` (or derived) a reference value names, or null.
    virtual Component* ResolveComponent(const Json& ref, std::type_index type) = 0;
    // The asset of this kind at this content path (cached), or null.
    virtual std::shared_ptr<Asset> LoadAsset(std::string_view kind, std::string_view path) = 0;
};

class SaveContext {
public:
    virtual ~SaveContext() = default;
    // A reference value for this object (null when unset).
    virtual Json ObjectRef(const SceneObject* object) = 0;
    virtual Json ComponentRef(const Component* component) = 0;
};

class CopyContext {
public:
    virtual ~CopyContext() = default;
    // The copy of `original` when it lies inside the copied subtree, else `original` itself.
    virtual Object* Remap(Object* original) = 0;
};

}  // namespace Platform
