/*
 * Ties each widget reference to a string key through chained calls on the type builder.
 */
#include "game/garage/VehicleStats.h"

void VehicleStats::Reflect(Platform::TypeBuilder<VehicleStats>& t) {
    t.Field("VehicleName", &VehicleStats::VehicleName)
        .Field("SpecsBar1", &VehicleStats::SpecsBar1)
        .Field("SpecsBar2", &VehicleStats::SpecsBar2)
        .Field("SpecsBar3", &VehicleStats::SpecsBar3);
}
