/*
 * Checks a content folder by pointing the shared Assets roots at it, loading its files through the
 * normal reading path, and then putting the old roots back. The scene index comes first, then the
 * files found on disk under scenes/ and prefabs/. Problems are collected in the result instead of
 * ending the run, except when the folder itself is missing.
 */
#include "platform/scene/ContentValidator.h"

#include <algorithm>
#include <filesystem>

#include "platform/scene/Assets.h"
#include "platform/scene/SceneDocument.h"
#include "platform/scene/SceneIndex.h"
#include "platform/scene/SceneValidator.h"

namespace Platform {

namespace {

namespace fs = std::filesystem;

// Content paths of the .json files under `folder`/`sub`, sorted.
std::vector<std::string> JsonFiles(const fs::path& folder, const char* sub) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path base = folder / sub;
    if (!fs::is_directory(base, ec))
        return out;
    // The error_code overloads end the walk on a failure instead of throwing.
    for (auto it = fs::recursive_directory_iterator(base, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            out.push_back(fs::relative(it->path(), folder, ec).generic_string());
    }
    // Directory order is unspecified; sorting keeps the error list the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

SceneError FileError(const std::string& file, std::string message) {
    SceneError e;
    e.file = file;
    e.message = std::move(message);
    return e;
}

// A scene file under scenes/, a prefab file under prefabs/.
std::optional<SceneError> CheckFile(const std::string& path, bool prefab) {
    SceneDocument doc = SceneDocument::FromContent(path);
    // Read and type errors win over the wrong-folder message, since IsPrefab means little for a
    // file that failed to load.
    if (auto e = SceneValidator(doc).Check())
        return e;
    if (doc.IsPrefab() != prefab) {
        return FileError(path, prefab ? "is a scene file in prefabs/ (a prefab has \"root\")"
                                      : "is a prefab file in scenes/ (a scene has \"objects\")");
    }
    return std::nullopt;
}

}  // namespace

ContentValidator::Result ContentValidator::CheckFolder(const std::string& folder) {
    Result result;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        result.errors.push_back(FileError(folder, "is not a folder"));
        return result;
    }
    Assets& assets = Assets::Instance();
    // Assets is shared by the whole process, so the roots are copied here and restored before the
    // final return. The early return above happens before they change.
    const std::vector<std::string> previous = assets.Roots();
    std::vector<std::string> roots{folder};
    // The checked folder takes the place of default root 0; the other default roots stay behind it
    // as fallbacks.
    for (size_t i = 1; i < Assets::DefaultRoots().size(); ++i)
        roots.push_back(Assets::DefaultRoots()[i]);
    assets.SetRoots(roots);

    if (assets.Locate(SceneIndex::kPath)) {
        std::string error;
        if (auto index = SceneIndex::Read(SceneIndex::kPath, error)) {
            for (const auto& e : index->Entries()) {
                if (!assets.Locate(e.file)) {
                    result.errors.push_back(FileError(
                        SceneIndex::kPath, "scene \"" + e.name + "\": no file \"" + e.file + "\""));
                }
            }
        } else {
            result.errors.push_back(FileError(SceneIndex::kPath, error));
        }
    }
    for (const std::string& path : JsonFiles(folder, "scenes")) {
        // The index lies among the scene files but is not a scene, and was checked above.
        if (path == SceneIndex::kPath)
            continue;
        ++result.scenes;
        if (auto e = CheckFile(path, false))
            result.errors.push_back(*e);
    }
    for (const std::string& path : JsonFiles(folder, "prefabs")) {
        ++result.prefabs;
        if (auto e = CheckFile(path, true))
            result.errors.push_back(*e);
    }
    assets.SetRoots(previous);
    return result;
}

}  // namespace Platform
