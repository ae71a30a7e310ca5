/*
 * Flattens the UI system's walk over the canvases into one list, kept in visiting order. Items
 * point at the visited components without owning them, so a list must not be read after one of
 * them is destroyed.
 */
#include "platform/ui/UIDrawList.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace Platform {

void UIDrawList::Build(const UISystem& ui) {
    items_.clear();
    ui.ForEachGraphic([&](const UIVisit& v) {
        RectTransform* rect = v.graphic->Rect();
        if (!rect)
            return;
        UIDrawItem item;
        item.image = dynamic_cast<const Image*>(v.graphic);
        item.text = item.image ? nullptr : dynamic_cast<const Text*>(v.graphic);
        if (!item.image && !item.text)
            return;
        item.color = v.graphic->GetColor();
        item.color.a *= v.groupAlpha;
        if (item.color.a <= 0)
            return;
        float s = v.canvas->ScaleFactor();
        Vector2 half = ui.ScreenSize() * 0.5f;
        // Applied right to left: world to canvas space, units to pixels, then the origin from the
        // screen's centre to its corner. At 1920 x 1080 and scale 2, canvas point (100, 0) lands
        // on (1160, 540).
        Matrix4 screenFromWorld = glm::translate(Matrix4(1.0f), Vector3(half, 0)) *
                                  glm::scale(Matrix4(1.0f), Vector3(s, s, 1)) *
                                  v.canvas->GetTransform().WorldToLocalMatrix();
        item.toScreen = screenFromWorld * v.graphic->GetTransform().LocalToWorldMatrix();
        item.size = rect->Size();
        item.scaleFactor = s;
        items_.push_back(item);
    });
}

}  // namespace Platform
