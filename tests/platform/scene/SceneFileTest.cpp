/*
 * Runs JSON scenes, prefabs and a scene index through loading, writing and instantiation, and
 * compares the live objects or the error text with what is expected. The fixture registers the
 * test types, points the shared asset cache at a temporary folder, and has helpers that put files
 * there and load a scene from text. Malformed scenes take two routes, a whole load and one read on
 * another thread and built in slices, which must give the same error and leave no object. Prefab
 * files have to be written before the scene that names them is loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <thread>

#include "platform/engine/SceneManager.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Assets.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/MethodBinding.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneIndex.h"
#include "platform/scene/SceneLoad.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/SceneWriter.h"
#include "platform/scene/TypeRegistry.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace Platform;

namespace {

enum class Mood { Calm, Angry };

// A plain record rather than a component: it is set as a nested object inside a field and has no
// "type" key of its own in the file.
struct Reward {
    int coins = 0;
    std::string label;
    static void Reflect(TypeBuilder<Reward>& t) {
        t.Field("coins", &Reward::coins).Field("label", &Reward::label);
    }
};

// Nests a record, a list of records and an object reference, so that error paths such as
// Probe.stage.extras[1].coins and the remapping of references have to reach below the component's
// own fields.
struct Stage {
    Reward reward;
    std::vector<Reward> extras;
    Ref<SceneObject> start;
    static void Reflect(TypeBuilder<Stage>& t) {
        t.Field("reward", &Stage::reward)
            .Field("extras", &Stage::extras)
            .Field("start", &Stage::start);
    }
};

// One field of every kind a scene file can set.
class Probe : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string title;
    Vector2 size{0.0f};
    Vector3 offset{0.0f};
    // The scalar part comes first, so this is the identity rotation. Files hold it as Euler angles
    // in degrees, where it reads [0, 0, 0].
    Quaternion turn{1, 0, 0, 0};
    Color tint;
    Mood mood = Mood::Calm;
    Ref<SceneObject> target;
    Ref<Probe> partner;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Prefab> spawn;
    std::vector<int> numbers;
    std::vector<Ref<SceneObject>> waypoints;
    Stage stage;
    // Each entry names a target object, a component on it, a method and perhaps one argument.
    // InvokeAll runs them in list order.
    std::vector<MethodBinding> onClick;

    // Life-cycle record: what the fields held when Awake ran.
    bool awakeSawPartner = false;
    // These records are left out of Reflect, so the writer does not put them in its JSON. Listing
    // one there would make the round trip fail, because kEveryField has no such key.
    int pings = 0;
    int lastCount = 0;
    Mood lastMood = Mood::Calm;
    std::shared_ptr<Mesh> lastMesh;
    int shows = 0;

    // Takes a snapshot of whether the reference is set at this moment. Reading partner after the
    // load would not show whether it was filled before or after Awake.
    void Awake() override { awakeSawPartner = static_cast<bool>(partner); }
    void Ping() { ++pings; }
    void SetCount(int n) { lastCount = n; }
    void SetMood(Mood m) { lastMood = m; }
    // Takes a pointer to a const mesh, so the cast is needed to keep it in lastMesh, which shares
    // ownership. A binding with no asset argument arrives here as null, which still counts as a
    // show.
    void Show(const std::shared_ptr<const Mesh>& m) {
        ++shows;
        lastMesh = std::const_pointer_cast<Mesh>(m);
    }

    // The strings are the keys used in scene files and in error messages, and the method names are
    // what a binding's "method" is looked up by. Renaming one means changing kEveryField and the
    // expected errors with it.
    static void Reflect(TypeBuilder<Probe>& t) {
        t.Field("flag", &Probe::flag)
            .Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("title", &Probe::title)
            .Field("size", &Probe::size)
            .Field("offset", &Probe::offset)
            .Field("turn", &Probe::turn)
            .Field("tint", &Probe::tint)
            .Field("mood", &Probe::mood)
            .Field("target", &Probe::target)
            .Field("partner", &Probe::partner)
            .Field("mesh", &Probe::mesh)
            .Field("spawn", &Probe::spawn)
            .Field("numbers", &Probe::numbers)
            .Field("waypoints", &Probe::waypoints)
            .Field("stage", &Probe::stage)
            .Field("onClick", &Probe::onClick)
            .Method("Ping", &Probe::Ping)
            .Method("SetCount", &Probe::SetCount)
            .Method("SetMood", &Probe::SetMood)
            .Method("Show", &Probe::Show);
    }
};

// A component with no fields, which gives the wheel prefab something to carry without adding
// references or values.
class Tag : public Component {
public:
    static void Reflect(TypeBuilder<Tag>&) {}
};

// Runs from SetUp before every test of the fixture, so registering the same type again in one
// process has to be accepted. The names given here are the ones files use for "type" and errors
// quote, as in "enum TestMood (Calm, Angry)".
void RegisterTestTypes() {
    RegisterRenderTypes();
    RegisterSceneTypes();
    RegisterEnum<Mood>("TestMood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    RegisterType<Reward>("TestReward");
    RegisterType<Stage>("TestStage");
    RegisterType<Probe>("Probe");
    RegisterType<Tag>("Tag");
}

// Numbers within 1e-4 (Euler angles come back through a quaternion); everything else exact.
::testing::AssertionResult SameJson(const Json& a, const Json& b, const std::string& at = "") {
    // Numbers are tested before types are compared, so a whole 2 in the text equals a 2.0 from the
    // writer. A pair too far apart falls through to the failure at the end, which prints both
    // values.
    if (a.is_number() && b.is_number()) {
        if (std::fabs(a.get<double>() - b.get<double>()) < 1e-4)
            return ::testing::AssertionSuccess();
    } else if (a.type() == b.type() && (a.is_array() || a.is_object())) {
        // Equal sizes are what let one loop advance both iterators while checking only the first
        // against its end. Different sizes drop to the final failure.
        if (a.size() == b.size()) {
            auto ia = a.begin();
            auto ib = b.begin();
            for (; ia != a.end(); ++ia, ++ib) {
                // Only objects have keys, and asking an array iterator for one throws. Array
                // elements therefore add a bare "[]" to the path, as in
                // ".objects[].transform.rotation[]".
                std::string key = a.is_object() ? "." + ia.key() : "[]";
                // Members are paired by position in iteration order, so a missing or renamed key
                // shows up here as two different names.
                if (a.is_object() && ia.key() != ib.key())
                    return ::testing::AssertionFailure()
                           << at << ": key " << ia.key() << " vs " << ib.key();
                // Returns the deepest first mismatch unchanged, so the path in the message leads
                // to the value itself and not to the whole document.
                auto r = SameJson(*ia, *ib, at + key);
                if (!r)
                    return r;
            }
            return ::testing::AssertionSuccess();
        }
    } else if (a == b) {
        // Reached by strings, booleans and nulls, for which plain equality is enough.
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
}

class SceneFileTest : public TestSupport::EngineFixture {
protected:
    // The temporary folder becomes the sole root, so a content path resolves to a file the test
    // wrote itself.
    void SetUp() override {
        RegisterTestTypes();
        Assets::Instance().SetRoots({dir.Path()});
    }
    // The asset cache is shared by the whole process, so the roots are put back before the
    // temporary folder goes away with the fixture.
    void TearDown() override { Assets::Instance().SetRoots(Assets::DefaultRoots()); }

    // Parent folders are created first because opening an output stream does not make them. The
    // temporary stream closes at the end of its statement, so the text is on disk before the cache
    // is cleared and the next load reads it.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
        std::ofstream(dir / path) << text;
        Assets::Instance().Clear();
    }
    // The text is parsed from memory, and the path serves as the file name in errors, so
    // scenes/Test.json need not exist. A failed load is recorded without stopping the test, since
    // a fatal assertion cannot be used in a function that returns a value, and the scene is
    // returned either way.
    Scene& Load(const std::string& text) {
        Scene& scene = E().Scenes().CreateScene("Test");
        auto error = SceneFile::LoadText("scenes/Test.json", text, scene);
        EXPECT_FALSE(error) << error->ToString();
        return scene;
    }

    TestSupport::TempDir dir;
};

// Every field kind, written in the form the writer gives back.
const char* kEveryField = R"({"objects": [
  {"name": "Holder", "active": true,
   "transform": {"position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [1, 1, 2]},
   "components": [{"type": "Probe", "enabled": false, "fields": {
     "flag": true, "count": -2147483648, "speed": 2.5, "title": "Stunt \"Drive\"",
     "size": [1920, 1080], "offset": [0.5, -1, 3], "turn": [0, 90, 0],
     "tint": [1, 0.5, 0.25, 0.75], "mood": "Angry", "target": "Holder/Arm",
     "partner": {"path": "Other", "component": "Probe"}, "mesh": "Box",
     "spawn": "prefabs/Coin.json", "numbers": [3, 1, 2], "waypoints": ["Other", null],
     "stage": {"reward": {"coins": 50, "label": "gold"},
               "extras": [{"coins": 1, "label": "a"}], "start": "Other"},
     "onClick": [{"target": "Other", "component": "Probe", "method": "SetCount",
                  "argument": {"int": 7}},
                 {"target": "Other", "component": "Probe", "method": "Ping"},
                 {"target": "Other", "component": "Probe", "method": "SetMood",
                  "argument": {"enum": "Angry"}},
                 {"target": "Other", "component": "Probe", "method": "Show",
                  "argument": {"asset": "Ramp"}},
                 {"target": "Other", "component": "Probe", "method": "Show"}]}}],
   "children": [{"name": "Arm", "active": false,
                 "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
                 "components": [], "children": []}]},
  {"name": "Other", "active": true,
   "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
   "components": [{"type": "Probe", "enabled": true, "fields": {
     "flag": false, "count": 0, "speed": 0, "title": "", "size": [0, 0], "offset": [0, 0, 0],
     "turn": [0, 0, 0], "tint": [1, 1, 1, 1], "mood": "Calm", "target": null,
     "partner": {"path": "Holder", "component": "Probe"}, "mesh": null, "spawn": null,
     "numbers": [], "waypoints": [],
     "stage": {"reward": {"coins": 0, "label": ""}, "extras": [], "start": null},
     "onClick": []}}],
   "children": []}]})";

TEST_F(SceneFileTest, EveryFieldKindRoundTrips) {
    // Holder's spawn field names this prefab, so the file must exist before the scene is loaded.
    Write("prefabs/Coin.json", R"({"root": {"name": "Coin"}})");
    Scene& scene = Load(kEveryField);
    // Compares the complete document, so a field that is lost, added or written in another form
    // fails here. The count of -2147483648 also checks the lowest 32-bit value in both directions.
    EXPECT_TRUE(SameJson(SceneWriter::WriteScene(scene), Json::parse(kEveryField)));

    Probe* holder = scene.Find("Holder")->GetComponent<Probe>();
    Probe* other = scene.Find("Other")->GetComponent<Probe>();
    EXPECT_EQ(holder->target.Get(), scene.Find("Holder/Arm"));
    EXPECT_EQ(holder->partner.Get(), other);
    EXPECT_EQ(holder->spawn->Name(), "Coin");
    EXPECT_TRUE(other->awakeSawPartner) << "fields are set before Awake";
    // Runs five bindings in order: SetCount(7), Ping, SetMood(Angry), Show with Ramp, then Show
    // with no argument. The last one overwrites the mesh with null, so lastMesh is null after two
    // shows.
    InvokeAll(holder->onClick);
    EXPECT_EQ(other->lastCount, 7);
    EXPECT_EQ(other->pings, 1);
    EXPECT_EQ(other->lastMood, Mood::Angry);
    // The asset binding gave the mesh; the one that leaves it out gave none.
    EXPECT_EQ(other->shows, 2);
    EXPECT_EQ(other->lastMesh, nullptr);
    // Entry 3 is the Show with Ramp. Run alone, nothing overwrites its mesh afterwards. The
    // binding keeps its own target, so it still calls Other after being copied to another list.
    other->onClick = {holder->onClick[3]};
    InvokeAll(other->onClick);
    ASSERT_NE(other->lastMesh, nullptr);
    EXPECT_EQ(other->lastMesh->Path(), "Ramp");
}

// The same file read on another thread and built a slice of one object at a time: nothing wakes
// before the last slice, and it ends as the whole load does.
TEST_F(SceneFileTest, ReadAsideAndBuiltInSlicesItEndsAsAWholeLoad) {
    Write("prefabs/Coin.json", R"({"root": {"name": "Coin"}})");
    Write("scenes/Test.json", kEveryField);
    SceneLoad load;
    // The thread is joined in the same statement, so the load captured by reference outlives it
    // and no Build starts before Read has finished.
    std::thread([&] { load.Read("scenes/Test.json", Assets::Instance().Roots()); }).join();
    EXPECT_FALSE(load.ReadOnMainThread());
    Scene& scene = E().Scenes().CreateScene("Sliced");
    // Starts at 1 to count the final call, which ends the loop and is not counted by the
    // increment. Holder, Arm and Other take three slices to create and three to fill: five return
    // More and the sixth finishes.
    int slices = 1;
    for (; load.Build(scene, 1) == SceneLoad::Progress::More; ++slices) {
        // Looks at the roots between slices. An object active this early could run Awake while
        // references to later objects are still unset.
        for (size_t r = 0; r < scene.RootCount(); ++r)
            ASSERT_FALSE(scene.Root(r).ActiveInHierarchy()) << "awake after slice " << slices;
    }
    EXPECT_EQ(slices, 6) << "three objects created, then filled, one a slice";
    EXPECT_FALSE(load.Error());
    EXPECT_TRUE(SameJson(SceneWriter::WriteScene(scene), Json::parse(kEveryField)));
    Probe* holder = scene.Find("Holder")->GetComponent<Probe>();
    EXPECT_EQ(holder->target.Get(), scene.Find("Holder/Arm"));
    EXPECT_EQ(holder->partner.Get(), scene.Find("Other")->GetComponent<Probe>());
    // Holder and Other refer to each other, so no creation order alone could satisfy both. The
    // reference has to be resolved before either wakes.
    EXPECT_TRUE(holder->partner->awakeSawPartner);
}

// A prefab placed many times is parsed once and kept; a file changed on disk since is read again
// (no cache to clear by hand).
TEST_F(SceneFileTest, APrefabChangedOnDiskIsReadAgain) {
    // Two instances of one prefab under different names, so the lookups below can tell the copies
    // apart.
    const char* scene = R"({"objects": [{"prefab": "prefabs/Box.json", "name": "A"},
                                         {"prefab": "prefabs/Box.json", "name": "B"}]})";
    Write("prefabs/Box.json", R"({"root": {"name": "Box", "children": [{"name": "Lid"}]}})");
    Scene& first = Load(scene);
    EXPECT_NE(first.Find("A/Lid"), nullptr);
    EXPECT_NE(first.Find("B/Lid"), nullptr);
    // Writes directly instead of calling Write, which would clear the cache and hide what is
    // tested: the change has to be noticed by the next load itself.
    std::ofstream(dir / "prefabs/Box.json")
        << R"({"root": {"name": "Box", "children": [{"name": "Handle"}]}})";
    // Builds a second scene with the same name as the first, so the checks go through the returned
    // reference and not through a lookup by name.
    Scene& second = Load(scene);
    EXPECT_EQ(second.Find("B/Lid"), nullptr);
    EXPECT_NE(second.Find("B/Handle"), nullptr);
}

TEST_F(SceneFileTest, NestedPrefabsTakeOverridesAndKeepTheirOwnReferences) {
    // A wheel prefab inside a car prefab; the car's probe points at its own wheel by a path
    // relative to the car's root, so each instance points at its own copy.
    Write("prefabs/Wheel.json", R"({"root": {"name": "Wheel", "components": [{"type": "Tag"}]}})");
    // Paths inside the prefab start at its own root: "Front" is the car's child and the empty path
    // is the car itself. They must be resolved for each instance, as the scene gives the cars
    // other names.
    Write("prefabs/Car.json", R"({"root": {"name": "Car",
        "components": [{"type": "Probe", "fields": {"speed": 10, "target": "Front",
                                                     "partner": ""}}],
        "children": [{"prefab": "prefabs/Wheel.json", "name": "Front"},
                     {"prefab": "prefabs/Wheel.json", "name": "Back",
                      "transform": {"position": [0, 0, -2]}}]}})");
    // An override's "path" is relative to the prefab's root, with "" for the root itself, but a
    // reference inside the override is read from the scene, hence "Blue/Back" and not "Back". Red
    // has no overrides and serves as the control.
    Scene& scene = Load(R"({"objects": [
        {"prefab": "prefabs/Car.json", "name": "Red"},
        {"prefab": "prefabs/Car.json", "name": "Blue", "transform": {"position": [5, 0, 0]},
         "overrides": [
           {"path": "", "components": [{"type": "Probe", "fields": {"speed": 99, "target": "Blue/Back"}}]},
           {"path": "Front", "active": false, "addComponents": [{"type": "Probe"}]},
           {"path": "Back", "addChildren": [{"name": "Spoiler"}]}]}]})");

    Probe* red = scene.Find("Red")->GetComponent<Probe>();
    Probe* blue = scene.Find("Blue")->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(red->speed, 10);
    EXPECT_EQ(red->target.Get(), scene.Find("Red/Front"));
    EXPECT_EQ(red->partner.Get(), red) << "\"\" names the prefab's own root";
    EXPECT_FLOAT_EQ(blue->speed, 99);
    EXPECT_EQ(blue->target.Get(), scene.Find("Blue/Back"));
    // The override of Blue's probe sets speed and target but not partner, so the prefab's value
    // must survive, pointing at Blue and not at Red.
    EXPECT_EQ(blue->partner.Get(), blue);
    EXPECT_EQ(scene.Find("Blue")->GetTransform().Position(), Vector3(5, 0, 0));
    // The offset of -2 comes from the wheel's placement inside the car prefab. It is read as a
    // local position, so Blue's own move to x = 5 does not enter into it.
    EXPECT_EQ(scene.Find("Blue/Back")->GetTransform().LocalPosition(), Vector3(0, 0, -2));
    // The following pairs check that Blue's changes stay with Blue: an inactive wheel, an added
    // component and an added child must not appear under Red, which is built from the same prefab.
    EXPECT_FALSE(scene.Find("Blue/Front")->ActiveSelf());
    EXPECT_TRUE(scene.Find("Red/Front")->ActiveSelf());
    EXPECT_NE(scene.Find("Blue/Front")->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(scene.Find("Red/Front")->GetComponent<Probe>(), nullptr);
    EXPECT_NE(scene.Find("Blue/Back/Spoiler"), nullptr);
    EXPECT_EQ(scene.Find("Red/Back/Spoiler"), nullptr);
}

TEST_F(SceneFileTest, InstantiateRemapsInsideReferencesAndKeepsOutsideOnes) {
    // The references mix targets inside the car, the car itself and an object outside it, and they
    // sit in plain fields, a list, a nested record and a method binding.
    Scene& scene = Load(R"({"objects": [
        {"name": "World"},
        {"name": "Car", "transform": {"position": [1, 0, 0]},
         "components": [{"type": "Probe", "fields": {
            "target": "World", "partner": "Car/Wheel", "waypoints": ["Car/Wheel", "World"],
            "stage": {"start": "Car"},
            "onClick": [{"target": "Car/Wheel", "component": "Probe", "method": "Ping"}]}}],
         "children": [{"name": "Wheel", "transform": {"position": [0, 0, 2]},
                       "components": [{"type": "Probe", "fields": {"partner": "Car", "count": 4}}]}]}]})");
    SceneObject& car = *scene.Find("Car");
    // Turned after loading, so the copy has to take the car's current state and not what the scene
    // text said.
    car.GetTransform().SetLocalEulerAngles({0, 90, 0});
    SceneObject* copy = Instantiate(car);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), nullptr);
    // World, Car and the copy, which becomes a root because the original has no parent.
    EXPECT_EQ(scene.RootCount(), 3u);

    Probe* body = copy->GetComponent<Probe>();
    // Searches below the copy, because a path from the scene such as "Car/Wheel" leads to the
    // original.
    SceneObject* wheel = copy->Find("Wheel");
    ASSERT_NE(wheel, nullptr);
    Probe* wheelProbe = wheel->GetComponent<Probe>();
    EXPECT_EQ(body->target.Get(), scene.Find("World")) << "outside references are kept";
    EXPECT_EQ(body->partner.Get(), wheelProbe);
    ASSERT_EQ(body->waypoints.size(), 2u);
    EXPECT_EQ(body->waypoints[0].Get(), wheel);
    EXPECT_EQ(body->waypoints[1].Get(), scene.Find("World"));
    EXPECT_EQ(body->stage.start.Get(), copy) << "references inside records are remapped";
    EXPECT_EQ(wheelProbe->partner.Get(), body);
    EXPECT_EQ(wheelProbe->count, 4);
    // The copy wakes after its references are remapped, the same order a loaded scene keeps.
    EXPECT_TRUE(body->awakeSawPartner);
    // The binding's target must have been remapped as well. Otherwise the ping would land on the
    // original wheel, whose count is checked to be still 0.
    InvokeAll(body->onClick);
    EXPECT_EQ(wheelProbe->pings, 1);
    EXPECT_EQ(scene.Find("Car/Wheel")->GetComponent<Probe>()->pings, 0);
    // A quarter turn about Y carries the wheel's local (0, 0, 2) to (2, 0, 0), and the car's
    // position (1, 0, 0) brings it to (3, 0, 0). The tolerance absorbs rounding in the rotation.
    EXPECT_NEAR(glm::distance(wheel->GetTransform().Position(), Vector3(3, 0, 0)), 0.0f, 1e-5f);

    // Copies of a prefab are independent of each other.
    Write("prefabs/Pair.json", R"({"root": {"name": "Pair",
        "components": [{"type": "Probe", "fields": {"target": "Half"}}],
        "children": [{"name": "Half"}]}})");
    auto prefab = Assets::Instance().Load<Prefab>("prefabs/Pair.json");
    ASSERT_NE(prefab, nullptr);
    SceneObject* a = Instantiate(prefab);
    SceneObject* b = Instantiate(prefab);
    ASSERT_TRUE(a && b);
    // Each "Half" must be the one below its own instance. Resolving the path once for the prefab
    // would make both probes point at the same object.
    EXPECT_EQ(a->GetComponent<Probe>()->target.Get(), a->Find("Half"));
    EXPECT_EQ(b->GetComponent<Probe>()->target.Get(), b->Find("Half"));
    // An empty prefab pointer gives a null result.
    EXPECT_EQ(Instantiate(std::shared_ptr<Prefab>()), nullptr);
}

TEST_F(SceneFileTest, SceneManagerLoadsIndexedScenesByNameAndBuildIndex) {
    // Menu and Broken leave out "file" and are found at scenes/<name>.json. Day Scene names its
    // file because that differs from its name.
    Write("scenes/index.json", R"({"scenes": [
        {"name": "Menu", "buildIndex": 0},
        {"name": "Day Scene", "buildIndex": 1, "file": "scenes/Day.json"},
        {"name": "Broken", "buildIndex": 2}]})");
    Write("scenes/Menu.json", R"({"objects": [{"name": "Canvas"}]})");
    Write("scenes/Day.json", R"({"objects": [{"name": "Sun"}]})");
    // The first object is valid and the second has a number for its name, so a loader that created
    // objects as it went would leave "Half" behind.
    Write("scenes/Broken.json", R"({"objects": [{"name": "Half"}, {"name": 3}]})");
    // Registration has to come first, since the calls below find scenes by the names and build
    // indices taken from the index.
    ASSERT_TRUE(SceneIndex::RegisterContentScenes(E().Scenes()));
    EXPECT_EQ(E().Scenes().BuildIndexOf("Day Scene"), 1);

    Scene* menu = E().Scenes().LoadSceneNow("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->Find("Canvas"), nullptr);
    // Build index 1 is Day Scene. The operation is expected to be complete after a single frame.
    auto op = E().Scenes().LoadSceneAsync(1, LoadSceneMode::Additive);
    Frames(1);
    ASSERT_TRUE(op->IsDone() && !op->Failed());
    EXPECT_NE(op->LoadedScene()->Find("Sun"), nullptr);

    // The failure comes back as null, while the reason goes to the log, which is why the message
    // is looked for there.
    EXPECT_EQ(E().Scenes().LoadSceneNow("Broken", LoadSceneMode::Additive), nullptr);
    EXPECT_EQ(E().Scenes().Find("Broken"), nullptr) << "a broken scene is not half-loaded";
    EXPECT_TRUE(LogCapture().Contains(
        LogLevel::Error, "scenes/Broken.json: \"name\" must be a non-empty string without '/'"));
}

TEST_F(SceneFileTest, MalformedSceneIndexIsReported) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"scenes": [{"name": "A", "buildIndex": 0}, {"name": "A", "buildIndex": 1}]})",
         "scenes/index.json: scenes[1]: scene \"A\" is listed twice"},
        {R"({"scenes": [{"name": "A", "buildIndex": 0}, {"name": "B", "buildIndex": 0}]})",
         "scenes/index.json: scenes[1]: build index 0 is used twice"},
        {R"({"scenes": [{"name": "A", "buildIndex": -1}]})",
         "scenes/index.json: scenes[0]: \"buildIndex\" must be a whole number from 0"},
        {R"({"scenes": [{"name": "A", "buildIndex": 0, "file": "../A.json"}]})",
         "scenes/index.json: scenes[0]: \"file\" must be a content path"},
    };
    // Parse gets the text directly and uses the path as the prefix of its message. Entries are
    // counted from 0, so a duplicate is reported at scenes[1], where the second use appears.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SceneIndex::Parse("scenes/index.json", c.text, error));
        EXPECT_EQ(error, c.error);
    }
}

// One refused scene: the files it needs, its text, and the full message it must produce.
struct Malformed {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits or underscores.
    const char* name;
    // Content path to file text. The map is empty when the scene alone is at fault.
    std::map<std::string, std::string> prefabs;
    const char* scene;
    // Line and column count from 1. In the Syntax case the stray brace is the sixteenth character
    // of the second line, hence 2:16.
    const char* error;
};

// GoogleTest finds this by argument type and prints the short name where it would otherwise dump
// the struct's bytes.
void PrintTo(const Malformed& m, std::ostream* os) {
    *os << m.name;
}

// Adds the parameter to the existing fixture, so the cases run with the same registered types and
// temporary root.
class MalformedSceneTest : public SceneFileTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedSceneTest, IsRefusedWithItsExactErrorAndCreatesNothing) {
    // Files go in first, as both routes read prefabs from disk while loading the scene.
    for (const auto& [path, text] : GetParam().prefabs)
        Write(path, text);
    Scene& scene = E().Scenes().CreateScene("Test");
    auto error = SceneFile::LoadText("scenes/Test.json", GetParam().scene, scene);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->ToString(), GetParam().error);
    // The empty scene is also the starting point of the second route, which builds into the same
    // one.
    EXPECT_EQ(scene.RootCount(), 0u);
    // Read on another thread (its assets checked after, here), the same error, nothing made.
    Write("scenes/Test.json", GetParam().scene);
    SceneLoad load;
    std::thread([&] { load.Read("scenes/Test.json", Assets::Instance().Roots()); }).join();
    // Even with a budget of one object, the very first call must fail instead of returning More,
    // so the error is found before anything is created.
    EXPECT_EQ(load.Build(scene, 1), SceneLoad::Progress::Failed);
    ASSERT_TRUE(load.Error());
    EXPECT_EQ(load.Error()->ToString(), GetParam().error);
    EXPECT_EQ(scene.RootCount(), 0u);
}

// Kept at namespace scope because the AbsurdNesting case stores its c_str(), which must stay valid
// while the tests run. The opening brace is level 1, so the 512th bracket is level 513. It follows
// 12 characters of prefix, which gives the expected column 524.
const std::string kDeep = "{\"objects\": " + std::string(600, '[');
// Has Lid as its one child, so an override path of "Handle" matches nothing.
const char* kBox = R"({"root": {"name": "Box", "children": [{"name": "Lid"}]}})";

// Messages name the file where the fault lies. A bad field inside a prefab is blamed on the prefab
// but with the instance's name, "Bad 1", while a bad override is blamed on the scene. The cycle is
// reported from prefabs/B.json, whose child leads back to A. IntOutOfRange uses 2147483648, one
// above the largest 32-bit int. The lambda at the end turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedSceneTest,
    ::testing::Values(
        Malformed{"Syntax",
                  {},
                  "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
                  "scenes/Test.json:2:16: syntax error: syntax error while parsing object key - "
                  "unexpected \'}\'; expected string literal"},
        Malformed{"AbsurdNesting",
                  {},
                  kDeep.c_str(),
                  "scenes/Test.json:1:524: syntax error: nested deeper than 512 levels"},
        Malformed{"NotAnObjectList",
                  {},
                  R"({"objects": {}})",
                  "scenes/Test.json: a scene file needs \"objects\": an array of objects"},
        Malformed{"UnknownKey",
                  {},
                  R"({"objects": [{"name": "A", "colour": 1}]})",
                  "scenes/Test.json: object \"A\": unknown key \"colour\" in an object (expected "
                  "name, active, transform, components, children)"},
        Malformed{"UnknownComponent",
                  {},
                  R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                  "scenes/Test.json: object \"A\": unknown component type \"Nope\""},
        Malformed{
            "UnknownField",
            {},
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "fields": {"speeed": 1}}]}]}]})",
            "scenes/Test.json: object \"A/B\": Probe: unknown field \"speeed\""},
        Malformed{
            "WrongType",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 1.5}}]}]})",
            "scenes/Test.json: object \"A\": Probe.count: expected a whole number"},
        Malformed{
            "IntOutOfRange",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 2147483648}}]}]})",
            "scenes/Test.json: object \"A\": Probe.count: whole number out of the 32-bit range"},
        Malformed{
            "UnknownEnumValue",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"mood": "Sad"}}]}]})",
            "scenes/Test.json: object \"A\": Probe.mood: unknown value \"Sad\" of enum TestMood "
            "(Calm, Angry)"},
        Malformed{
            "DeepRecordField",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"stage": {"extras": [{"coins": 1}, {"coins": "many"}]}}}]}]})",
            "scenes/Test.json: object \"A\": Probe.stage.extras[1].coins: expected a whole number"},
        Malformed{
            "UnresolvedReference",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"target": "A/Missing"}}]}]})",
            "scenes/Test.json: object \"A\": Probe.target: reference \"A/Missing\" resolves to "
            "nothing"},
        Malformed{
            "ReferenceWithoutTheComponent",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"partner": "B"}}]}, {"name": "B"}]})",
            "scenes/Test.json: object \"A\": Probe.partner: object \"B\" has no Probe component"},
        Malformed{
            "UnknownMethod",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"onClick": [{"target": "A", "component": "Probe", "method": "Pong"}]}}]}]})",
            "scenes/Test.json: object \"A\": Probe.onClick[0]: no method \"Pong\" on Probe"},
        Malformed{
            "WrongArgument",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"onClick": [{"target": "A", "component": "Probe", "method": "SetCount", "argument": {"string": "x"}}]}}]}]})",
            "scenes/Test.json: object \"A\": Probe.onClick[0]: SetCount takes an int: "
            "\"argument\": {\"int\": ...}"},
        Malformed{
            "UnknownEnumArgument",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"onClick": [{"target": "A", "component": "Probe", "method": "SetMood", "argument": {"enum": "Sad"}}]}}]}]})",
            "scenes/Test.json: object \"A\": Probe.onClick[0]: unknown value \"Sad\" of enum "
            "TestMood (Calm, Angry)"},
        Malformed{
            "EnumArgumentLeftOut",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"onClick": [{"target": "A", "component": "Probe", "method": "SetMood"}]}}]}]})",
            "scenes/Test.json: object \"A\": Probe.onClick[0]: SetMood takes an enum: "
            "\"argument\": {\"enum\": ...}"},
        Malformed{
            "MissingAssetArgument",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"onClick": [{"target": "A", "component": "Probe", "method": "Show", "argument": {"asset": "Teapot"}}]}}]}]})",
            "scenes/Test.json: object \"A\": Probe.onClick[0]: Mesh \"Teapot\": no mesh "
            "\"Teapot\" (meshes are a model's parts, \"models/x.glb#0\", or built in: Box, Ramp, "
            "Cylinder, Sphere, Plane, CoinDisc, CarSedan, CarSports, CarTruck, \"Dome <height "
            "0..1>\")"},
        Malformed{
            "MissingAsset",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"mesh": "Teapot"}}]}]})",
            "scenes/Test.json: object \"A\": Probe.mesh: Mesh \"Teapot\": no mesh \"Teapot\" "
            "(meshes are a model's parts, \"models/x.glb#0\", or built in: Box, Ramp, Cylinder, "
            "Sphere, Plane, CoinDisc, CarSedan, CarSports, CarTruck, \"Dome <height 0..1>\")"},
        Malformed{"MissingPrefab",
                  {},
                  R"({"objects": [{"prefab": "prefabs/Nope.json"}]})",
                  "scenes/Test.json: prefab: no content file \"prefabs/Nope.json\""},
        Malformed{"PrefabCycle",
                  {{"prefabs/A.json",
                    R"({"root": {"name": "A", "children": [{"prefab": "prefabs/B.json"}]}})"},
                   {"prefabs/B.json",
                    R"({"root": {"name": "B", "children": [{"prefab": "prefabs/A.json"}]}})"}},
                  R"({"objects": [{"prefab": "prefabs/A.json"}]})",
                  "prefabs/B.json: object \"A/B\": prefab cycle: prefabs/A.json -> prefabs/B.json "
                  "-> prefabs/A.json"},
        Malformed{"ErrorInsideAPrefab",
                  {{"prefabs/Bad.json",
                    "{\"root\": {\"name\": \"Bad\", \"components\": [{\"type\": \"Probe\", "
                    "\"fields\": {\"flag\": 1}}]}}"}},
                  R"({"objects": [{"prefab": "prefabs/Bad.json", "name": "Bad 1"}]})",
                  "prefabs/Bad.json: object \"Bad 1\": Probe.flag: expected true or false"},
        Malformed{
            "OverrideOfMissingObject",
            {{"prefabs/Box.json", kBox}},
            R"({"objects": [{"prefab": "prefabs/Box.json", "overrides": [{"path": "Handle", "active": false}]}]})",
            "scenes/Test.json: object \"Box\": override path \"Handle\" names no object in the "
            "prefab"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
