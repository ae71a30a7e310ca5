// RadialProgressBar: a self-running circular progress indicator. Each activation empties it; it
// then fills by a third of the frame time per frame (full in 3 s of game time), showing the fill
// as a whole percentage, and on the frame the fill first passes 0.99 it snaps to full, shows
// "Done!" and deactivates its own object.
// Relies on: image and loadingpercent, set in the scene (a missing one is logged once).
#pragma once

#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class RadialProgressBar : public Platform::Component {
public:
    Platform::Ref<Platform::Image> image;
    Platform::Ref<Platform::Text> loadingpercent;

    void OnEnable() override;
    void Update() override;

private:
    bool reported_ = false;
};
