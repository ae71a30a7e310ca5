// Transform: an object's local pose (position, rotation, scale) relative to its parent, with the
// world pose derived and cached. Changing a local value marks this transform and its descendants
// dirty; world values are rebuilt on the next read. Owned by its SceneObject.
#pragma once

#include "platform/core/MathUtil.h"

namespace Platform {

class SceneObject;

class TransformWatcher {
public:
    virtual void TransformChanged() = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& GetSceneObject() const { return owner_; }
    Transform* Parent() const;

    const Vector3& LocalPosition() const { return localPosition_; }
    const Quaternion& LocalRotation() const { return localRotation_; }
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    // Local rotation as Euler degrees (engine order), and its setter.
    Vector3 LocalEulerAngles() const { return Math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Math::FromEuler(degrees)); }

    // World pose.
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 EulerAngles() const { return Math::ToEuler(Rotation()); }
    // World scale ignoring any shear from rotated, non-uniformly scaled parents.
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& world);
    void SetRotation(const Quaternion& world);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Math::FromEuler(degrees)); }
    void SetPositionAndRotation(const Vector3& world, const Quaternion& rotation);

    // Directions of the local axes in world space.
    Vector3 Forward() const { return Rotation() * Math::Forward; }
    Vector3 Right() const { return Rotation() * Math::Right; }
    Vector3 Up() const { return Rotation() * Math::Up; }

    // Moves by `delta` in world space (or in local axes when `local`).
    void Translate(const Vector3& delta, bool local = false);
    // Turns by Euler degrees about the local axes (or world axes when `!local`).
    void Rotate(const Vector3& eulerDegrees, bool local = true);
    // Turns by `degrees` about `axis` given in local space (or world space when `!local`).
    void Rotate(const Vector3& axis, float degrees, bool local = true);
    // Turns so that forward points at `target` (world space).
    void LookAt(const Vector3& target, const Vector3& up = Math::Up);

    const Matrix4& LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const {
        return glm::inverse(Rotation()) * world;
    }

    // Called by SceneObject when the parent changes; marks the subtree dirty.
    void MarkDirty();
    // One watcher per transform (the object's rigid body) hears when the world pose may have
    // changed: a write to this transform or to one above it, or a new parent, after the world
    // pose was last read. So a system can leave objects alone until they move, without polling.
    void SetWatcher(TransformWatcher* watcher) { watcher_ = watcher; }
    TransformWatcher* Watcher() const { return watcher_; }

private:
    void Rebuild() const;

    SceneObject& owner_;
    // Next to the local values, so a write that finds the transform already dirty touches one
    // cache line (tweens write thousands of transforms a frame).
    mutable bool dirty_ = true;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4 world_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    // Told when a clean transform turns dirty: every change of the world pose passes there (a
    // dirty transform's descendants are all dirty, and a clean one's ancestors all clean).
    TransformWatcher* watcher_ = nullptr;
};

}  // namespace Platform
