/*
 * Keeps its progress in the image's own fill amount: OnEnable zeroes it, and Update reads it back,
 * adds to it and prints it, until the finished bar switches its own object off.
 */
#include "game/flow/RadialProgressBar.h"

#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

using namespace Platform;

void RadialProgressBar::OnEnable() {
    if (image)
        image->SetFillAmount(0);
}

void RadialProgressBar::Update() {
    if (!image || !loadingpercent) {
        if (!reported_) {
            Log::Error("[RadialProgressBar] " + DebugName() + " is missing its " +
                       (image ? "loadingpercent text" : "image"));
            // Not cleared again, so a reference that is lost a second time is not logged twice.
            reported_ = true;
        }
        return;
    }
    image->SetFillAmount(image->FillAmount() + Time::DeltaTime() / 3.0f);
    loadingpercent->SetText(NumberFormat::PercentP0(image->FillAmount()));
    if (image->FillAmount() > 0.99f) {
        image->SetFillAmount(1.0f);
        loadingpercent->SetText("Done!");
        GetSceneObject().SetActive(false);
    }
}
