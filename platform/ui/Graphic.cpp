/*
 * Looks up the graphic's rectangle among its own object's components at each call.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

RectTransform* Graphic::Rect() const {
    return GetComponent<RectTransform>();
}

}  // namespace Platform
