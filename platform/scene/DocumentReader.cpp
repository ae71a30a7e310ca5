/*
 * Turns scene and prefab JSON into the NodeSpec tree of a document, expanding prefab instances on
 * the way. ReadObject sends each object either to ReadPlain or to ReadInstance, which loads the
 * prefab, reads its root through ReadObject again and then lays the instance's own values and
 * overrides on top. Failures end up in doc_.error_ and travel up as false or null, so reading
 * stops at the first one. prefabStack_ catches cycles, while depth and objectCount_ bound the size
 * of the tree. Parsed prefab files are kept across documents in a map guarded by a mutex.
 */
#include "platform/scene/DocumentReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/JsonFile.h"
#include "platform/scene/Assets.h"
#include "platform/scene/TypeRegistry.h"

namespace Platform {

namespace {

// `out` is written only after all three numbers pass, so a bad vector leaves the old value in
// place.
bool ReadVec3(const Json& j, Vector3& out) {
    if (!j.is_array() || j.size() != 3)
        return false;
    float v[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number())
            return false;
        double d = j[i].get<double>();
        // The range is checked as a double, before narrowing: 1e39 is finite here but does not fit
        // a float.
        if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
            return false;
        v[i] = float(d);
    }
    out = Vector3(v[0], v[1], v[2]);
    return true;
}

// Prefab roots as parsed, by the file they came from (see ForgetPrefabs).
struct KeptPrefab {
    // Size and time together tell whether the file on disk is still the one that was parsed.
    uintmax_t size = 0;
    std::filesystem::file_time_type time;
    // Shared and const, so a reader can go on copying from it without the lock, even after the map
    // is cleared.
    std::shared_ptr<const Json> root;
};
// Guards `kept`, and is held only for lookups and stores, not while a file is read or parsed.
std::mutex keptMutex;
std::unordered_map<std::string, KeptPrefab> kept;

// The file's size and time, or false when it cannot be read.
bool Stamp(const std::string& file, uintmax_t& size, std::filesystem::file_time_type& time) {
    std::error_code ec;
    size = std::filesystem::file_size(file, ec);
    if (ec)
        return false;
    time = std::filesystem::last_write_time(file, ec);
    return !ec;
}

// A function-local static is built on first use, so sources can be registered from static
// initialisers whatever order the files are initialised in.
std::vector<std::pair<std::string, DocumentReader::PrefabSource>>& PrefabSources() {
    static std::vector<std::pair<std::string, DocumentReader::PrefabSource>> sources;
    return sources;
}

}  // namespace

void DocumentReader::ForgetPrefabs() {
    std::lock_guard lock(keptMutex);
    kept.clear();
}

// One source per extension: registering the same extension again replaces the earlier source in
// its old position.
void DocumentReader::RegisterPrefabSource(std::string extension, PrefabSource source) {
    for (auto& [ext, existing] : PrefabSources()) {
        if (ext == extension) {
            existing = std::move(source);
            return;
        }
    }
    PrefabSources().emplace_back(std::move(extension), std::move(source));
}

// Compares the end of the path with each extension in registration order, and the first match
// wins. The pointer leads into the vector, so use it before another registration can move the
// entries.
const DocumentReader::PrefabSource* DocumentReader::SourceFor(const std::string& path) {
    for (const auto& [ext, source] : PrefabSources()) {
        if (path.size() >= ext.size() &&
            path.compare(path.size() - ext.size(), ext.size(), ext) == 0)
            return &source;
    }
    return nullptr;
}

// Leaves doc_ alone: the caller stores `error`, which carries the line and column that Fail has no
// parameters for.
std::optional<Json> DocumentReader::Parse(const std::string& file, const std::string& text,
                                          SceneError& error) {
    JsonError parseError;
    auto json = ParseJson(text, parseError);
    if (!json) {
        error = SceneError{};
        error.file = file;
        error.line = parseError.line;
        error.column = parseError.column;
        error.message = parseError.message;
    }
    return json;
}

// Returns false in both cases, so a bool method can report and leave with one `return Fail(...)`.
// With a null `node` the error names only the file.
bool DocumentReader::Fail(const std::string& file, const NodeSpec* node, std::string message) {
    if (doc_.error_)
        return false;  // keep the first error
    SceneError e;
    e.file = file;
    if (node)
        e.objectPath = node->Path();
    e.message = std::move(message);
    doc_.error_ = std::move(e);
    return false;
}

