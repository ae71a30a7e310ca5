/*
 * Builds the store address from the shared configuration and opens it on request. An empty result
 * from StorePageAddress is the signal for DirectlyOpen to log an error instead.
 */
#include "game/services/AppRating.h"

#include "game/services/AppConfig.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"

void AppRating::Review() {}

std::string AppRating::StorePageAddress() {
    const std::string& page = Velkar::AppConfig::Shared().storePageUrl;
    if (page.empty())
        return {};
    // Parse accepts only a page ending in "id=", so joining the two makes the identifier the value
    // of that parameter.
    return page + Platform::Application::Identifier();
}

void AppRating::DirectlyOpen() {
    std::string address = StorePageAddress();
    if (address.empty()) {
        Platform::Log::Error("[app] AppRating: no store page configured (storePageUrl in " +
                             Velkar::AppConfig::DefaultPath() + "); nothing opened");
        return;
    }
    Platform::Application::OpenURL(address);
}

void AppRating::Reflect(Platform::TypeBuilder<AppRating>& t) {
    t.Method("Review", &AppRating::Review).Method("DirectlyOpen", &AppRating::DirectlyOpen);
}
