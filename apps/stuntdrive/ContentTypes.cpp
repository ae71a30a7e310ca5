#include "apps/stuntdrive/ContentTypes.h"

#include "game/ads/AdsTypes.h"
#include "game/garage/GarageTypes.h"
#include "game/services/ServicesTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneTypes.h"

namespace StuntDrive {

void RegisterContentTypes() {
    Platform::RegisterSceneTypes();
    Platform::RegisterRenderTypes();
    Velkar::Ads::RegisterAdsTypes();
    ::RegisterGarageTypes();
    Velkar::RegisterServicesTypes();
}

}  // namespace StuntDrive
