#include "game/garage/GarageTypes.h"

#include "game/garage/Rotation.h"
#include "game/garage/TouchRotateObject.h"
#include "platform/scene/TypeRegistry.h"

void RegisterGarageTypes() {
    using Axis = Rotation::RotationAxis;
    Platform::RegisterEnum<Axis>("RotationAxis", {{"All", Axis::All},
                                                  {"X", Axis::X},
                                                  {"X_Inverse", Axis::X_Inverse},
                                                  {"Y", Axis::Y},
                                                  {"Y_Inverse", Axis::Y_Inverse},
                                                  {"Z", Axis::Z},
                                                  {"Z_Inverse", Axis::Z_Inverse}});
    Platform::RegisterType<Rotation>("Rotation");
    Platform::RegisterType<TouchRotateObject>("TouchRotateObject");
}
