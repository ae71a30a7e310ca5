// VehicleStats: the garage's stats widgets, a plain record filled in the scene editor: the name
// text and three bars drawn filled to a fraction (0 to 1).
#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

struct VehicleStats {
    Platform::Ref<Platform::Text> VehicleName;
    Platform::Ref<Platform::Image> SpecsBar1;
    Platform::Ref<Platform::Image> SpecsBar2;
    Platform::Ref<Platform::Image> SpecsBar3;

    static void Reflect(Platform::TypeBuilder<VehicleStats>& t);
};
