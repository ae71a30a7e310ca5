/*
 * Reads a document, validates it whole and, for the loading calls, builds it into the scene. Both
 * loading calls share one helper, so the check always comes before the first object is created;
 * the checking calls stop after validation.
 */
#include "platform/scene/SceneFile.h"

#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneDocument.h"
#include "platform/scene/SceneValidator.h"

namespace Platform {

namespace {

std::optional<SceneError> Build(const SceneDocument& doc, Scene& scene) {
    if (auto e = SceneValidator(doc).Check())
        return e;
    // The validator accepts prefabs too, so loading needs this separate test.
    if (doc.IsPrefab()) {
        SceneError e;
        e.file = doc.File();
        e.message = "is a prefab file, not a scene (it has \"root\" instead of \"objects\")";
        return e;
    }
    SceneBuilder(doc).Build(scene);
    return std::nullopt;
}

}  // namespace

std::optional<SceneError> SceneFile::Load(const std::string& path, Scene& scene) {
    // The temporary document lives until Build returns, which covers the builder's reference to
    // it.
    return Build(SceneDocument::FromContent(path), scene);
}

std::optional<SceneError> SceneFile::LoadText(const std::string& file, const std::string& text,
                                              Scene& scene) {
    return Build(SceneDocument::FromScene(file, text), scene);
}

// Unlike Load, this accepts a valid prefab file as well as a scene.
std::optional<SceneError> SceneFile::Check(const std::string& path) {
    SceneDocument doc = SceneDocument::FromContent(path);
    return SceneValidator(doc).Check();
}

std::optional<SceneError> SceneFile::CheckText(const std::string& file, const std::string& text,
                                               bool prefab) {
    SceneDocument doc =
        prefab ? SceneDocument::FromPrefab(file, text) : SceneDocument::FromScene(file, text);
    return SceneValidator(doc).Check();
}

}  // namespace Platform
