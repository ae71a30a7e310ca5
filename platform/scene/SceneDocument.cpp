/*
 * Answers path lookups in the tree of object descriptions and hands the reading of files to
 * DocumentReader. Lookups go down one level per name and do not backtrack.
 */
#include "platform/scene/SceneDocument.h"

#include "platform/scene/Assets.h"
#include "platform/scene/DocumentReader.h"

namespace Platform {

// Gives the first field of that name, or null. The pointer goes into the vector, so adding fields
// can invalidate it.
FieldValue* ComponentSpec::Find(const std::string& fieldName) {
    for (auto& f : fields) {
        if (f.name == fieldName)
            return &f;
    }
    return nullptr;
}

// Siblings with equal names share a path, and a lookup by that path finds the first of them.
std::string NodeSpec::Path() const {
    return parent ? parent->Path() + "/" + name : name;
}

namespace {
// Walks `path` ("A/B") down from a list of candidates; "" names `self`.
template <class Children>
const NodeSpec* Walk(const NodeSpec* self, const Children& start, std::string_view path) {
    if (path.empty())
        return self;
    const Children* level = &start;
    const NodeSpec* found = nullptr;
    // For "A/B", the first round matches "A" and leaves "B" to look up among its children. If two
    // siblings are called "A", only the first is searched, even when just the second has a "B".
    while (true) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        found = nullptr;
        for (const auto& child : *level) {
            if (child->name == head) {
                found = child.get();
                break;
            }
        }
        if (!found || slash == std::string_view::npos)
            return found;
        path = path.substr(slash + 1);
        level = &found->children;
    }
}
}  // namespace

const NodeSpec* NodeSpec::FindRelative(std::string_view path) const {
    return Walk(this, children, path);
}

const NodeSpec* SceneDocument::Find(std::string_view path) const {
    if (path.empty())
        return nullptr;
    return Walk(nullptr, roots_, path);
}

// Nodes are held by unique_ptr, so pointers to them stay valid when the finished document is moved
// to the caller.
SceneDocument SceneDocument::FromScene(const std::string& file, const std::string& text) {
    SceneDocument doc;
    DocumentReader(doc).ReadScene(file, text);
    return doc;
}

SceneDocument SceneDocument::FromPrefab(const std::string& file, const std::string& text) {
    SceneDocument doc;
    DocumentReader(doc).ReadPrefab(file, text);
    return doc;
}

SceneDocument SceneDocument::FromContent(const std::string& path) {
    SceneDocument doc;
    DocumentReader(doc).ReadContent(path);
    return doc;
}

}  // namespace Platform
