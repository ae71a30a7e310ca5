/*
 * Carries one scene file from disk to live objects, with the work split between a reading thread
 * and the main thread. Read fills doc_, error_ and the list of assets named; the first Build
 * settles what Read had to leave open, and the builder then creates the objects in slices. The
 * members are shared without a lock, so Read has to be finished, and its results handed over by
 * the caller, before Build or the accessors run.
 */
#include "platform/scene/SceneLoad.h"

#include <time.h>

#include <chrono>

#include "platform/scene/DocumentReader.h"

namespace Platform {

namespace {

size_t StringBytes(const std::string& s) {
    // A capacity of 15 or less counts as held inside the string object itself and adds nothing; a
    // capacity of 31 adds 32, with the terminator.
    return s.capacity() > 15 ? s.capacity() + 1 : 0;
}

// Strings, arrays and objects sit behind a pointer in a Json value, so their container is added to
// sizeof(Json), while numbers and booleans are inside it. An array of 3 numbers gives 4 *
// sizeof(Json) + sizeof(Json::array_t).
size_t JsonBytes(const Json& j) {
    size_t n = sizeof(Json);
    if (j.is_string()) {
        n += sizeof(std::string) + StringBytes(j.get_ref<const std::string&>());
    } else if (j.is_array()) {
        n += sizeof(Json::array_t);
        for (const Json& e : j)
            n += JsonBytes(e);
    } else if (j.is_object()) {
        n += sizeof(Json::object_t);
        for (auto it = j.begin(); it != j.end(); ++it)
            n += sizeof(std::string) + StringBytes(it.key()) + JsonBytes(it.value());
    }
    return n;
}

size_t NodeBytes(const NodeSpec& node) {
    size_t n = sizeof(NodeSpec) + StringBytes(node.name) + StringBytes(node.file) +
               StringBytes(node.prefab) + node.children.capacity() * sizeof(void*);
    for (const ComponentSpec& c : node.components) {
        n += sizeof(ComponentSpec) + StringBytes(c.file);
        for (const FieldValue& f : c.fields)
            n +=
                sizeof(FieldValue) + StringBytes(f.name) + StringBytes(f.file) + JsonBytes(f.value);
    }
    for (const auto& child : node.children)
        n += NodeBytes(*child);
    return n;
}

// CPU seconds of the calling thread where the system tells them (the worker shares its core with
// the main thread on a phone: wall-clock time would count the frames it waited for), else
// wall-clock seconds.
double ThreadSeconds() {
#if defined(CLOCK_THREAD_CPUTIME_ID) && !defined(__EMSCRIPTEN__)
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
#else
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

}  // namespace

void SceneLoad::Read(const std::string& path, const std::vector<std::string>& roots) {
    const double start = ThreadSeconds();
    path_ = path;
    readBy_ = std::this_thread::get_id();
    doc_ = std::make_shared<SceneDocument>();
    DocumentReader reader(*doc_);
    reader.OffMainThread(roots);
    reader.ReadContent(path);
    // A document that waits for the main thread is not checked here; Build reads it anew and runs
    // the full check.
    if (!doc_->NeedsMainThread())
        error_ = SceneValidator(*doc_).CheckAllButAssets(assets_);
    readSeconds_ = ThreadSeconds() - start;
}

SceneLoad::Progress SceneLoad::Build(Scene& scene, int objects) {
    if (!checked_) {
        readOnMainThread_ = readBy_ == std::this_thread::get_id();
        checked_ = true;
        // An error from Read does not skip the asset test below, since an asset named before it
        // may fail to load and then counts as the first error.
        if (!doc_ || doc_->NeedsMainThread()) {
            doc_ = std::make_shared<SceneDocument>(SceneDocument::FromContent(path_));
            readOnMainThread_ = true;
            error_ = SceneValidator(*doc_).Check();
        } else if (!SceneValidator::AssetsLoad(assets_)) {
            // One of them does not: the whole check again here names the first error exactly.
            error_ = SceneValidator(*doc_).Check();
        }
        assets_.clear();
        if (!error_ && doc_->IsPrefab()) {
            SceneError e;
            e.file = doc_->File();
            e.message = "is a prefab file, not a scene (it has \"root\" instead of \"objects\")";
            error_ = std::move(e);
        }
    }
    if (error_)
        return Progress::Failed;
    // Only Begin gets the scene: while a builder is alive, the `scene` of later calls is not
    // looked at.
    if (!builder_) {
        builder_ = std::make_unique<SceneBuilder>(*doc_);
        builder_->Begin(scene);
    }
    if (!builder_->Continue(objects))
        return Progress::More;
    builder_.reset();
    return Progress::Done;
}

size_t SceneLoad::ApproximateBytes() const {
    size_t n = sizeof(SceneLoad) + (doc_ ? sizeof(SceneDocument) : 0);
    if (doc_) {
        for (const auto& root : doc_->Roots())
            n += NodeBytes(*root);
    }
    return n;
}

}  // namespace Platform
