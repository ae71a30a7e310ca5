// Mossgrove::SetLastSibling: puts its element above its siblings on every activation.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/TypeBuilder.h"

namespace Mossgrove {

class SetLastSibling : public Platform::Component {
public:
    void OnEnable() override { GetSceneObject().SetAsLastSibling(); }

    static void Reflect(Platform::TypeBuilder<SetLastSibling>&) {}
};

}  // namespace Mossgrove
