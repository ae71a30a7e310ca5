// SpecificationsValue: the three stats-bar values of one catalogue vehicle, each the fill
// fraction (0 to 1) of its bar in the garage.
#pragma once

#include "platform/scene/TypeBuilder.h"

struct SpecificationsValue {
    float Specs1 = 0;
    float Specs2 = 0;
    float Specs3 = 0;

    static void Reflect(Platform::TypeBuilder<SpecificationsValue>& t);
};
