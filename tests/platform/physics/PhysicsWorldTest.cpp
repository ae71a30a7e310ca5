#include <gtest/gtest.h>

#include "ContactRecorder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineFixture.h"

using namespace Platform;
using TestSupport::ContactRecorder;
using Lines = std::vector<std::string>;

namespace {

class PhysicsTest : public TestSupport::EngineFixture {
protected:
    SceneObject& Box(const char* name, Vector3 pos, Vector3 size, bool trigger = false) {
        SceneObject& o = SceneObject::Create(name);
        o.GetTransform().SetPosition(pos);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }
    RigidBody& Body(SceneObject& o, float mass = 1, bool gravity = true) {
        auto& b = o.AddComponent<RigidBody>();
        b.mass = mass;
        b.useGravity = gravity;
        return b;
    }
    PhysicsWorld& World() { return PhysicsWorld::Of(E()); }
};

// Pushes its body with a constant force from FixedUpdate, as game code does.
class Pusher : public Component {
public:
    Vector3 force{0};
    void FixedUpdate() override { GetComponent<RigidBody>()->AddForce(force); }
};

}  // namespace

TEST_F(PhysicsTest, GravityAndForcesFollowTheStepArithmetic) {
    auto& ball = SceneObject::Create("Ball");
    ball.AddComponent<SphereCollider>();
    Body(ball, 2.0f);
    Seconds(1.0);  // 50 steps of 0.02 s
    EXPECT_NEAR(ball.GetComponent<RigidBody>()->Velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(ball.GetTransform().Position().y, -0.5f * 9.81f * 1.02f, 0.01f);  // semi-implicit

    // A force over one step changes the velocity by f x step / mass.
    auto& sled = SceneObject::Create("Sled");
    sled.GetTransform().SetPosition({100, 0, 0});
    sled.AddComponent<BoxCollider>();
    auto& body = Body(sled, 4.0f, false);
    sled.AddComponent<Pusher>().force = {200, 0, 0};
    Frames(3);  // 2 steps happen in 3 frames of 1/60 s at 50 Hz
    EXPECT_EQ(World().StepCount(), 52u);
    EXPECT_NEAR(body.Velocity().x, 2 * 200 * 0.02f / 4.0f, 1e-4f);
}

TEST_F(PhysicsTest, TriggerEnterAndExitReachBothSidesOncePerPair) {
    auto& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    auto& car = Box("Car", {-5, 0, 0}, {1, 1, 1});
    auto& body = Body(car, 1, false);
    // A second collider on a child: the pair is per collider, the body's object hears both.
    auto& roof = SceneObject::Create("Roof", &car);
    roof.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    auto& carLog = car.AddComponent<ContactRecorder>();
    body.SetVelocity({10, 0, 0});
    Seconds(1.0);
    // The smaller roof leaves first.
    EXPECT_EQ(zoneLog.lines, (Lines{"enter Car", "enter Roof", "exit Roof", "exit Car"}));
    EXPECT_EQ(carLog.lines, (Lines{"enter Zone", "enter Zone", "exit Zone", "exit Zone"}));
}

TEST_F(PhysicsTest, DeactivatedObjectsLeaveSilentlyAndRejoinWithANewEnter) {
    auto& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    auto& car = Box("Car", {0, 0, 0}, {1, 1, 1});
    Body(car, 1, false);
    Frames(3);
    EXPECT_EQ(zoneLog.lines, (Lines{"enter Car"}));
    zone.SetActive(false);
    Frames(3);
    EXPECT_EQ(World().TriggerCount(), 0u);
    zone.SetActive(true);
    Frames(3);
    EXPECT_EQ(zoneLog.lines, (Lines{"enter Car", "enter Car"}));
    // A callback that deactivates its own object: no exit, nothing more for anyone.
    auto& carLog = car.AddComponent<ContactRecorder>();
    zoneLog.onLine = [&](const std::string&) { zone.SetActive(false); };
    zone.SetActive(false);
    zone.SetActive(true);
    Frames(3);
    EXPECT_EQ(zoneLog.lines.size(), 3u);
    EXPECT_TRUE(carLog.lines.empty());
}

// Bodies that do not move are not tested against the triggers again, and keep their pairs; what
// joins around them still meets them, and a hand move is seen at the next step.
TEST_F(PhysicsTest, RestingBodiesKeepTheirTriggerPairsAndMeetWhatJoinsAroundThem) {
    auto& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    auto& crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
    Body(crate).isKinematic = true;
    Seconds(1.0);
    EXPECT_EQ(zoneLog.lines, (Lines{"enter Crate"}));

    // A static trigger made around the resting crate, and a static wall inside a resting
    // body's own trigger.
    auto& late = Box("Late zone", {0, 0, 0}, {3, 3, 3}, true);
    auto& lateLog = late.AddComponent<ContactRecorder>();
    auto& sensor = Box("Sensor", {20, 0, 0}, {4, 4, 4}, true);
    Body(sensor).isKinematic = true;
    auto& sensorLog = sensor.AddComponent<ContactRecorder>();
    Seconds(0.5);
    Box("Wall", {20, 0, 0}, {1, 1, 1});
    Seconds(0.5);
    EXPECT_EQ(lateLog.lines, (Lines{"enter Crate"}));
    EXPECT_EQ(sensorLog.lines, (Lines{"enter Wall"}));

    crate.GetTransform().SetPosition({10, 0, 0});
    Frames(2);
    EXPECT_EQ(zoneLog.lines, (Lines{"enter Crate", "exit Crate"}));
    EXPECT_EQ(lateLog.lines, (Lines{"enter Crate", "exit Crate"}));
    EXPECT_EQ(sensorLog.lines, (Lines{"enter Wall"}));
}

// A kinematic crate with nothing awake near it leaves Bullet's world, yet rays still meet it,
// and a ball thrown at it is stopped by it: the crate is back in the world before they touch.
TEST_F(PhysicsTest, AParkedBodyAnswersRaysAndIsBackBeforeAnythingAwakeReachesIt) {
    auto& crate = Box("Crate", {0, 0, 0}, {2, 2, 2});
    auto& crateBody = Body(crate);
    crateBody.isKinematic = true;
    auto& crateLog = crate.AddComponent<ContactRecorder>();
    Seconds(0.5);
    EXPECT_TRUE(crateBody.IsParked());
    EXPECT_EQ(World().ParkedCount(), 1u);
    auto hit = World().Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->GetBody(), &crateBody);
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);

    auto& ball = SceneObject::Create("Ball");
    ball.GetTransform().SetPosition({-30, 0, 0});
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    Body(ball, 1, false).SetVelocity({40, 0, 0});
    Seconds(1.5);
    EXPECT_EQ(crateLog.lines, (Lines{"hit Ball"}));
    EXPECT_LT(ball.GetTransform().Position().x, -1.4f);  // bounced off, not through
    EXPECT_FALSE(crateBody.IsParked());
    EXPECT_EQ(crate.GetTransform().Position(), Vector3(0));
}

