#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"

namespace Platform {

namespace {
// Live cameras in the order they were enabled (main thread only).
std::vector<Camera*>& Live() {
    static std::vector<Camera*> live;
    return live;
}
}  // namespace

// AllLive's order without building it (this runs every frame): the lowest depth wins, and the
// earlier enabled among equals.
Camera* Camera::Main() {
    Camera* main = nullptr;
    Camera* first = nullptr;
    for (Camera* c : Live()) {
        if (!first || c->depth < first->depth)
            first = c;
        if (c->isMain && (!main || c->depth < main->depth))
            main = c;
    }
    return main ? main : first;
}

std::vector<Camera*> Camera::AllLive() {
    std::vector<Camera*> out = Live();
    std::stable_sort(out.begin(), out.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    Vector3 eye = t.Position();
    return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspectiveLH_ZO(fieldOfView * Math::Deg2Rad, aspect > 0 ? aspect : 1.0f, nearClip,
                                 farClip);
}

void Camera::OnEnable() {
    Live().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Live(), this);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("clearColor", &Camera::clearColor)
        .Field("clearColorBuffer", &Camera::clearColorBuffer)
        .Field("depth", &Camera::depth)
        .Field("isMain", &Camera::isMain);
}

}  // namespace Platform
