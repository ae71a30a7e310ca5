// MobileAds, ConsentInformation, ConsentForm: the SDK's static entry points over the current
// engine's ad network (AdNetwork::Current). Without an installed network each call logs an
// error naming what was skipped and, where a callback was given, answers it with an error on
// the main loop, so start-up code never waits forever. Main thread only.
#pragma once

#include "platform/ads/AdNetwork.h"

namespace Platform::Ads {

class MobileAds {
public:
    // Starts the SDK; `onComplete` gets the status (none when initialization failed).
    static void Initialize(InitializationCallback onComplete);
    static void SetRequestConfiguration(const RequestConfiguration& configuration);
    // On: every ad event and callback runs on the main loop through the MainThreadExecutor.
    static void RaiseAdEventsOnMainThread(bool on);
    // Opens the inspector listing every ad slot; `onClosed` gets an error or none.
    static void OpenAdInspector(InspectorClosedCallback onClosed);
};

class ConsentInformation {
public:
    // Refreshes the consent statuses; `onUpdated` gets a form error or none.
    static void Update(const ConsentRequestParameters& parameters, ConsentCallback onUpdated);
    static ConsentStatus GetConsentStatus();
    static PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
    static bool CanRequestAds();
};

class ConsentForm {
public:
    // Loads and shows the consent form when the statuses require one; `onDismissed` is called
    // once in every outcome (dismissed, not needed, failed) with a form error or none.
    static void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed);
    // Loads and shows the form again, whatever the statuses, so the user can change an earlier
    // choice (a settings control); `onDismissed` is called once, with a form error or none.
    static void ShowPrivacyOptionsForm(ConsentCallback onDismissed);
};

}  // namespace Platform::Ads
