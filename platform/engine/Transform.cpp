/*
 * Keeps a local pose as the source of truth and derives the world pose from it on demand. Setters
 * store local values and call MarkDirty, which walks down the tree; readers call Rebuild, which
 * climbs up it through the parents. World setters convert their argument into the parent's space
 * and then use the local setters.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/SceneObject.h"

namespace Platform {

Transform* Transform::Parent() const {
    SceneObject* p = owner_.Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::MarkDirty() {
    if (dirty_)
        return;  // descendants of a dirty transform are already dirty
    // Set before the watcher is told, so a pose read from inside TransformChanged rebuilds instead
    // of returning the old matrix.
    dirty_ = true;
    if (watcher_)
        watcher_->TransformChanged();
    for (size_t i = 0; i < owner_.ChildCount(); ++i)
        owner_.Child(i).GetTransform().MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // mat4_cast gives a pure rotation only for a unit quaternion, and repeated products drift from
    // unit length.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::Rebuild() const {
    // Scale acts first, then rotation, then translation: with scale 2, a quarter turn about Z and
    // position (5, 0, 0), the point (1, 0, 0) ends at (5, 2, 0).
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    if (const Transform* parent = Parent()) {
        // Reading the parent rebuilds it first if it is dirty, so a transform turns clean only
        // under clean ancestors; MarkDirty's early return relies on that.
        world_ = parent->LocalToWorldMatrix() * local;
        worldRotation_ = glm::normalize(parent->Rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    if (dirty_)
        Rebuild();
    return world_;
}

Vector3 Transform::Position() const {
    return Vector3(LocalToWorldMatrix()[3]);
}

Quaternion Transform::Rotation() const {
    if (dirty_)
        Rebuild();
    return worldRotation_;
}

Vector3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* parent = Parent();
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * world : world);
}

void Transform::SetPositionAndRotation(const Vector3& world, const Quaternion& rotation) {
    SetPosition(world);
    SetRotation(rotation);
}

void Transform::Translate(const Vector3& delta, bool local) {
    // Only the rotation is applied to a local delta, so its length is not scaled.
    SetPosition(Position() + (local ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool local) {
    Quaternion q = Math::FromEuler(eulerDegrees);
    if (local) {
        // Multiplying on the right turns about the object's own axes; the other branch multiplies
        // on the left, about the world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, bool local) {
    Quaternion q = Math::AngleAxis(degrees, axis);
    if (local) {
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 d = target - Position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-9f)
        return;
    SetRotation(Math::LookRotation(d, up));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(world, 1.0f));
}

}  // namespace Platform
