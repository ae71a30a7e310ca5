// Coins turn only near the main camera (further out, every fourth frame), and take up the turn
// they would have had when the camera arrives; the entries of coins that are gone are let go.
#include <gtest/gtest.h>

#include "game/world/CoinSpin.h"
#include "game/world/Coins.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

namespace {

using Platform::SceneObject;

class CoinSpinTest : public TestSupport::EngineFixture {
protected:
    Coins& Coin(const char* name, Platform::Vector3 at) {
        SceneObject& o = SceneObject::Create(name);
        o.GetTransform().SetPosition(at);
        return o.AddComponent<Coins>();  // a turn every 3 s
    }
    static float Yaw(Coins& c) {
        float y = c.GetTransform().LocalEulerAngles().y;
        return y < 0 ? y + 360 : y;
    }
};

TEST_F(CoinSpinTest, OnlyCoinsNearTheCameraTurnAndFarOnesCatchUpWhenItComes) {
    SceneObject& eye = SceneObject::Create("Main Camera");
    eye.AddComponent<Platform::Camera>().isMain = true;
    Coins& near = Coin("Near", {10, 1, 0});
    Coins& mid = Coin("Mid", {80, 1, 0});  // a few pixels tall: every fourth frame
    Coins& far = Coin("Far", {600, 1, 0});
    Frames(1);
    Seconds(0.75);  // a quarter turn
    EXPECT_NEAR(Yaw(near), 90, 2);
    EXPECT_NEAR(Yaw(mid), 90, 8) << "at most four frames (8 degrees) behind";
    EXPECT_NEAR(Yaw(far), 0, 1e-3);

    // One frame later (2 degrees on) the far coin stands where it would have been all along,
    // and the one the camera left keeps its pose.
    eye.GetTransform().SetPosition({590, 1, 0});
    Frames(1);
    EXPECT_NEAR(Yaw(far), 92, 2e-3);
    EXPECT_NEAR(Yaw(near), 90, 2);
    const float left = Yaw(near);
    Frames(5);
    EXPECT_EQ(Yaw(near), left);
    EXPECT_NEAR(Yaw(far), 102, 2e-3);
}

TEST_F(CoinSpinTest, CoinsThatAreGoneAreLetGo) {
    auto& spin = Game::World::CoinSpin::Of(E());
    for (int round = 0; round < 20; ++round) {
        std::vector<SceneObject*> copies;
        for (int i = 0; i < 50; ++i)
            copies.push_back(&Coin("Copy", {float(i), 1, 0}).GetSceneObject());
        Frames(1);
        for (SceneObject* o : copies)
            Platform::Destroy(*o);
        Frames(1);
    }
    EXPECT_LT(spin.Count(), 200u) << "every level copy's coins are still held";
}

}  // namespace
