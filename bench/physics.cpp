// Physics step costs: one car resting on a road among 500 static colliders and 1,000 trigger
// volumes, our full step (joins, pose sync, the Bullet step, wheel reports, trigger and collision
// dispatch) against a raw Bullet world stepping the same bodies (the triggers as ghost objects
// with Bullet's own pair callback), the minimum of interleaved repetitions in one run; then our
// step as the number of triggers grows from 100 to 10,000.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/BulletTuning.h"
#include "platform/vehicle/CarAssembly.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

using namespace Platform;

namespace {

constexpr int kStatics = 500;
// This count becomes part of the benchmark names, so main() looks up "BM_Step_Ours/1000" and
// "BM_Step_RawBullet/1000". Change the number and those strings must change with it.
constexpr int kTriggers = 1000;
constexpr float kStep = 0.02f;
constexpr float kField = 1000;  // statics and triggers spread over +-kField metres

EngineConfig QuietConfig() {
    EngineConfig config;
    config.logToStderr = false;
    return config;
}

// Where everything stands, the same for both worlds: a road tile under the car, boxes spread
// over the field, and two trigger volumes around the car so that the dispatch has pairs to keep.
struct Layout {
    struct Box {
        Vector3 position, size;
    };
    std::vector<Vector3> groundVertices;
    std::vector<uint32_t> groundIndices;
    std::vector<Box> statics, triggers;

    // Statics are drawn from the generator before triggers, so they stand in the same places for
    // any trigger count, and a smaller trigger set is the beginning of a larger one.
    explicit Layout(int triggerCount) {
        const float h = 60, cell = 10;
        // 2 * 60 / 10 gives 12 cells a side, so 13 x 13 = 169 vertices and 288 triangles.
        const int n = int(2 * h / cell);
        for (int z = 0; z <= n; ++z) {
            for (int x = 0; x <= n; ++x)
                groundVertices.emplace_back(-h + x * cell, 0.0f, -h + z * cell);
        }
        // Vertices are stored row by row along x, so with n = 12 the vertex at x = 1, z = 2 has
        // index 2 * 13 + 1 = 27.
        auto at = [&](int x, int z) { return uint32_t(z * (n + 1) + x); };
        for (int z = 0; z < n; ++z) {
            for (int x = 0; x < n; ++x) {
                // Two triangles per cell share the diagonal from (x, z) to (x + 1, z + 1). Both
                // are wound so that their right-hand normal points up; keep that order when
                // changing the grid.
                groundIndices.insert(groundIndices.end(),
                                     {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z),
                                      at(x + 1, z + 1), at(x + 1, z)});
            }
        }
        // The fixed seed gives both worlds the same field, although each benchmark builds its own
        // Layout.
        RandomGenerator random(7);
        auto spot = [&] {
            return Vector3(random.Range(-kField, kField), 2.0f, random.Range(-kField, kField));
        };
        for (int i = 0; i < kStatics; ++i)
            statics.push_back({spot() + Vector3(0, 0, 80), {4, 4, 4}});
        // These two are added whatever the count, so a Layout never has fewer than two triggers.
        // The first spans x from -3 to 3 and z from -4 to 4 around the origin, where the car is
        // placed.
        triggers.push_back({{0, 1, 0}, {6, 3, 8}});
        triggers.push_back({{0, 1, 1}, {3, 3, 3}});
        for (int i = 2; i < triggerCount; ++i)
            triggers.push_back({spot() + Vector3(0, 0, 80), {4, 4, 4}});
    }
};

// Our engine with the layout built from components and the car's vehicle set up.
struct OurWorld {
    Engine engine{QuietConfig()};
    PhysicsWorld* world = nullptr;

    explicit OurWorld(const Layout& layout) {
        auto& ground = SceneObject::Create("Ground");
        ground.AddComponent<MeshCollider>().SetTriangles(layout.groundVertices,
                                                         layout.groundIndices);
        for (auto& b : layout.statics) {
            auto& o = SceneObject::Create("Static");
            o.GetTransform().SetPosition(b.position);
            o.AddComponent<BoxCollider>().size = b.size;
        }
        for (auto& b : layout.triggers) {
            auto& o = SceneObject::Create("Trigger");
            o.GetTransform().SetPosition(b.position);
            auto& box = o.AddComponent<BoxCollider>();
            box.size = b.size;
            box.isTrigger = true;
        }
        CarAssembly::Build("Car", {0, CarAssembly::kRideHeight, 0});
        engine.StepSeconds(1.0);  // the vehicle is built and the car settles
        // Looked up after the settling second, since the vehicle only comes into being during it.
        world = &PhysicsWorld::Of(engine);
        car = VehicleRegistry::Of(engine).ActivePlayerVehicle();
    }
    // The car's grounded wheels: it must stay simulated, resting on the road.
    int WheelsDown() const {
        int n = 0;
        // The null test is part of the loop condition, so without a vehicle the result is 0.
        for (int i = 0; car && i < kMainWheelCount; ++i)
            n += car->WheelGrounded(WheelPosition(i));
        return n;
    }
    CarController* car = nullptr;
};