// A dynamic crate that Bullet puts to sleep on the ground rests out of its world too, and the
// block pushed into it wakes it: the crate is shoved away and its object follows.
TEST_F(PhysicsTest, ASleepingCrateIsParkedAndMovesWhenHit) {
    Box("Ground", {0, -0.5f, 0}, {60, 1, 60});
    auto& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto& crateBody = Body(crate, 5);
    Seconds(4.0);  // settles and falls asleep
    EXPECT_TRUE(crateBody.IsParked());
    const Vector3 rested = crate.GetTransform().Position();

    auto& block = Box("Block", {-20, 0.6f, 0}, {1, 1, 1});
    Body(block, 50, false).SetVelocity({20, 0, 0});
    Seconds(1.5);
    EXPECT_FALSE(crateBody.IsParked());
    EXPECT_GT(crate.GetTransform().Position().x - rested.x, 1.0f);
}

TEST_F(PhysicsTest, DestroyingTheOtherSideDuringACallbackIsSafe) {
    auto& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto& car = Box("Car", {0, 0, 0}, {1, 1, 1});
    Body(car, 1, false);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    zoneLog.onLine = [&](const std::string&) { DestroyImmediate(car); };
    Frames(3);
    EXPECT_EQ(zoneLog.lines, (Lines{"enter Car"}));
    Frames(3);
    EXPECT_EQ(World().BodyCount(), 0u);
}

