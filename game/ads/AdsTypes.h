// RegisterAdsTypes: puts the advertising components, records and enums in the type registry so
// that scene files can hold them. Idempotent; called at start-up before any scene loads.
#pragma once

namespace Velkar::Ads {

void RegisterAdsTypes();

}  // namespace Velkar::Ads
