/*
 * Sends each static call to the current network, looked up anew every time, so a network installed
 * later is used from the next call on. Callbacks are moved into the network when there is one;
 * otherwise they are posted to the engine's main loop with a failure answer. The plain status
 * queries fall back to a neutral value.
 */
#include "platform/ads/MobileAds.h"

#include "platform/core/Log.h"

namespace Platform::Ads {

namespace {

// Returns null after logging; `what` completes the sentence, as in "no ad network is installed:
// consent form skipped".
AdNetwork* Network(const char* what) {
    AdNetwork* network = AdNetwork::Current();
    if (!network)
        Log::Error(std::string("[ads] no ad network is installed: ") + what + " skipped");
    return network;
}

// Answers a callback on the main loop when there is no network to do it.
void PostToMainLoop(Function<void()> work) {
    // Without a current engine there is no loop to post to, and the work is dropped uncalled.
    if (Engine* engine = Engine::Current())
        engine->Executor().Post(std::move(work));
}

FormError NoNetworkFormError() {
    return {int(AdErrorCode::NoNetworkInstalled), "No ad network."};
}

}  // namespace

void MobileAds::Initialize(InitializationCallback onComplete) {
    // onComplete is moved only inside this branch, so the code below it still holds the whole
    // callback. The other entry points rely on the same order.
    if (AdNetwork* network = Network("initialization"))
        return network->Initialize(std::move(onComplete));
    // An empty callback is tested before it is wrapped, since the wrapper would call it unchecked.
    if (onComplete)
        PostToMainLoop([cb = std::move(onComplete)] { cb(std::nullopt); });
}

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    if (AdNetwork* network = Network("request configuration")) {
        network->SetRequestConfiguration(configuration);
    }
}

void MobileAds::RaiseAdEventsOnMainThread(bool on) {
    if (AdNetwork* network = Network("main-thread switch"))
        network->SetRaiseAdEventsOnMainThread(on);
}

void MobileAds::OpenAdInspector(InspectorClosedCallback onClosed) {
    if (AdNetwork* network = Network("ad inspector"))
        return network->OpenAdInspector(std::move(onClosed));
    if (onClosed) {
        PostToMainLoop([cb = std::move(onClosed)] {
            cb(AdInspectorError{AdErrorCode::NoNetworkInstalled, "No ad network is installed."});
        });
    }
}

void ConsentInformation::Update(const ConsentRequestParameters& parameters,
                                ConsentCallback onUpdated) {
    if (AdNetwork* network = Network("consent update")) {
        return network->RequestConsentInfoUpdate(parameters, std::move(onUpdated));
    }
    if (onUpdated)
        PostToMainLoop([cb = std::move(onUpdated)] { cb(NoNetworkFormError()); });
}

// Asks Current directly instead of Network, so a game may poll this without a network and log
// nothing. The next two queries do the same.
ConsentStatus ConsentInformation::GetConsentStatus() {
    AdNetwork* network = AdNetwork::Current();
    return network ? network->GetConsentStatus() : ConsentStatus::Unknown;
}

PrivacyOptionsRequirementStatus ConsentInformation::GetPrivacyOptionsRequirementStatus() {
    AdNetwork* network = AdNetwork::Current();
    return network ? network->GetPrivacyOptionsRequirementStatus()
                   : PrivacyOptionsRequirementStatus::Unknown;
}

// No network counts as no permission.
bool ConsentInformation::CanRequestAds() {
    AdNetwork* network = AdNetwork::Current();
    return network && network->CanRequestAds();
}

void ConsentForm::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    if (AdNetwork* network = Network("consent form")) {
        return network->LoadAndShowConsentFormIfRequired(std::move(onDismissed));
    }
    if (onDismissed)
        PostToMainLoop([cb = std::move(onDismissed)] { cb(NoNetworkFormError()); });
}

void ConsentForm::ShowPrivacyOptionsForm(ConsentCallback onDismissed) {
    if (AdNetwork* network = Network("privacy options form"))
        return network->ShowPrivacyOptionsForm(std::move(onDismissed));
    if (onDismissed)
        PostToMainLoop([cb = std::move(onDismissed)] { cb(NoNetworkFormError()); });
}

}  // namespace Platform::Ads