// Refuses unknown keys so that a misspelt one is reported instead of silently ignored. It also
// proves that `j` is an object, which the key lookups after a successful call rely on. For
// example, "tag" in a component gives: unknown key "tag" in a component (expected type, enabled,
// fields).
bool DocumentReader::CheckKeys(const Json& j, const std::string& file, const NodeSpec* node,
                               const char* what, std::initializer_list<const char*> allowed) {
    if (!j.is_object())
        return Fail(file, node, std::string(what) + " must be a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = std::any_of(allowed.begin(), allowed.end(),
                                 [&](const char* k) { return it.key() == k; });
        if (!known) {
            std::string list;
            for (const char* k : allowed)
                list += std::string(list.empty() ? "" : ", ") + k;
            return Fail(file, node,
                        "unknown key \"" + it.key() + "\" in " + what + " (expected " + list + ")");
        }
    }
    return true;
}

void DocumentReader::ReadScene(const std::string& file, const std::string& text) {
    doc_.file_ = file;
    SceneError error;
    auto json = Parse(file, text, error);
    if (!json) {
        doc_.error_ = error;
        return;
    }
    ReadScene(file, *json);
}

// Roots are added one by one, so after a failure the earlier ones are still in the document;
// error_ is what tells that the read failed. A scene starts with a null scope and does not go on
// prefabStack_.
void DocumentReader::ReadScene(const std::string& file, const Json& parsed) {
    doc_.file_ = file;
    const Json* json = &parsed;
    if (!CheckKeys(*json, file, nullptr, "a scene file", {"objects"}))
        return;
    auto objects = json->find("objects");
    if (objects == json->end() || !objects->is_array()) {
        Fail(file, nullptr, "a scene file needs \"objects\": an array of objects");
        return;
    }
    for (const Json& o : *objects) {
        auto node = ReadObject(o, file, nullptr, nullptr, false, 0);
        if (!node)
            return;
        doc_.roots_.push_back(std::move(node));
    }
}

void DocumentReader::ReadPrefab(const std::string& file, const std::string& text) {
    doc_.file_ = file;
    doc_.prefab_ = true;
    SceneError error;
    auto json = Parse(file, text, error);
    if (!json) {
        doc_.error_ = error;
        return;
    }
    ReadPrefab(file, *json);
}

void DocumentReader::ReadPrefab(const std::string& file, const Json& parsed) {
    doc_.file_ = file;
    doc_.prefab_ = true;
    const Json* json = &parsed;
    if (!CheckKeys(*json, file, nullptr, "a prefab file", {"root"}))
        return;
    if (!json->contains("root")) {
        Fail(file, nullptr, "a prefab file needs \"root\": its root object");
        return;
    }
    // With its own path on the stack, a prefab that places itself, directly or through another
    // prefab, is reported as a cycle.
    prefabStack_.push_back(file);
    auto node = ReadObject((*json)["root"], file, nullptr, nullptr, true, 0);
    prefabStack_.pop_back();
    if (node)
        doc_.roots_.push_back(std::move(node));
}

// When roots_ is set the read uses those roots instead of the shared Assets instance, and
// LoadPrefabRoot locates files by the same choice.
std::optional<std::string> DocumentReader::ReadText(const std::string& path,
                                                    std::string& error) const {
    return roots_ ? Assets::ReadTextFrom(*roots_, path, error)
                  : Assets::Instance().ReadText(path, error);
}

// A reader with its own roots_ must not call a prefab source. The flag is set beside the error so
// this refusal can be told from a broken file.
bool DocumentReader::MaySource(const std::string& path) {
    if (!roots_)
        return true;
    doc_.needsMainThread_ = true;
    return Fail(path, nullptr, "is read through a prefab source, on the main thread only");
}

