/*
 * Pays once for a fast pass through a zone, working in a fixed order: read the speed, pay,
 * announce, vibrate, deactivate. Interact returns before any of this when there is no car or it is
 * too slow, which leaves the zone active for another try.
 */
#include "game/driving/SpeedCapture.h"

#include "game/driving/StuntMessage.h"
#include "game/driving/StuntMessageTimer.h"
#include "game/driving/StuntScore.h"
#include "game/state/GlobalManager.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/engine/SceneObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

using namespace Platform;
using Game::Driving::StuntMessage;
using Game::UI::UIManager;

namespace {
constexpr const char* kMessage = "floatingSpeedMessage";
}  // namespace

void SpeedCapture::Reflect(TypeBuilder<SpeedCapture>& t) {
    t.Method("Interact", &SpeedCapture::Interact)
        .Method("InteractLeave", &SpeedCapture::InteractLeave)
        .Method("OFF", &SpeedCapture::OFF);
}

void SpeedCapture::Interact() {
    CarController* car = VehicleRegistry::Of(GetSceneObject().GetEngine()).ActivePlayerVehicle();
    if (!car) {
        Log::Error("[stunts] " + GetSceneObject().Path() +
                   ": no active player vehicle to read the speed of; skipped");
        return;
    }
    float kmh = car->SpeedKmh();
    if (kmh < kMinimumKmh)
        return;
    // Runs while the zone is still active; deactivation comes last, after everything that uses
    // this object.
    SetScore(kmh);
    if (Global::GlobalManager::IsVibrate())
        Haptics::Of(GetSceneObject().GetEngine()).SoftImpact();
    GetSceneObject().SetActive(false);
}

void SpeedCapture::SetScore(float kmh) {
    float whole = Game::Driving::WholeSpeed(kmh);
    // At 80.7 km/h the whole speed is 80, and at 2 cash per km/h the score is 160.
    float score = whole * float(_speedScore);
    // Paid before the message is looked up, so the early return below skips only the announcement.
    Game::Driving::PayScore(score);
    const auto* message = StuntMessage::Find(&UIManager::floatingSpeedMessage, kMessage);
    if (!message)
        return;
    // The hide belongs to the message: by the time the drop ends this zone is inactive, and it
    // may be gone altogether.
    Ref<Image> image = message->floatingImage;
    NumberFormat::FixedText<StuntMessage::kMessageRoom> text;
    text.AppendGeneral(whole).Append("KM/h Cash :  ").AppendGeneral(score);
    StuntMessage::Show(
        *message, text.View(),
        [image] {
            // The panel is checked again when the drop ends, since it may have been destroyed with
            // its screen meanwhile.
            if (Image* panel = image.Get())
                Game::Driving::StuntMessageTimer::HideAfter(*panel, StuntMessage::kHideDelay);
        },
        kMessage);
}

void SpeedCapture::OFF() {
    if (const auto* m = StuntMessage::Find(&UIManager::floatingSpeedMessage, kMessage))
        StuntMessage::Hide(*m, kMessage);
}
