#include "support/UiPointer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"

namespace TestSupport {

using namespace Platform;

namespace {

bool Within(const SceneObject* object, const SceneObject& target) {
    for (; object; object = object->Parent()) {
        if (object == &target)
            return true;
    }
    return false;
}

}  // namespace

std::optional<Vector2> ClickPoint(Engine& engine, SceneObject& target) {
    UISystem& ui = UISystem::Of(engine);
    const Vector2 screen = ui.ScreenSize();
    constexpr int kSteps = 48;
    // From the centre outwards would be nicer to look at; the grid's first hit is as good a press.
    for (int j = 1; j < kSteps; ++j) {
        for (int i = 1; i < kSteps; ++i) {
            const Vector2 p{screen.x * float(i) / kSteps, screen.y * float(j) / kSteps};
            Graphic* top = ui.Raycast(p);
            if (top && Within(&top->GetSceneObject(), target))
                return p;
        }
    }
    return std::nullopt;
}

}  // namespace TestSupport