// The same bodies in a bare Bullet world.
struct RawWorld {
    // Member order matters: the world keeps pointers to the four objects above it, and members are
    // destroyed in reverse, so they outlive it. Everything declared after the world is destroyed
    // before it, which is why the destructor first takes the bodies out.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostPairs;
    // The triangle mesh shape refers to this data without owning it, so it is declared before the
    // shapes and outlives them.
    std::unique_ptr<btTriangleMesh> mesh;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btCompoundShape> carShape;
    std::unique_ptr<btRigidBody> car;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;

    explicit RawWorld(const Layout& layout) {
        world.setGravity({0, -9.81f, 0});
        // Bullet then refreshes the bounds of active objects only, so the sleeping statics and
        // triggers are passed over in each step.
        world.setForceUpdateAllAabbs(false);
        // Without this callback the ghost objects' overlap lists would stay empty. It is set
        // before anything is added, because the broadphase can find pairs as soon as an object
        // enters.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        mesh = std::make_unique<btTriangleMesh>(true, false);
        for (size_t i = 0; i < layout.groundIndices.size(); i += 3) {
            auto v = [&](size_t k) {
                const Vector3& p = layout.groundVertices[layout.groundIndices[i + k]];
                return btVector3(p.x, p.y, p.z);
            };
            // The last argument turns off the search for duplicate vertices, so each triangle
            // stores its own three.
            mesh->addTriangle(v(0), v(1), v(2), false);
        }
        // The shape builds its bounding volume tree in its constructor, so all triangles must be
        // in the mesh by now.
        AddStatic(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true), {0, 0, 0});
        for (auto& b : layout.statics)
            AddStatic(Box(b.size), b.position);
        for (auto& b : layout.triggers) {
            auto ghost = std::make_unique<btGhostObject>();
            ghost->setCollisionShape(Keep(Box(b.size)));
            ghost->setWorldTransform(Pose(b.position));
            // Static sensors, as Bullet is best told: no contact response, never moving, so
            // the world neither refreshes their bounds nor simulates them.
            ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                     btCollisionObject::CF_STATIC_OBJECT);
            ghost->setActivationState(ISLAND_SLEEPING);
            // The mask is every group except the triggers' own, so triggers make no pairs with
            // each other, not even the two that overlap around the car.
            world.addCollisionObject(
                ghost.get(), btBroadphaseProxy::SensorTrigger,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger);
            objects.push_back(std::move(ghost));
        }
        AddCar();
        // 50 steps of 0.02 s make one second, as long as OurWorld settles. With zero substeps
        // allowed, Bullet advances once by exactly the time given, without accumulating or
        // interpolating.
        for (int i = 0; i < 50; ++i)
            world.stepSimulation(kStep, 0, kStep);
    }
    // The vehicle, car and objects are destroyed before the world, so they leave it here while all
    // of them are still alive.
    ~RawWorld() {
        world.removeAction(vehicle.get());
        world.removeRigidBody(car.get());
        for (auto& o : objects)
            world.removeCollisionObject(o.get());
    }

    static std::unique_ptr<btCollisionShape> Box(const Vector3& size) {
        // Bullet wants half extents: a size of 4 becomes 2 on each side of the centre.
        return std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f);
    }
    static btTransform Pose(const Vector3& p) {
        return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
    }
    // Takes ownership and returns a plain pointer, which stays valid as the vector grows because
    // only the owning pointers move, not the shapes.
    btCollisionShape* Keep(std::unique_ptr<btCollisionShape> s) {
        shapes.push_back(std::move(s));
        return shapes.back().get();
    }
    void AddStatic(std::unique_ptr<btCollisionShape> shape, const Vector3& at) {
        // Mass 0 makes the body static. There is no motion state, so the start transform alone
        // places it.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, Keep(std::move(shape)));
        info.m_startWorldTransform = Pose(at);
        auto body = std::make_unique<btRigidBody>(info);
        world.addRigidBody(body.get());
        objects.push_back(std::move(body));
    }
    void AddCar() {
        const CarTuning tuning;
        carShape = std::make_unique<btCompoundShape>();
        // Bullet takes a body's origin as its centre of mass. The child shapes and wheels are
        // therefore shifted by -com and the body is placed at +com; the two cancel, leaving the
        // lower box 0.05 above the ride height.
        const btVector3 com(tuning.centerOfMass.x, tuning.centerOfMass.y, tuning.centerOfMass.z);
        carShape->addChildShape(
            btTransform(btQuaternion::getIdentity(), btVector3(0, 0.05f, 0) - com),
            Keep(Box({1.8f, 0.6f, 4.2f})));
        carShape->addChildShape(
            btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, -0.25f) - com),
            Keep(Box({1.5f, 0.55f, 2.1f})));
        btVector3 inertia;
        // The inertia is derived from the compound's bounds, so both boxes must be added first.
        carShape->calculateLocalInertia(tuning.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(tuning.mass, nullptr, carShape.get(),
                                                      inertia);
        info.m_startWorldTransform =
            Pose(Vector3(0, CarAssembly::kRideHeight, 0) + tuning.centerOfMass);
        car = std::make_unique<btRigidBody>(info);
        // A resting car would otherwise fall asleep, and the loop would time a world with nothing
        // to simulate.
        car->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(car.get());
        btRaycastVehicle::btVehicleTuning bt = ToBulletTuning(tuning);
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        vehicle = std::make_unique<btRaycastVehicle>(bt, car.get(), raycaster.get());
        // Axis indices for right, up and forward: x, y and z.
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < 4; ++i) {
            // Even wheels are on the -x side and the first two on the front axle, so wheel 2 is
            // rear, -x. The same i < 2 below marks the front wheels.
            btVector3 at(i % 2 == 0 ? -tuning.halfTrack : tuning.halfTrack, tuning.connectionHeight,
                         i < 2 ? tuning.frontAxle : tuning.rearAxle);
            vehicle->addWheel(at - com, {0, -1, 0}, {-1, 0, 0}, tuning.suspensionRestLength,
                              tuning.wheelRadius, bt, i < 2);
        }
        // As an action, the vehicle casts its wheel rays and applies its forces inside each
        // stepSimulation call.
        world.addAction(vehicle.get());
    }
};