TEST_F(PhysicsTest, CollisionEnterOncePerNewTouchingPair) {
    auto& ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto& groundLog = ground.AddComponent<ContactRecorder>();
    auto& crate = Box("Crate", {0, 2, 0}, {1, 1, 1});
    Body(crate, 10);
    auto& crateLog = crate.AddComponent<ContactRecorder>();
    Seconds(3.0);  // falls, lands, rests
    EXPECT_EQ(crateLog.lines, (Lines{"hit Ground"}));
    EXPECT_EQ(groundLog.lines, (Lines{"hit Crate"}));
    ASSERT_EQ(crateLog.collisions.size(), 1u);
    const Collision& c = crateLog.collisions[0];
    EXPECT_EQ(c.OtherBody(), nullptr);
    EXPECT_GT(c.contacts.at(0).normal.y, 0.9f);  // from the ground towards the crate
    EXPECT_LT(c.relativeVelocity.y, -4.0f);      // the crate ran into the ground
    EXPECT_EQ(groundLog.collisions[0].Object(), &crate);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderAndTheHitChild) {
    Box("Wall", {0, 0, 10}, {10, 10, 1});
    Box("Zone", {0, 0, 5}, {2, 2, 2}, true);
    auto& car = Box("Car", {0, 0, 20}, {1, 1, 1});
    auto& body = Body(car, 1, false);
    auto& wing = SceneObject::Create("Wing", &car);
    wing.GetTransform().SetLocalPosition({3, 0, 0});
    wing.AddComponent<BoxCollider>();

    auto hit = World().Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->GetCollider()->GetSceneObject().Name(), "Zone");
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
    hit = World().Raycast({0, 0, 0}, {0, 0, 1}, 100, TriggerQuery::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->GetCollider()->GetSceneObject().Name(), "Wall");
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
    hit = World().Raycast({3, 0, 30}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->GetCollider()->GetSceneObject().Name(), "Wing");
    EXPECT_EQ(hit->GetBody(), &body);
    EXPECT_FALSE(World().Raycast({0, 0, 0}, {0, 0, 1}, 3.0f));
    EXPECT_FALSE(World().Raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(PhysicsTest, HandMovesTeleportAndKinematicBodiesPush) {
    auto& crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
    auto& body = Body(crate, 1, false);
    body.SetVelocity({1, 0, 0});
    Frames(3);
    crate.GetTransform().SetPosition({50, 0, 0});
    uint64_t steps = World().StepCount();
    Frames(3);
    float moved = 0.02f * float(World().StepCount() - steps);  // the velocity is kept
    EXPECT_NEAR(crate.GetTransform().Position().x, 50 + moved, 1e-3f);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-5f);

    auto& ball = SceneObject::Create("Ball");
    ball.GetTransform().SetPosition({0, 0, 100});
    ball.AddComponent<SphereCollider>();
    auto& ballBody = Body(ball, 1, false);
    auto& paddle = Box("Paddle", {-2, 0, 100}, {1, 2, 2});
    auto& kinematic = Body(paddle, 1, false);
    kinematic.isKinematic = true;
    // At rest it sleeps (Bullet leaves it alone), and a move wakes it.
    Frames(3);
    EXPECT_TRUE(kinematic.IsSleeping());
    for (int i = 0; i < 60; ++i) {
        kinematic.MovePosition(paddle.GetTransform().Position() + Vector3(0.1f, 0, 0));
        Frames(1);
    }
    EXPECT_GT(ballBody.Velocity().x, 1.0f);                                  // pushed
    EXPECT_NEAR(paddle.GetTransform().Position().x, -2 + 50 * 0.1f, 1e-3f);  // one move a step
}

