// ShippedScenes: the shipped boot and gameplay scenes loaded headless as the program loads them,
// in the build order the game ships with, on the hand-driven ad network and offline (so the ad
// start-up skips the consent step). Buttons are pressed as a player would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "apps/stuntdrive/ContentTypes.h"
#include "game/state/GlobalManager.h"
#include "platform/ads/TestAdNetwork.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/SceneIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "support/EngineFixture.h"

namespace ShippedScenesTest {

using namespace Platform;

class ShippedScenes : public TestSupport::EngineFixture {
public:
    ShippedScenes() {
        Global::GlobalManager::Reset();
        StuntDrive::RegisterContentTypes();
        // The build order the game ships with (the content's index may still lag behind).
        std::string error;
        auto index = SceneIndex::Parse("test index", R"({"scenes": [
            {"name": "Boot", "buildIndex": 0, "file": "scenes/Boot.json"},
            {"name": "Gameplay", "buildIndex": 1, "file": "scenes/Gameplay.json"},
            {"name": "Day Scene", "buildIndex": 2, "file": "scenes/DayScene.json"}]})",
                                       error);
        EXPECT_TRUE(index) << error;
        if (index)
            index->RegisterWith(E().Scenes());
        network = &Ads::TestAdNetwork::Install(E());
        // Offline, the ad start-up skips the consent step and releases the loader at once.
        E().App().OverrideReachability(NetworkReachability::NotReachable);
    }

    SceneObject* Find(const std::string& path) { return E().Scenes().FindObject(path); }
    bool Shown(const std::string& path) {
        SceneObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    // Presses a button by path as a player would; false when it is missing or not pressable.
    bool Press(const std::string& path) {
        SceneObject* o = Find(path);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        return b && o->ActiveInHierarchy() && b->Press();
    }
    // Clicks the control at `path` through the pointer, as a finger on the screen does; false
    // when it is missing or not shown.
    bool Click(const std::string& path) {
        SceneObject* o = Find(path);
        auto* rect = o ? o->GetComponent<RectTransform>() : nullptr;
        if (!rect || !o->ActiveInHierarchy())
            return false;
        auto& events = UISystem::Of(E()).Events();
        const Vector2 at = UIEventSystem::ScreenPointOf(*rect);
        events.PointerDown(1, at);
        events.PointerUp(1, at);
        return true;
    }
    int Errors() { return LogCapture().Count(LogLevel::Error, ""); }
    std::string ErrorLines() {
        std::string all;
        for (const LogEntry& e : LogCapture().Captured()) {
            if (e.level == LogLevel::Error)
                all += e.message + "\n";
        }
        return all;
    }

    // Loads the boot scene and runs until the gameplay scene has replaced it.
    void Boot() {
        ASSERT_NE(E().Scenes().LoadSceneNow("Boot"), nullptr);
        Seconds(3.5);
        ASSERT_NE(E().Scenes().Find("Gameplay"), nullptr) << ErrorLines();
        Frames(2);  // the screen manager's start-up
    }

    // The boot scene online, its consent step answered (none needed) and the SDK started.
    void BootOnline() {
        E().App().OverrideReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        ASSERT_NE(E().Scenes().LoadSceneNow("Boot"), nullptr);
        Frames(1);
        network->CompleteConsentUpdate(Ads::ConsentStatus::NotRequired,
                                       Ads::PrivacyOptionsRequirementStatus::NotRequired);
        Frames(1);
        network->CompleteInitialize();
        Frames(2);
    }

    Ads::TestAdNetwork* network = nullptr;
};

}  // namespace ShippedScenesTest