void DocumentReader::ReadContent(const std::string& path) {
    doc_.file_ = path;
    // A registered source supplies the root object itself, without the {"root": ...} wrapper that
    // a prefab file has, so it goes straight to ReadObject.
    if (const PrefabSource* source = SourceFor(path)) {
        if (!MaySource(path))
            return;
        doc_.prefab_ = true;
        std::string why;
        auto root = (*source)(path, why);
        if (!root) {
            Fail(path, nullptr, why);
            return;
        }
        prefabStack_.push_back(path);
        auto node = ReadObject(*root, path, nullptr, nullptr, true, 0);
        prefabStack_.pop_back();
        if (node)
            doc_.roots_.push_back(std::move(node));
        return;
    }
    std::string error;
    auto text = ReadText(path, error);
    if (!text) {
        Fail(path, nullptr, error);
        return;
    }
    // The top-level key tells a prefab from a scene; a file with neither is reported as a scene.
    SceneError parseError;
    auto json = Parse(path, *text, parseError);
    if (!json) {
        doc_.error_ = parseError;
        return;
    }
    // Read from the JSON parsed here: the file is parsed once.
    if (json->is_object() && json->contains("root")) {
        ReadPrefab(path, *json);
    } else {
        ReadScene(path, *json);
    }
}

// Reads one object and what lies below it; null means the error is already recorded. `scope` is
// the object in which the values' references resolve, and `scopeRoot` says that this object is to
// become that scope, as the root of a prefab does. `depth` is 0 for a root and grows by one for
// each level of children.
std::unique_ptr<NodeSpec> DocumentReader::ReadObject(const Json& j, const std::string& file,
                                                     NodeSpec* parent, const NodeSpec* scope,
                                                     bool scopeRoot, int depth) {
    if (depth >= kMaxDepth) {
        Fail(file, parent, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return nullptr;
    }
    // This comes before the count because an instance is counted when its prefab's plain root
    // passes through here, so it is not counted twice.
    if (j.is_object() && j.contains("prefab")) {
        return ReadInstance(j, file, parent, scope, scopeRoot, depth);
    }
    if (++objectCount_ > kMaxObjects) {
        Fail(file, parent, "more than " + std::to_string(kMaxObjects) + " objects");
        return nullptr;
    }
    auto node = std::make_unique<NodeSpec>();
    node->parent = parent;
    node->file = file;
    // The node lives on the heap, so this pointer stays good when the unique_ptr is later moved
    // into its parent or the document.
    if (scopeRoot)
        scope = node.get();
    if (!ReadPlain(j, file, *node, scope, depth))
        return nullptr;
    return node;
}

// Writes only the keys that are present, so the same code fills a new object and changes an
// expanded one. `fresh` affects only which object a bad name is reported on.
bool DocumentReader::ReadHeader(const Json& j, const std::string& file, NodeSpec& node,
                                bool fresh) {
    if (auto name = j.find("name"); name != j.end()) {
        if (!name->is_string() || name->get_ref<const std::string&>().empty() ||
            name->get_ref<const std::string&>().find('/') != std::string::npos) {
            // A new object has no name of its own yet: name the object it sits in.
            return Fail(file, fresh ? node.parent : &node,
                        "\"name\" must be a non-empty string without '/'");
        }
        node.name = name->get<std::string>();
    }
    if (auto active = j.find("active"); active != j.end()) {
        if (!active->is_boolean())
            return Fail(file, &node, "\"active\" must be true or false");
        node.active = active->get<bool>();
    }
    if (auto t = j.find("transform"); t != j.end())
        return ReadTransform(*t, file, node);
    return true;
}

bool DocumentReader::ReadPlain(const Json& j, const std::string& file, NodeSpec& node,
                               const NodeSpec* scope, int depth) {
    // Name the object in errors about its own keys when it has a usable name.
    if (j.is_object()) {
        if (auto name = j.find("name");
            name != j.end() && name->is_string() && !name->get_ref<const std::string&>().empty()) {
            node.name = name->get<std::string>();
        }
    }
    // If `j` is not an object the node can have no name, so the error names its parent instead.
    if (!CheckKeys(j, file, j.is_object() ? &node : node.parent, "an object",
                   {"name", "active", "transform", "components", "children"})) {
        return false;
    }
    if (!ReadHeader(j, file, node, true))
        return false;
    if (auto c = j.find("components"); c != j.end()) {
        if (!ReadComponents(*c, file, node, scope, "components"))
            return false;
    }
    if (auto c = j.find("children"); c != j.end()) {
        if (!ReadChildren(*c, file, node, scope, "children", depth))
            return false;
    }
    return true;
}

// An absent part keeps its value: an override with only "position" leaves the prefab's rotation
// and scale as they were.
bool DocumentReader::ReadTransform(const Json& j, const std::string& file, NodeSpec& node) {
    if (!CheckKeys(j, file, &node, "\"transform\"", {"position", "rotation", "scale"}))
        return false;
    struct Part {
        const char* key;
        Vector3* target;
    };
    for (Part p : {Part{"position", &node.position}, Part{"rotation", &node.euler},
                   Part{"scale", &node.scale}}) {
        auto v = j.find(p.key);
        if (v == j.end())
            continue;
        if (!ReadVec3(*v, *p.target)) {
            return Fail(file, &node,
                        "transform \"" + std::string(p.key) + "\" must be three finite numbers");
        }
    }
    return true;
}

// Adds components and does not merge: a type listed twice, or already present from the prefab,
// gives a second component. MergeComponent is the one that changes existing ones. `key` is the
// JSON key to name in the error.
bool DocumentReader::ReadComponents(const Json& list, const std::string& file, NodeSpec& node,
                                    const NodeSpec* scope, const char* key) {
    if (!list.is_array())
        return Fail(file, &node, "\"" + std::string(key) + "\" must be an array");
    for (const Json& c : list) {
        if (!CheckKeys(c, file, &node, "a component", {"type", "enabled", "fields"}))
            return false;
        auto type = c.find("type");
        if (type == c.end() || !type->is_string()) {
            return Fail(file, &node, "a component needs \"type\": its type name");
        }
        const TypeInfo* info = TypeRegistry::Instance().Find(type->get<std::string>());
        if (!info || info->category != TypeCategory::Component) {
            return Fail(file, &node, "unknown component type \"" + type->get<std::string>() + "\"");
        }
        // A type can be registered as a component and still have no way to be added to an object;
        // that is refused here, at reading time.
        if (!info->addTo) {
            return Fail(file, &node, "component type \"" + info->name + "\" cannot be created");
        }
        ComponentSpec spec;
        spec.type = info;
        spec.file = file;
        // Stored before its fields are read, so ReadFields fills the entry in the node. ReadFields
        // adds no components, which keeps the back() reference valid.
        node.components.push_back(std::move(spec));
        if (!ReadFields(c, file, node, node.components.back(), scope))
            return false;
    }
    return true;
}

// Changes the first component whose type name matches; with two of the same type, the second
// cannot be reached this way. A type the object lacks is an error, not an addition.
bool DocumentReader::MergeComponent(const Json& c, const std::string& file, NodeSpec& node,
                                    const NodeSpec* scope) {
    if (!CheckKeys(c, file, &node, "a component override", {"type", "enabled", "fields"})) {
        return false;
    }
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) {
        return Fail(file, &node, "a component override needs \"type\": the type to change");
    }
    for (auto& existing : node.components) {
        if (existing.type->name == type->get_ref<const std::string&>()) {
            return ReadFields(c, file, node, existing, scope);
        }
    }
    return Fail(file, &node, "no component \"" + type->get<std::string>() + "\" to override");
}

