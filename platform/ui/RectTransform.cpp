/*
 * Converts between the anchored position and the Transform's local position, the only one stored,
 * and derives sizes from the anchors. Size and ParentSize call each other up the hierarchy until a
 * canvas, an element whose anchors coincide or a parent without a rectangle ends the climb.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace Platform {

Vector2 RectTransform::AnchorOffset() const {
    Vector2 centre = (anchorMin_ + anchorMax_) * 0.5f;
    if (centre == Vector2(0.5f, 0.5f))
        return {0, 0};  // the common case needs no parent size
    // With both anchors at (1, 1) in a 200 x 100 parent this is (0.5, 0.5) * (200, 100) = (100,
    // 50), its top right corner.
    return (centre - Vector2(0.5f, 0.5f)) * ParentSize();
}

bool RectTransform::AnchorsCentred() const {
    return (anchorMin_ + anchorMax_) * 0.5f == Vector2(0.5f, 0.5f);
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3& local = GetSceneObject().GetTransform().LocalPosition();
    return Vector2(local.x, local.y) - AnchorOffset();
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
    Transform& t = GetSceneObject().GetTransform();
    Vector2 local = p + AnchorOffset();
    t.SetLocalPosition(Vector3(local.x, local.y, t.LocalPosition().z));
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    // Read before the anchors change, because the offset depends on them; writing it back
    // afterwards keeps the anchored position and shifts the local one.
    Vector2 anchored = AnchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    ++anchorsVersion_;
    SetAnchoredPosition(anchored);
}

void RectTransform::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    sizeDelta_ = {0, 0};
    SetAnchoredPosition({0, 0});
}

Vector2 RectTransform::ParentSize() const {
    SceneObject* parent = GetSceneObject().Parent();
    if (parent) {
        if (auto* rect = parent->GetComponent<RectTransform>())
            return rect->Size();
    }
    if (auto* canvas = GetSceneObject().GetComponentInParent<Canvas>())
        return canvas->Size();
    return Canvas::kReferenceSize;
}

Vector2 RectTransform::Size() const {
    // A canvas on the same object decides the size, ahead of sizeDelta and anchors.
    if (auto* canvas = GetSceneObject().GetComponent<Canvas>())
        return canvas->Size();
    Vector2 extent = anchorMax_ - anchorMin_;
    if (extent == Vector2(0, 0))
        return sizeDelta_;
    // Anchors (0,0)-(1,1) with sizeDelta (-20, 0) in a 200 x 100 parent give 180 x 100.
    return sizeDelta_ + extent * ParentSize();
}

void RectTransform::SetAsLastSibling() {
    GetSceneObject().SetAsLastSibling();
}

void RectTransform::SetAsFirstSibling() {
    GetSceneObject().SetAsFirstSibling();
}

bool RectTransform::ContainsWorldPoint(const Vector2& worldPoint) const {
    // In local space the centre is the origin, so one half extent serves both sides; points on the
    // edge count as inside.
    Vector3 local = GetTransform().InverseTransformPoint(Vector3(worldPoint, 0));
    Vector2 half = Size() * 0.5f;
    return local.x >= -half.x && local.x <= half.x && local.y >= -half.y && local.y <= half.y;
}

}  // namespace Platform
