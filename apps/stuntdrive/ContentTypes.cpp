/*
 * Fills the type registry by calling each package's own registration, the platform's first and
 * then the game's. Normal runs, --validate and --list-types all go through this one function, so a
 * module added here becomes known to the three of them together.
 */
#include "apps/stuntdrive/ContentTypes.h"

#include "game/ads/AdsTypes.h"
#include "game/driving/DrivingTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/garage/GarageTypes.h"
#include "game/hud/HudTypes.h"
#include "game/interaction/InteractionTypes.h"
#include "game/services/ServicesTypes.h"
#include "game/ui/UiGameTypes.h"
#include "game/world/WorldTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneTypes.h"
#include "platform/ui/UiTypes.h"
#include "platform/vehicle/VehicleTypes.h"
#include "platform/world/StreamingTypes.h"

namespace StuntDrive {

void RegisterContentTypes() {
    Platform::RegisterSceneTypes();
    Platform::RegisterRenderTypes();
    Platform::RegisterUiTypes();
    Platform::RegisterAudioTypes();
    Platform::RegisterPhysicsTypes();
    Platform::RegisterVehicleTypes();
    Platform::RegisterStreamingTypes();
    // From here on the game's modules. The calls with a bare leading :: name functions at global
    // scope, outside any namespace.
    Velkar::Ads::RegisterAdsTypes();
    ::RegisterGarageTypes();
    Velkar::RegisterServicesTypes();
    ::RegisterInteractionTypes();
    ::RegisterDrivingTypes();
    ::RegisterWorldTypes();
    ::RegisterFlowTypes();
    ::RegisterHudTypes();
    Game::UI::RegisterUiGameTypes();
}

}  // namespace StuntDrive
