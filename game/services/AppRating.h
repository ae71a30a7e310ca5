// AppRating: the rating buttons. DirectlyOpen opens the game's product page in the app store:
// the configured store page address (ending in "id=") followed by the application identifier.
// Review is kept for the scene's bindings and does nothing.
//
// Relies on the app configuration (AppConfig) and the application identifier and URL opener.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

class AppRating : public Platform::Component {
public:
    // No effect.
    void Review();
    // Opens the store product page; with no store page configured, logs an error and opens
    // nothing.
    void DirectlyOpen();

    // The address DirectlyOpen opens, or empty when no store page is configured.
    static std::string StorePageAddress();

    static void Reflect(Platform::TypeBuilder<AppRating>& t);
};
