// AdsFixture: a fresh engine with the hand-driven ad network, an ad controller on its own object
// (with a backdrop canvas and a disabled loader), and helpers that walk the start-up.
#pragma once

#include <gtest/gtest.h>

#include "game/ads/AdsConfig.h"
#include "game/ads/AdsController.h"
#include "game/state/GlobalManager.h"
#include "platform/ads/TestAdNetwork.h"
#include "tests/support/EngineFixture.h"

namespace AdsTest {

using Platform::Ads::AdFormat;
using Platform::Ads::ConsentStatus;
using Platform::Ads::PrivacyOptionsRequirementStatus;
using Velkar::Ads::AdsController;
using Velkar::Ads::BannerPosition;

// Stands in for the boot scene's loader: records whether it was enabled and ran.
class LoaderProbe : public Platform::Component {
public:
    void Start() override { started = true; }
    bool started = false;
};

class AdsFixture : public TestSupport::EngineFixture {
public:
    using EngineFixture::E;
    using EngineFixture::Frames;
    using EngineFixture::LogCapture;
    using EngineFixture::Seconds;

    AdsFixture() : network(Platform::Ads::TestAdNetwork::Install(E())) {}

    // Creates the controller (it first runs at the next frame).
    AdsController& CreateController(bool withCanvas = true) {
        auto& object = Platform::SceneObject::Create("AdsController");
        auto& loaderObject = Platform::SceneObject::Create("Loader");
        loader = &loaderObject.AddComponent<LoaderProbe>();
        loader->SetEnabled(false);
        controller = &object.AddComponent<AdsController>();
        controller->sceneLoader = Platform::Ref<Platform::Component>(loader);
        if (withCanvas) {
            canvas = &Platform::SceneObject::Create("BannerCanvas");
            canvas->SetActive(false);
            controller->canvas = Platform::Ref<Platform::SceneObject>(canvas);
        }
        return *controller;
    }

    // First run plus the consent answer and the SDK initialization; ready for requests.
    void Boot(
        ConsentStatus consent = ConsentStatus::NotRequired,
        PrivacyOptionsRequirementStatus privacy = PrivacyOptionsRequirementStatus::NotRequired) {
        if (!controller)
            CreateController();
        Frames(1);
        network.CompleteConsentUpdate(consent, privacy);
        Frames(1);
        network.CompleteInitialize();
        Frames(2);
    }
    // Boot, then let the preload routine run its course.
    void BootAndPreload() {
        Boot();
        Seconds(5);
    }
    // Completes the pending load of `format` and delivers it.
    void Deliver(AdFormat format) {
        ASSERT_TRUE(network.CompleteLoad(format));
        Frames(1);
    }
    int Lines(std::string_view text) { return LogCapture().Count(Platform::LogLevel::Info, text); }
    bool Logged(std::string_view text) { return Lines(text) > 0; }
    void SetAdsRemoved(bool removed) { Global::GlobalManager::SetEnableAds(!removed); }
    void GoOffline() {
        E().App().OverrideReachability(Platform::NetworkReachability::NotReachable);
    }

    Platform::Ads::TestAdNetwork& network;
    AdsController* controller = nullptr;
    LoaderProbe* loader = nullptr;
    Platform::SceneObject* canvas = nullptr;
};

}  // namespace AdsTest
