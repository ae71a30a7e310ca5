// SoundController: a scrollbar that sets the music volume, the volume of the game manager's
// shared audio source. Applied at the first run and by SoundVolume (bound to the scrollbar's
// value change); not stored, so each scene load starts from the scrollbar's value.
//
// Relies on the game manager's audio source; a missing one is logged and nothing is set.
#pragma once

#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Scrollbar.h"

class SoundController : public Platform::Component {
public:
    // The volume control; the scrollbar on this object when not set.
    Platform::Ref<Platform::Scrollbar> slider;

    void Start() override;
    // Sets the music volume to the scrollbar's value.
    void SoundVolume();

    static void Reflect(Platform::TypeBuilder<SoundController>& t) {
        t.Field("slider", &SoundController::slider)
            .Method("SoundVolume", &SoundController::SoundVolume);
    }

private:
    void Apply(const char* operation);
};
