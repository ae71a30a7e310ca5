// SceneIndex: the scenes of the build, in build order, as listed in "scenes/index.json":
//   {"scenes": [{"name": "Menu", "buildIndex": 0},
//               {"name": "Day Scene", "buildIndex": 1, "file": "scenes/DayScene.json"}]}
// "file" defaults to "scenes/<name>.json". Names and build indices are unique, indices are
// whole numbers from 0. RegisterWith puts every entry into a SceneManager with a builder that
// loads the scene file when the scene is loaded, so scenes load by name or build index like any
// other; scenes registered in code before or after stay as they are (a later registration of the
// same name wins).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Platform {

class SceneManager;

class SceneIndex {
public:
    static constexpr const char* kPath = "scenes/index.json";

    struct Entry {
        std::string name;
        int buildIndex = 0;
        std::string file;
    };

    // Reads the index at content path `path`; nothing (and `error` set) when it is missing or
    // malformed.
    static std::optional<SceneIndex> Read(const std::string& path, std::string& error);
    static std::optional<SceneIndex> Parse(const std::string& file, const std::string& text,
                                           std::string& error);

    const std::vector<Entry>& Entries() const { return entries_; }
    void RegisterWith(SceneManager& scenes) const;

    // Reads "scenes/index.json" and registers its scenes; false (with an error logged) when the
    // index is there but cannot be read. A missing index is not an error: there is nothing to add.
    static bool RegisterContentScenes(SceneManager& scenes);

private:
    std::vector<Entry> entries_;
};

}  // namespace Platform
