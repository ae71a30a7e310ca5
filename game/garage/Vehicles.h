// Vehicles: one entry of the garage's catalogue, a plain record held by value in
// VehicleSelection::vehiclesList and filled in the scene editor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/garage/SpecificationsValue.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/scene/TypeBuilder.h"

struct Vehicles {
    // Name shown in the garage.
    std::string VehicleName;
    // The drivable vehicle itself (its root object).
    Platform::Ref<Platform::SceneObject> Vehicle;
    // Where this vehicle is displayed when the garage does not use one fixed point.
    Platform::Ref<Platform::SceneObject> spawnPoint;
    // Price in cash.
    int32_t VehiclePrice = 0;
    // Unlocked by watching a rewarded advertisement instead of paying.
    bool UnlockWithVideo = false;
    // The three stats-bar values.
    SpecificationsValue specificationValues;
    // The body material that painting recolours (shared by everything drawn with it).
    std::shared_ptr<Platform::Material> vehicleMat;
    // The paint choices.
    std::vector<Platform::Color> vehicleColor;

    static void Reflect(Platform::TypeBuilder<Vehicles>& t);
};
