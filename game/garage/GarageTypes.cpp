/*
 * Enters the garage's types in the registry under fixed names, while each type describes its own
 * fields and methods in its Reflect. The enum goes in before Rotation, whose axis field uses it,
 * and the records before VehicleSelection. Scene data refers to these strings, so changing one
 * here breaks data that still has the old name.
 */
#include "game/garage/GarageTypes.h"

#include "game/garage/CarColor.h"
#include "game/garage/LoadMissingScene.h"
#include "game/garage/PowerShow.h"
#include "game/garage/Rotation.h"
#include "game/garage/SpecificationsValue.h"
#include "game/garage/TouchRotateObject.h"
#include "game/garage/VehicleSelection.h"
#include "game/garage/VehicleStats.h"
#include "game/garage/Vehicles.h"
#include "platform/scene/TypeRegistry.h"

void RegisterGarageTypes() {
    using Axis = Rotation::RotationAxis;
    // One entry for each enumerator; a new one needs its own line here to have a name.
    Platform::RegisterEnum<Axis>("RotationAxis", {{"All", Axis::All},
                                                  {"X", Axis::X},
                                                  {"X_Inverse", Axis::X_Inverse},
                                                  {"Y", Axis::Y},
                                                  {"Y_Inverse", Axis::Y_Inverse},
                                                  {"Z", Axis::Z},
                                                  {"Z_Inverse", Axis::Z_Inverse}});
    Platform::RegisterType<Rotation>("Rotation");
    Platform::RegisterType<TouchRotateObject>("TouchRotateObject");
    Platform::RegisterType<CarColor>("CarColor");
    Platform::RegisterType<PowerShow>("PowerShow");
    Platform::RegisterType<LoadMissingScene>("LoadMissingScene");
    // Records before the component that holds them.
    Platform::RegisterType<SpecificationsValue>("SpecificationsValue");
    // SpecificationsValue is already in by now, which matters for Vehicles below, since it
    // contains one.
    Platform::RegisterType<VehicleStats>("VehicleStats");
    Platform::RegisterType<Vehicles>("Vehicles");
    Platform::RegisterType<VehicleSelection>("VehicleSelection");
}
