// DocumentReader: fills a SceneDocument from file text (see SceneDocument.h for the format):
// parses, checks the structure of every object, expands prefab instances (loading their files
// from content, refusing cycles) and applies overrides. Stops at the first error, which it
// stores in the document with the file, object path and position. Field values are only
// collected here; the SceneValidator checks them against the registered types.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/SceneDocument.h"

namespace Platform {

class DocumentReader {
public:
    explicit DocumentReader(SceneDocument& doc) : doc_(doc) {}

    // Content files of another format that read as a prefab: given the content path, the prefab
    // root object as it would be written in a prefab file, or nothing with `error` set.
    using PrefabSource =
        std::function<std::optional<Json>(const std::string& path, std::string& error)>;
    // Files whose path ends with `extension` (".glb") are read through `source` wherever a
    // prefab may be named. Registered once at start-up (RegisterRenderTypes for models).
    static void RegisterPrefabSource(std::string extension, PrefabSource source);

    void ReadScene(const std::string& file, const std::string& text);
    void ReadPrefab(const std::string& file, const std::string& text);
    // Picks scene or prefab by the file's top-level key.
    void ReadContent(const std::string& path);
    // Reads content files from `roots` instead of the asset cache's, and calls no prefab source
    // (a model's needs the asset cache): a document that names one is left unread, marked
    // NeedsMainThread. With this set a reader touches nothing shared: any thread may run it.
    void OffMainThread(const std::vector<std::string>& roots) { roots_ = &roots; }

    // Deepest object nesting and prefab nesting accepted.
    static constexpr int kMaxDepth = 64;
    // Most objects one document may expand to (prefabs included).
    static constexpr int kMaxObjects = 100000;

    // Prefab files are parsed once and kept (any thread), by where the file is, its size and
    // its time; this forgets them all (Assets::Clear calls it).
    static void ForgetPrefabs();
    static constexpr size_t kKeptPrefabs = 256;

    // Parses JSON text (see JsonFile.h); on any parser error fills `error` with the file, line
    // and column.
    static std::optional<Json> Parse(const std::string& file, const std::string& text,
                                     SceneError& error);

private:
    void ReadScene(const std::string& file, const Json& json);
    void ReadPrefab(const std::string& file, const Json& json);
    bool Fail(const std::string& file, const NodeSpec* node, std::string message);
    bool CheckKeys(const Json& j, const std::string& file, const NodeSpec* node, const char* what,
                   std::initializer_list<const char*> allowed);
    std::unique_ptr<NodeSpec> ReadObject(const Json& j, const std::string& file, NodeSpec* parent,
                                         const NodeSpec* scope, bool scopeRoot, int depth);
    bool ReadPlain(const Json& j, const std::string& file, NodeSpec& node, const NodeSpec* scope,
                   int depth);
    std::unique_ptr<NodeSpec> ReadInstance(const Json& j, const std::string& file, NodeSpec* parent,
                                           const NodeSpec* scope, bool scopeRoot, int depth);
    // The source for `path`'s extension, or null for a JSON prefab file.
    static const PrefabSource* SourceFor(const std::string& path);
    std::optional<Json> LoadPrefabRoot(const std::string& path, const std::string& file,
                                       const NodeSpec* node);
    bool ReadHeader(const Json& j, const std::string& file, NodeSpec& node, bool fresh);
    bool ReadTransform(const Json& j, const std::string& file, NodeSpec& node);
    bool ReadComponents(const Json& list, const std::string& file, NodeSpec& node,
                        const NodeSpec* scope, const char* key);
    bool ReadChildren(const Json& list, const std::string& file, NodeSpec& node,
                      const NodeSpec* scope, const char* key, int depth);
    bool ApplyOverride(const Json& o, const std::string& file, NodeSpec& instance,
                       const NodeSpec* scope, int depth);
    bool MergeComponent(const Json& c, const std::string& file, NodeSpec& node,
                        const NodeSpec* scope);
    bool ReadFields(const Json& fields, const std::string& file, NodeSpec& node,
                    ComponentSpec& spec, const NodeSpec* scope);

    std::optional<std::string> ReadText(const std::string& path, std::string& error) const;
    // Off the main thread: false (the document marked) when `path` needs a prefab source.
    bool MaySource(const std::string& path);

    SceneDocument& doc_;
    const std::vector<std::string>* roots_ = nullptr;  // off the main thread: where files are
    std::vector<std::string> prefabStack_;
    int objectCount_ = 0;  // prefab files being expanded, outermost first
};

}  // namespace Platform
