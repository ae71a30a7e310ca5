/*
 * Binds the catalogue record's fields to string keys spelled exactly like the members, mixed case
 * included. A new member needs its own entry here to be reflected.
 */
#include "game/garage/Vehicles.h"

void Vehicles::Reflect(Platform::TypeBuilder<Vehicles>& t) {
    t.Field("VehicleName", &Vehicles::VehicleName)
        .Field("Vehicle", &Vehicles::Vehicle)
        .Field("spawnPoint", &Vehicles::spawnPoint)
        .Field("VehiclePrice", &Vehicles::VehiclePrice)
        .Field("UnlockWithVideo", &Vehicles::UnlockWithVideo)
        .Field("specificationValues", &Vehicles::specificationValues)
        .Field("vehicleMat", &Vehicles::vehicleMat)
        .Field("vehicleColor", &Vehicles::vehicleColor);
}
