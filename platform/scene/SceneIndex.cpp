/*
 * Reads the list of scenes, checks it strictly and registers a loader for each entry with the
 * scene manager. One bad entry rejects the whole index, so registration starts only from a
 * complete list. The scene files themselves are not opened here but when a loader runs.
 */
#include "platform/scene/SceneIndex.h"

#include <climits>
#include <set>

#include "platform/core/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/scene/Assets.h"
#include "platform/scene/DocumentReader.h"
#include "platform/scene/SceneFile.h"

namespace Platform {

std::optional<SceneIndex> SceneIndex::Read(const std::string& path, std::string& error) {
    auto text = Assets::Instance().ReadText(path, error);
    if (!text)
        return std::nullopt;
    return Parse(path, *text, error);
}

std::optional<SceneIndex> SceneIndex::Parse(const std::string& file, const std::string& text,
                                            std::string& error) {
    SceneError parseError;
    auto json = DocumentReader::Parse(file, text, parseError);
    if (!json) {
        error = parseError.ToString();
        return std::nullopt;
    }
    // Sets the error and returns nullopt, so a caller can report and leave in one statement.
    auto fail = [&](const std::string& message) {
        error = file + ": " + message;
        return std::nullopt;
    };
    // The order matters: the key is looked up only once the value is known to be an object that
    // contains it. The size test refuses extra top-level keys.
    if (!json->is_object() || json->size() != 1 || !json->contains("scenes") ||
        !(*json)["scenes"].is_array()) {
        return fail("a scene index is {\"scenes\": [{\"name\", \"buildIndex\", \"file\"}, ...]}");
    }
    SceneIndex index;
    std::set<std::string> names;
    std::set<int> indices;
    const Json& list = (*json)["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& s = list[i];
        std::string where = "scenes[" + std::to_string(i) + "]: ";
        if (!s.is_object())
            return fail(where + "expected {\"name\", \"buildIndex\", \"file\"}");
        for (auto it = s.begin(); it != s.end(); ++it) {
            if (it.key() != "name" && it.key() != "buildIndex" && it.key() != "file")
                return fail(where + "unknown key \"" + it.key() + "\"");
        }
        Entry e;
        if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
            return fail(where + "\"name\" must be a non-empty string");
        e.name = s["name"].get<std::string>();
        // A missing key becomes a JSON null, which fails the integer test below and gets the same
        // message as a wrong type.
        const Json& bi = s.contains("buildIndex") ? s["buildIndex"] : Json();
        // Compared as 64-bit before narrowing: 2147483648 is refused here, where a plain int would
        // not hold it.
        if (!bi.is_number_integer() || bi.get<int64_t>() < 0 || bi.get<int64_t>() > INT_MAX)
            return fail(where + "\"buildIndex\" must be a whole number from 0");
        e.buildIndex = int(bi.get<int64_t>());
        // The default when no file is given: "Menu" becomes "scenes/Menu.json".
        e.file = "scenes/" + e.name + ".json";
        if (s.contains("file")) {
            if (!s["file"].is_string() || !Assets::IsSafePath(s["file"].get<std::string>()))
                return fail(where + "\"file\" must be a content path");
            e.file = s["file"].get<std::string>();
        }
        // insert reports false for a value already in the set, so a repeated name or build index
        // is caught at its second entry.
        if (!names.insert(e.name).second)
            return fail(where + "scene \"" + e.name + "\" is listed twice");
        if (!indices.insert(e.buildIndex).second)
            return fail(where + "build index " + std::to_string(e.buildIndex) + " is used twice");
        index.entries_.push_back(std::move(e));
    }
    return index;
}

void SceneIndex::RegisterWith(SceneManager& scenes) const {
    for (const Entry& e : entries_) {
        // The path is captured by value because the loader can run after this index is gone, as it
        // is once RegisterContentScenes returns. A failed load is logged and reported as false.
        scenes.Register(e.name, e.buildIndex, [file = e.file](Scene& scene) {
            if (auto error = SceneFile::Load(file, scene)) {
                Log::Error("[scenes] " + error->ToString());
                return false;
            }
            return true;
        });
    }
}

bool SceneIndex::RegisterContentScenes(SceneManager& scenes) {
    // Having no index file counts as success with nothing registered; only an index that exists
    // but cannot be read or parsed gives false.
    if (!Assets::Instance().Locate(kPath))
        return true;
    std::string error;
    auto index = Read(kPath, error);
    if (!index) {
        Log::Error("[scenes] " + error);
        return false;
    }
    index->RegisterWith(scenes);
    return true;
}

}  // namespace Platform