// A kinematic body asleep where it was is skipped by the step; every way of changing it must
// still reach Bullet.
TEST_F(PhysicsTest, AKinematicBodyAtRestNoticesEveryChange) {
    SceneObject& holder = SceneObject::Create("Holder");
    auto& crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
    crate.SetParent(&holder);
    auto& body = Body(crate);
    body.isKinematic = true;
    auto hitAt = [&](Vector3 at) {
        auto hit = World().Raycast(at + Vector3(0, 10, 0), {0, -1, 0});
        return hit && hit->GetBody() == &body;
    };
    Frames(5);
    ASSERT_TRUE(body.IsSleeping());
    holder.GetTransform().SetPosition({10, 0, 0});  // moved from above
    Frames(1);
    EXPECT_TRUE(hitAt({10, 0, 0}));
    Frames(5);
    crate.GetTransform().SetLocalPosition({0, 0, 20});  // moved by hand
    Frames(1);
    EXPECT_TRUE(hitAt({10, 0, 20}));
    EXPECT_FALSE(hitAt({10, 0, 0}));
    Frames(5);
    body.MovePosition({-5, 0, 0});
    Frames(1);
    EXPECT_TRUE(hitAt({-5, 0, 0}));
    Frames(5);
    body.SetKinematic(false);  // and now it falls
    Seconds(0.5);
    EXPECT_LT(crate.GetTransform().Position().y, -0.5f);
}

TEST_F(PhysicsTest, CollidersAddedBeforeTheirBodyMoveWithIt) {
    auto& crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
    Frames(2);
    EXPECT_EQ(World().ColliderCount(), 1u);
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    auto& body = Body(crate);
    Frames(2);
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->AttachedRigidbody(), &body);
    Seconds(0.5);
    EXPECT_LT(crate.GetTransform().Position().y, 4.0f);
    // Without the body it is static again where it stands.
    DestroyImmediate(body);
    Frames(2);
    auto hit = World().Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->GetBody(), nullptr);
}

TEST_F(PhysicsTest, BadShapesAreLoggedAndLeftOut) {
    Box("Flat", {0, 0, 0}, {1, 0, 1});
    auto& mesh = SceneObject::Create("Mesh");
    mesh.AddComponent<MeshCollider>().SetTriangles({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    auto& rolling = SceneObject::Create("Rolling");
    rolling.AddComponent<MeshCollider>().SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    Body(rolling);
    Frames(2);
    EXPECT_EQ(World().ColliderCount(), 0u);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Flat (Platform::BoxCollider): box size"));
    EXPECT_TRUE(
        LogCapture().Contains(LogLevel::Error, "index 2 of triangle 0 is past the vertices"));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "cannot move with a dynamic body"));
}

TEST_F(PhysicsTest, ShapesOfEveryKindStopAFallingBall) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> make;
    };
    std::vector<Case> cases = {
        {"box",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>().size = {4, 1, 4};
         }},
        {"sphere", [](SceneObject& o) { o.AddComponent<SphereCollider>().radius = 0.5f; }},
        {"capsule", [](SceneObject& o) { o.AddComponent<CapsuleCollider>().direction = 0; }},
        {"mesh",
         [](SceneObject& o) {
             o.AddComponent<MeshCollider>().SetTriangles(
                 {{-2, 0.5f, -2}, {2, 0.5f, -2}, {2, 0.5f, 2}, {-2, 0.5f, 2}}, {0, 2, 1, 0, 3, 2});
         }},
    };
    float x = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& ground = SceneObject::Create(c.name);
        ground.GetTransform().SetPosition({x, 0, 0});
        c.make(ground);
        auto& ball = SceneObject::Create("Ball");
        ball.GetTransform().SetPosition({x, 3, 0});
        ball.AddComponent<SphereCollider>().radius = 0.25f;
        Body(ball);
        Seconds(2.0);
        EXPECT_NEAR(ball.GetTransform().Position().y, 0.75f, 0.06f);
        x += 20;
    }
}

