// DocumentReader: fills a SceneDocument from file text (see SceneDocument.h for the format):
// parses, checks the structure of every object, expands prefab instances (loading their files
// from content, refusing cycles) and applies overrides. Stops at the first error, which it
// stores in the document with the file, object path and position. Field values are only
// collected here; the SceneValidator checks them against the registered types.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/SceneDocument.h"

namespace Platform {

class DocumentReader {
public:
    explicit DocumentReader(SceneDocument& doc) : doc_(doc) {}

    void ReadScene(const std::string& file, const std::string& text);
    void ReadPrefab(const std::string& file, const std::string& text);
    // Picks scene or prefab by the file's top-level key.
    void ReadContent(const std::string& path);

    // Deepest object nesting and prefab nesting accepted.
    static constexpr int kMaxDepth = 64;
    // Deepest bracket nesting of a file's JSON.
    static constexpr int kMaxJsonDepth = 512;
    // Most objects one document may expand to (prefabs included).
    static constexpr int kMaxObjects = 100000;

    // Parses JSON text; on a syntax error fills `error` with the file, line and column.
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

    SceneDocument& doc_;
    std::vector<std::string> prefabStack_;
    int objectCount_ = 0;  // prefab files being expanded, outermost first
};

}  // namespace Platform
