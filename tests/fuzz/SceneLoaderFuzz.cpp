// Fuzz target for the scene loader: any bytes, read as a scene file, must either be refused with
// an error or load completely. What loads must run a frame, copy with Instantiate, and write
// back into a file that loads again to the same thing. Prefab paths in the inputs resolve in
// tests/fuzz/content.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Assets.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/MethodBinding.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/SceneWriter.h"
#include "platform/scene/TypeRegistry.h"

using namespace Platform;

namespace {

enum class Mode { Off, On, Auto };

struct Entry {
    int id = 0;
    std::string label;
    std::vector<Vector3> points;
    Ref<SceneObject> anchor;
    static void Reflect(TypeBuilder<Entry>& t) {
        t.Field("id", &Entry::id)
            .Field("label", &Entry::label)
            .Field("points", &Entry::points)
            .Field("anchor", &Entry::anchor);
    }
};

// Every kind of field and method argument.
class Gadget : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string text;
    Vector2 size{0.0f};
    Vector3 offset{0.0f};
    Quaternion turn{1, 0, 0, 0};
    Color tint;
    Mode mode = Mode::Off;
    Ref<SceneObject> target;
    Ref<Gadget> partner;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Prefab> spawn;
    std::vector<Entry> entries;
    std::vector<Ref<Gadget>> others;
    std::vector<MethodBinding> onClick;
    int calls = 0;

    void Awake() override {
        if (partner)
            ++partner->calls;
    }
    void Update() override { InvokeAll(onClick); }
    void Poke() { ++calls; }
    void SetFlag(bool v) { flag = v; }
    void SetCount(int v) { count = v; }
    void SetSpeed(float v) { speed = v; }
    void SetText(const std::string& v) { text = v; }
    void Aim(SceneObject* o) { target = Ref<SceneObject>(o); }
    void Pair(Gadget* g) { partner = Ref<Gadget>(g); }
    // Scene bindings may destroy and create objects from inside a frame.
    void Spawn() {
        if (spawn)
            Instantiate(spawn);
    }
    void Vanish() { Destroy(GetSceneObject()); }

    static void Reflect(TypeBuilder<Gadget>& t) {
        t.Field("flag", &Gadget::flag)
            .Field("count", &Gadget::count)
            .Field("speed", &Gadget::speed)
            .Field("text", &Gadget::text)
            .Field("size", &Gadget::size)
            .Field("offset", &Gadget::offset)
            .Field("turn", &Gadget::turn)
            .Field("tint", &Gadget::tint)
            .Field("mode", &Gadget::mode)
            .Field("target", &Gadget::target)
            .Field("partner", &Gadget::partner)
            .Field("mesh", &Gadget::mesh)
            .Field("spawn", &Gadget::spawn)
            .Field("entries", &Gadget::entries)
            .Field("others", &Gadget::others)
            .Field("onClick", &Gadget::onClick)
            .Method("Poke", &Gadget::Poke)
            .Method("SetFlag", &Gadget::SetFlag)
            .Method("SetCount", &Gadget::SetCount)
            .Method("SetSpeed", &Gadget::SetSpeed)
            .Method("SetText", &Gadget::SetText)
            .Method("Aim", &Gadget::Aim)
            .Method("Pair", &Gadget::Pair)
            .Method("Spawn", &Gadget::Spawn)
            .Method("Vanish", &Gadget::Vanish);
    }
};

class Turbo : public Gadget {
public:
    float boost = 1;
    static void Reflect(TypeBuilder<Turbo>& t) { t.Base<Gadget>().Field("boost", &Turbo::boost); }
};

Engine& Setup() {
    static Engine* engine = [] {
        RegisterRenderTypes();
        RegisterSceneTypes();
        RegisterEnum<Mode>("Mode", {{"Off", Mode::Off}, {"On", Mode::On}, {"Auto", Mode::Auto}});
        RegisterType<Entry>("Entry");
        RegisterType<Gadget>("Gadget");
        RegisterType<Turbo>("Turbo");
        Assets::Instance().SetRoots({SD_FUZZ_CONTENT_DIR});
        EngineConfig config;
        config.logToStderr = false;
        return new Engine(config);
    }();
    return *engine;
}

// Equal up to float rounding; rotations are left out (Euler angles written from a quaternion
// need not come back as the same three numbers, only as the same turn).
bool Same(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-3 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)));
    }
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key())
                return false;
            if (ia.key() != "rotation" && ia.key() != "turn" && !Same(*ia, *ib))
                return false;
        }
        return true;
    }
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i) {
            if (!Same(a[i], b[i]))
                return false;
        }
        return true;
    }
    return a == b;
}

// Two siblings of one name make a path ambiguous: a reference to the second is written as the
// path of the first. Such scenes load, but need not write back the same.
bool AmbiguousPaths(const SceneObject* parent, const Scene& scene) {
    std::vector<std::string> names;
    size_t n = parent ? parent->ChildCount() : scene.RootCount();
    for (size_t i = 0; i < n; ++i) {
        const SceneObject& o = parent ? parent->Child(i) : scene.Root(i);
        if (std::find(names.begin(), names.end(), o.Name()) != names.end())
            return true;
        names.push_back(o.Name());
        if (AmbiguousPaths(&o, scene))
            return true;
    }
    return false;
}

[[noreturn]] void Die(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = Setup();
    SceneManager& scenes = engine.Scenes();
    const std::string text(reinterpret_cast<const char*>(data), size);

    Scene& scene = scenes.CreateScene("Fuzz");
    auto error = SceneFile::LoadText("scenes/Fuzz.json", text, scene);
    if (error) {
        if (scene.RootCount() != 0)
            Die("a refused file created objects", error->ToString());
        if (error->file.empty() || error->message.empty())
            Die("an error without file or message", error->ToString());
        scenes.Unload(scene);
        return 0;
    }
    Json written = SceneWriter::WriteScene(scene);
    const bool ambiguous = AmbiguousPaths(nullptr, scene);
    if (scene.RootCount() > 0)
        Instantiate(scene.Root(0));
    engine.StepFrames(1);

    // What loaded writes back into a file that loads again and writes the same.
    Scene& again = scenes.CreateScene("Again");
    auto e = SceneFile::LoadText("scenes/Again.json", written.dump(), again);
    if (e && !ambiguous)
        Die("the written scene does not load", e->ToString() + "\n" + written.dump());
    if (!e && !ambiguous && !Same(SceneWriter::WriteScene(again), written))
        Die("the written scene changed on reload", written.dump());
    scenes.Unload(again);
    scenes.Unload(scene);
    return 0;
}