// Serves new components and overrides alike: "enabled" and fields that are not mentioned keep
// their values. Field names and values are stored here without being compared with the component
// type.
bool DocumentReader::ReadFields(const Json& c, const std::string& file, NodeSpec& node,
                                ComponentSpec& spec, const NodeSpec* scope) {
    if (auto e = c.find("enabled"); e != c.end()) {
        if (!e->is_boolean()) {
            return Fail(file, &node, spec.type->name + ": \"enabled\" must be true or false");
        }
        spec.enabled = e->get<bool>();
    }
    auto fields = c.find("fields");
    if (fields == c.end())
        return true;
    if (!fields->is_object()) {
        return Fail(file, &node, spec.type->name + ": \"fields\" must be a JSON object");
    }
    for (auto it = fields->begin(); it != fields->end(); ++it) {
        // Each value carries the scope and file it was written in, so a field overridden by a
        // scene resolves in the scene while its neighbours still resolve in the prefab.
        FieldValue value{it.key(), it.value(), scope, file};
        // An override replaces the whole field value; it does not merge into a nested object or
        // array.
        if (FieldValue* existing = spec.Find(it.key())) {
            *existing = std::move(value);
        } else {
            spec.fields.push_back(std::move(value));
        }
    }
    return true;
}

// Children share the scope of the object they sit in and are never a scope root themselves. They
// are appended, so the prefab's children stay ahead of those an instance adds.
bool DocumentReader::ReadChildren(const Json& list, const std::string& file, NodeSpec& node,
                                  const NodeSpec* scope, const char* key, int depth) {
    if (!list.is_array())
        return Fail(file, &node, "\"" + std::string(key) + "\" must be an array");
    for (const Json& child : list) {
        auto c = ReadObject(child, file, &node, scope, false, depth + 1);
        if (!c)
            return false;
        node.children.push_back(std::move(c));
    }
    return true;
}

}  // namespace Platform