TEST_F(PhysicsTest, RunsRepeatBitForBit) {
    auto run = [] {
        Engine engine;
        auto& ground = SceneObject::Create("Ground");
        ground.AddComponent<BoxCollider>().size = {50, 1, 50};
        std::vector<SceneObject*> crates;
        for (int i = 0; i < 20; ++i) {
            auto& crate = SceneObject::Create("Crate");
            crate.GetTransform().SetPosition({0.3f * float(i % 3), 1.0f + 1.1f * float(i), 0.2f});
            crate.GetTransform().SetEulerAngles({0, 17.0f * float(i), 0});
            crate.AddComponent<BoxCollider>();
            crate.AddComponent<RigidBody>().mass = 1 + float(i);
            crates.push_back(&crate);
        }
        engine.StepSeconds(3.0);
        std::vector<float> out;
        for (auto* c : crates) {
            Vector3 p = c->GetTransform().Position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    EXPECT_EQ(run(), run());
}

TEST_F(PhysicsTest, InterpolatedDrawingLiesBetweenTheLastTwoSteps) {
    auto& ball = SceneObject::Create("Ball");
    ball.AddComponent<SphereCollider>();
    auto& body = Body(ball, 1, false);
    body.interpolate = true;
    auto& child = SceneObject::Create("Child", &ball);
    child.GetTransform().SetLocalPosition({0, 1, 0});
    body.SetVelocity({5, 0, 0});
    Frames(4);  // three steps; 0.0067 s left over: a third of a step
    float x = ball.GetTransform().Position().x;
    Matrix4 m = World().DrawMatrix(child.GetTransform());
    EXPECT_NEAR(m[3].x, x - 0.1f + 0.1f / 3.0f, 1e-3f);
    EXPECT_NEAR(m[3].y, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, CentreOfMassIsTheVolumeCentreOfTheSolidsUnlessFixed) {
    auto& hammer = Box("Hammer", {0, 5, 0}, {1, 1, 1});  // 1 m^3 at the origin
    auto& head = SceneObject::Create("Head", &hammer);
    head.GetTransform().SetLocalPosition({3, 0, 0});
    head.AddComponent<BoxCollider>().size = {2, 2, 2};  // 8 m^3 at x = 3
    auto& body = Body(hammer, 9, false);
    Frames(2);
    EXPECT_NEAR(body.CenterOfMass().x, 24.0f / 9.0f, 1e-4f);
    EXPECT_NEAR(body.WorldCenterOfMass().y, 5, 1e-5f);

    // Pushed through the centre of mass it does not turn; through the handle it does.
    body.AddForceAtPosition({0, 90, 0}, body.WorldCenterOfMass(), ForceMode::Impulse);
    EXPECT_NEAR(glm::length(body.AngularVelocity()), 0, 1e-3f);
    EXPECT_NEAR(body.Velocity().y, 10, 1e-4f);
    body.SetVelocity(Vector3(0));
    body.AddForceAtPosition({0, 90, 0}, hammer.GetTransform().Position(), ForceMode::Impulse);
    EXPECT_LT(body.AngularVelocity().z, -1);  // the handle rises: it turns about -Z

    // A fixed centre rebuilds the body without moving the object.
    body.SetVelocity(Vector3(0));
    body.SetAngularVelocity(Vector3(0));
    Vector3 before = hammer.GetTransform().Position();
    body.SetCenterOfMass({0, 0, 0});
    Frames(3);
    EXPECT_EQ(body.CenterOfMass(), Vector3(0));
    EXPECT_NEAR(glm::distance(hammer.GetTransform().Position(), before), 0, 1e-4f);
    body.AddForceAtPosition({0, 90, 0}, before, ForceMode::Impulse);
    EXPECT_NEAR(glm::length(body.AngularVelocity()), 0, 1e-3f);
    body.ResetCenterOfMass();
    Frames(2);
    EXPECT_NEAR(body.CenterOfMass().x, 24.0f / 9.0f, 1e-4f);
}