void BM_Step_Ours(benchmark::State& state) {
    // Building and settling happen before the loop and are not timed. The Layout is a temporary
    // that is gone after this line, so the world must not keep references to it.
    OurWorld w{Layout(int(state.range(0)))};
    for (auto _ : state)
        w.world->OnFixedStep(kStep);
    state.counters["triggers"] = double(w.world->TriggerCount());
    state.counters["wheelsDown"] = double(w.WheelsDown());
}
BENCHMARK(BM_Step_Ours)->Arg(kTriggers)->Unit(benchmark::kMicrosecond)->Apply(BenchReport::Repeat);

void BM_Step_RawBullet(benchmark::State& state) {
    RawWorld w{Layout(int(state.range(0)))};
    for (auto _ : state)
        w.world.stepSimulation(kStep, 0, kStep);
    // Counted after the timed loop, to set beside the wheelsDown figure of our own world: both
    // cars should be resting on the road for the times to compare.
    int down = 0;
    for (int i = 0; i < w.vehicle->getNumWheels(); ++i)
        down += w.vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
    state.counters["wheelsDown"] = double(down);
}
BENCHMARK(BM_Step_RawBullet)
    ->Arg(kTriggers)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(BenchReport::Repeat);

// The growth curve: our step with 100 to 10,000 triggers.
void BM_Step_OursTriggers(benchmark::State& state) {
    OurWorld w{Layout(int(state.range(0)))};
    for (auto _ : state)
        w.world->OnFixedStep(kStep);
}
// main() looks up these arguments by name, and the 100 case is the base of the growth figures.
BENCHMARK(BM_Step_OursTriggers)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(BenchReport::Repeat);

}  // namespace

int main(int argc, char** argv) {
    BenchReport::Initialize(&argc, argv);
    BenchReport::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    using BenchReport::Bound;
    using BenchReport::Repeated;
    BenchReport::Checks checks;
    BenchReport::Ratio(checks, collector, "physics step, 1 car, 500 statics, 1000 triggers",
                       Repeated("BM_Step_Ours/1000"), Repeated("BM_Step_RawBullet/1000"),
                       Bound::Fixed(1.25, "at most a quarter over Bullet alone"));
    double base = collector.Ns(Repeated("BM_Step_OursTriggers/100"));
    for (int n : {100, 1000, 3000, 10000}) {
        double ns = collector.Ns(Repeated("BM_Step_OursTriggers/" + std::to_string(n)));
        // A benchmark that did not run has no positive time, so its growth line is left out, and
        // this also avoids dividing by zero.
        if (ns > 0 && base > 0) {
            // The last figure is what linear growth would give: 3000 triggers print x30.
            std::printf("growth %5d triggers: %.2f us per step, x%.2f of 100 (x%d if linear)\n", n,
                        ns / 1000.0, ns / base, n / 100);
        }
    }
    // Triggers far from the car cost nothing per step.
    BenchReport::Ratio(checks, collector, "physics step, 10000 triggers / 100",
                       Repeated("BM_Step_OursTriggers/10000"), Repeated("BM_Step_OursTriggers/100"),
                       Bound::Near(1.0, 0.3));
    benchmark::Shutdown();
    return checks.Finish();
}
