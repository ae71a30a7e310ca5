/*
 * Lists the record's three fields by name so that scene data can set them.
 */
#include "game/garage/SpecificationsValue.h"

void SpecificationsValue::Reflect(Platform::TypeBuilder<SpecificationsValue>& t) {
    t.Field("Specs1", &SpecificationsValue::Specs1)
        .Field("Specs2", &SpecificationsValue::Specs2)
        .Field("Specs3", &SpecificationsValue::Specs3);
}
