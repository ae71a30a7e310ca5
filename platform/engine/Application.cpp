/*
 * Answers questions about the running program and carries its requests to open addresses, quit and
 * pause. The static calls look up the current engine's Application and forward to it; with no
 * engine they return defaults or do nothing. An address passes IsAcceptableUrl before it reaches
 * the opener, while quit and pause act only on a change of their flag.
 */
#include "platform/engine/Application.h"

#include <cstdio>

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace Platform {

namespace {

Application* CurrentApp() {
    Engine* engine = Engine::Current();
    return engine ? &engine->App() : nullptr;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // Taking the byte as unsigned matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

}  // namespace

std::string Application::Version() {
    Application* app = CurrentApp();
    return app ? app->version_ : std::string(SD_VERSION);
}

std::string Application::Identifier() {
    Application* app = CurrentApp();
    return app ? app->identifier_ : std::string("com.stuntdrive.game");
}

void Application::OpenURL(std::string_view url) {
    if (Application* app = CurrentApp())
        app->Open(url);
}

void Application::Quit(std::string_view why) {
    if (Application* app = CurrentApp())
        app->RequestQuit(why);
}

NetworkReachability Application::InternetReachability() {
    Application* app = CurrentApp();
    return app ? app->Reachability() : NetworkReachability::NotReachable;
}

// Accepts by scheme, compared without regard to case. The store scheme needs only something after
// its colon, so with "market" set, "market:x" passes and "market:" does not.
bool Application::IsAcceptableUrl(std::string_view url, std::string_view storeScheme) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    std::string scheme = Lower(url.substr(0, colon));
    // Control characters and spaces never belong in an address handed to an opener.
    for (unsigned char c : url) {
        if (c < 0x21 || c == 0x7f)
            return false;
    }
    if (scheme == "http" || scheme == "https") {
        std::string_view rest = url.substr(colon + 1);
        return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
    }
    return !storeScheme.empty() && scheme == Lower(storeScheme) && url.size() > colon + 1;
}

// The address as a log line may show it: control characters as \xNN, so a refused address
// cannot forge further log lines.
static std::string Printable(std::string_view url) {
    std::string out;
    // Unsigned again, so that UTF-8 bytes from 0x80 up are not negative and pass unescaped; a
    // newline becomes \x0a.
    for (unsigned char ch : url) {
        if (ch < 0x20 || ch == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", ch);
            out += buf;
        } else {
            out += char(ch);
        }
    }
    return out;
}

bool Application::Open(std::string_view url) {
    if (!IsAcceptableUrl(url, storeScheme_)) {
        Log::Error("[app] OpenURL refused \"" + Printable(url) +
                   "\": only http and https addresses are opened");
        return false;
    }
    // Recorded before the opener runs, so an accepted address stays in the list even if opening it
    // fails.
    opened_.emplace_back(url);
    // Without an opener the address is only logged, and that counts as success.
    if (!opener_) {
        Log::Info("[app] open URL " + std::string(url));
        return true;
    }
    bool ok = opener_(std::string(url));
    if (!ok)
        Log::Error("[app] could not open " + std::string(url));
    return ok;
}

void Application::RequestQuit(std::string_view why) {
    if (quitRequested_)
        return;
    // Set before the handler runs, so a quit requested from inside the handler returns at once and
    // the first reason stands.
    quitRequested_ = true;
    quitReason_ = why;
    Log::Info("[app] quit requested");
    if (quitHandler_)
        quitHandler_();
}

NetworkReachability Application::Reachability() const {
    return hasOverride_ ? override_ : device_;
}

void Application::SetPaused(bool paused) {
    if (paused_ == paused)
        return;
    paused_ = paused;
    engine_.BroadcastPause(paused);
}

}  // namespace Platform