namespace Platform {

// Returns the caller's own copy of the prefab's root object, from a source, from the kept roots or
// from the file, in that order. A prefab that cannot be found is reported on the object that
// places it, but faults inside the prefab file are reported on that file.
std::optional<Json> DocumentReader::LoadPrefabRoot(const std::string& path, const std::string& file,
                                                   const NodeSpec* node) {
    // If A places B and B places A, the stack holds A, B when A is asked for again, and the
    // message reads "A -> B -> A".
    if (std::find(prefabStack_.begin(), prefabStack_.end(), path) != prefabStack_.end()) {
        std::string chain;
        for (const auto& p : prefabStack_)
            chain += p + " -> ";
        Fail(file, node, "prefab cycle: " + chain + path);
        return std::nullopt;
    }
    if (int(prefabStack_.size()) >= kMaxDepth) {
        Fail(file, node, "prefabs nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return std::nullopt;
    }
    std::string error;
    if (const PrefabSource* source = SourceFor(path)) {
        if (!MaySource(path))
            return std::nullopt;
        auto root = (*source)(path, error);
        if (!root) {
            Fail(file, node, "prefab \"" + path + "\": " + error);
            return std::nullopt;
        }
        doc_.prefabsUsed_.insert(path);
        return root;
    }
    // A prefab placed a hundred times in a file is read and parsed once.
    const auto located = roots_ ? Assets::LocateIn(*roots_, path) : Assets::Instance().Locate(path);
    uintmax_t size = 0;
    std::filesystem::file_time_type time;
    // A file that cannot be located or stamped skips the kept roots, and ReadText below then
    // reports the failure if there is one. The stamp is taken before the text is read: if the file
    // changes in between, the new content is kept under the old stamp, which no longer matches
    // next time, so the file is read again.
    const bool stamped = located && Stamp(*located, size, time);
    if (stamped) {
        std::shared_ptr<const Json> root;
        {
            std::lock_guard lock(keptMutex);
            auto it = kept.find(*located);
            if (it != kept.end() && it->second.size == size && it->second.time == time)
                root = it->second.root;
        }
        // The deep copy is made after the lock is released; only the pointer was taken under it.
        if (root) {
            doc_.prefabsUsed_.insert(path);
            return *root;
        }
    }
    auto text = ReadText(path, error);
    if (!text) {
        Fail(file, node, "prefab: " + error);
        return std::nullopt;
    }
    SceneError parseError;
    auto json = Parse(path, *text, parseError);
    if (!json) {
        doc_.error_ = parseError;
        return std::nullopt;
    }
    if (!CheckKeys(*json, path, nullptr, "a prefab file", {"root"}))
        return std::nullopt;
    if (!json->contains("root")) {
        Fail(path, nullptr, "a prefab file needs \"root\": its root object");
        return std::nullopt;
    }
    // Recorded on each successful way out, kept roots included, so the set does not depend on what
    // earlier reads left in memory.
    doc_.prefabsUsed_.insert(path);
    if (stamped) {
        // One copy stays in the map, and the original is moved out to the caller at the end.
        auto root = std::make_shared<const Json>((*json)["root"]);
        std::lock_guard lock(keptMutex);
        // When the map is full it is emptied as a whole; the cost is parsing those prefabs again
        // on their next use.
        if (kept.size() >= kKeptPrefabs)
            kept.clear();
        kept[*located] = {size, time, root};
    }
    return std::move((*json)["root"]);
}

// Builds the prefab's tree first and then applies the outer file's values in a fixed order:
// header, added components, added children, overrides. The result is the prefab's root node
// itself, changed in place, with no wrapper object around it, which is why `depth` is passed on
// unchanged.
std::unique_ptr<NodeSpec> DocumentReader::ReadInstance(const Json& j, const std::string& file,
                                                       NodeSpec* parent, const NodeSpec* scope,
                                                       bool scopeRoot, int depth) {
    if (!CheckKeys(
            j, file, parent, "a prefab instance",
            {"prefab", "name", "active", "transform", "components", "children", "overrides"})) {
        return nullptr;
    }
    // ReadObject comes here only when the key exists, so this const lookup cannot miss.
    const Json& prefab = j["prefab"];
    if (!prefab.is_string()) {
        Fail(file, parent, "\"prefab\" must be the prefab's content path");
        return nullptr;
    }
    const std::string path = prefab.get<std::string>();
    auto root = LoadPrefabRoot(path, file, parent);
    if (!root)
        return nullptr;
    // The path is on the stack only while the prefab's own content is read. A child that the
    // instance adds later may therefore use the same prefab again without counting as a cycle. The
    // pop comes before the null check, so the stack stays balanced on failure too.
    prefabStack_.push_back(path);
    auto node = ReadObject(*root, path, parent, nullptr, true, depth);
    prefabStack_.pop_back();
    if (!node)
        return nullptr;
    // If the prefab's root is itself an instance, the inner call has already set this, and the
    // outer path replaces it.
    node->prefab = path;
    // A prefab whose root is itself an instance resolves its overrides from that root.
    if (scopeRoot)
        scope = node.get();
    // The instance's own values are written in the outer file and resolve in its scope.
    node->file = file;
    if (!ReadHeader(j, file, *node, false))
        return nullptr;
    // Here "components" adds to the prefab's components; changing existing ones goes through
    // "overrides".
    if (auto c = j.find("components"); c != j.end()) {
        if (!ReadComponents(*c, file, *node, scope, "components"))
            return nullptr;
    }
    if (auto c = j.find("children"); c != j.end()) {
        if (!ReadChildren(*c, file, *node, scope, "children", depth))
            return nullptr;
    }
    if (auto o = j.find("overrides"); o != j.end()) {
        if (!o->is_array()) {
            Fail(file, node.get(), "\"overrides\" must be an array");
            return nullptr;
        }
        // Overrides come last and in array order, so they can reach children added above, and a
        // later entry wins over an earlier one.
        for (const Json& entry : *o) {
            if (!ApplyOverride(entry, file, *node, scope, depth))
                return nullptr;
        }
    }
    return node;
}

// Finds one object below the instance by its path and changes it in place. Values resolve in
// `scope`, the outer file's, not the prefab's. A failure halfway leaves the target partly changed,
// but ReadInstance then drops the whole tree.
bool DocumentReader::ApplyOverride(const Json& o, const std::string& file, NodeSpec& instance,
                                   const NodeSpec* scope, int depth) {
    if (!CheckKeys(o, file, &instance, "an override",
                   {"path", "name", "active", "transform", "components", "addComponents",
                    "addChildren"})) {
        return false;
    }
    auto path = o.find("path");
    if (path == o.end() || !path->is_string()) {
        return Fail(file, &instance, "an override needs \"path\": the object inside the prefab");
    }
    // FindRelative returns a const pointer, but it leads into `instance`, which is not const here,
    // so the cast is valid.
    auto* target =
        const_cast<NodeSpec*>(instance.FindRelative(path->get_ref<const std::string&>()));
    if (!target) {
        return Fail(
            file, &instance,
            "override path \"" + path->get<std::string>() + "\" names no object in the prefab");
    }
    if (!ReadHeader(o, file, *target, false))
        return false;
    if (auto c = o.find("components"); c != o.end()) {
        if (!c->is_array())
            return Fail(file, target, "override \"components\" must be an array");
        // Existing components are changed before "addComponents" runs, so an entry here cannot
        // match one that the same override adds.
        for (const Json& entry : *c) {
            if (!MergeComponent(entry, file, *target, scope))
                return false;
        }
    }
    if (auto c = o.find("addComponents"); c != o.end()) {
        if (!ReadComponents(*c, file, *target, scope, "addComponents"))
            return false;
    }
    if (auto c = o.find("addChildren"); c != o.end()) {
        if (!ReadChildren(*c, file, *target, scope, "addChildren", depth + 1))
            return false;
    }
    return true;
}

}  // namespace Platform
