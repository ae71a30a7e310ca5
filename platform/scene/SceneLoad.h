// SceneLoad: a scene file loaded in two stages, for scenes that stream in while the game runs.
//   Read   (any thread) reads the file and its prefabs from the content roots it is given,
//          expands them into a SceneDocument and checks it but for its assets: the disk, the
//          parser and the checks, which are most of a load, and nothing shared (no asset cache,
//          no scene, no engine), so the load worker runs it. A file that names a model prefab is
//          left for the main thread (Build reads it there).
//   Build  (main thread) sees that the assets named load (through the cache), then creates the
//          objects a slice at a time (SceneBuilder::Continue).
// A load that is done can be built again into another scene without reading or checking the
// file again (a kept far cell coming back).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneDocument.h"
#include "platform/scene/SceneError.h"
#include "platform/scene/SceneValidator.h"

namespace Platform {

class Scene;

class SceneLoad {
public:
    enum class Progress { More, Done, Failed };

    // Reads the scene file at content path `path` from `roots` (the asset cache's, taken on the
    // main thread when the load is asked for). Any thread; once.
    void Read(const std::string& path, const std::vector<std::string>& roots);
    // Main thread. The first call checks what was read, each call builds at most `objects`
    // objects into `scene`, the last one activates them (Done). Failed (with Error set) creates
    // nothing and stays so. After Done the next call builds the document again into the scene
    // it is given.
    Progress Build(Scene& scene, int objects);
    // A build cut off before Done (its scene is gone): the next Build starts over.
    void Abandon() { builder_.reset(); }

    const std::optional<SceneError>& Error() const { return error_; }
    const std::string& Path() const { return path_; }
    // What Read took: CPU seconds of the thread that ran it, and whether that was the main
    // thread (the one Build runs on: a model prefab, or a build without threads).
    double ReadSeconds() const { return readSeconds_; }
    bool ReadOnMainThread() const { return readOnMainThread_; }
    // Roughly how much memory the document read holds (its objects, names and field values).
    size_t ApproximateBytes() const;

private:
    std::string path_;
    std::shared_ptr<SceneDocument> doc_;
    bool checked_ = false;
    std::optional<SceneError> error_;
    std::vector<SceneValidator::AssetUse> assets_;  // named before the first error Read found
    std::unique_ptr<SceneBuilder> builder_;
    double readSeconds_ = 0;
    bool readOnMainThread_ = false;
    std::thread::id readBy_;
};

}  // namespace Platform
