/*
 * Turns the bytes of a binary glTF file into a Model of materials, parts and a tree of nodes.
 * FromGlb lets tinygltf parse with file access switched off and images left encoded, then
 * GlbReader checks and converts the result. Materials are read first, then mesh primitives, then
 * nodes, since each stage refers to the one before by number. Positions, normals and poses are
 * mirrored in x on the way, as glTF is right-handed and the engine left-handed. The first failure
 * leaves its message in the caller's error string and no model is returned.
 */
#include "platform/render/Model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace Platform {

namespace {

// Outside files are never read: a model is one self-contained .glb in content.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string KeepPath(const std::string& path, void*) {
    return path;
}
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    // Added to whatever the loader has already reported; FromGlb puts the loader's text into its
    // own error.
    if (err)
        *err += "refers to an outside file \"" + path + "\" (a model keeps everything inside)";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Images stay encoded, as every other texture of the game does until it is drawn.
bool KeepEncoded(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    // The bytes are still the compressed image file here; ReadMaterial later hands them to
    // Texture::FromPng.
    image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

// The elements of one accessor, checked to lie inside its buffer.
struct View {
    // Points into the parsed file's buffer and owns nothing, so a View must not outlive the
    // tinygltf model it came from.
    const unsigned char* data = nullptr;
    // Bytes from one element to the next, which is more than the element's own size when
    // attributes are interleaved.
    size_t stride = 0;
    size_t count = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;

    // Component c of element i as a float. With a stride of 32 and float components, element 2's
    // component 1 lies at byte 2 * 32 + 1 * 4 = 68.
    float Get(size_t i, int c) const {
        const unsigned char* p =
            data + i * stride +
            size_t(c) * size_t(tinygltf::GetComponentSizeInBytes(componentType));
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied rather than read through a cast pointer, since the file's bytes need not
                // be aligned for a float.
                std::memcpy(&f, p, sizeof f);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // A normalised byte maps 0..255 onto 0..1, so 51 reads as 0.2; otherwise the
                // integer is kept as it is.
                return normalized ? float(*p) / 255.0f : float(*p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, sizeof s);
                return normalized ? float(s) / 65535.0f : float(s);
            }
            default:
                // Not reached for views that came through Attribute, which lets only the three
                // types above pass.
                return 0.0f;
        }
    }
    // Reads an element as a whole number, ignoring `normalized`. There is no component offset, as
    // ReadIndices accepts only single-component accessors.
    uint32_t Index(size_t i) const {
        const unsigned char* p = data + i * stride;
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, sizeof s);
                return s;
            }
            default: {
                uint32_t u;
                std::memcpy(&u, p, sizeof u);
                return u;
            }
        }
    }
};

}  // namespace

// Converts one parsed file into one Model and is used for a single Read. It holds references to
// the parsed file, the model and the error string, so all three must outlive it. An error string
// that is not empty means failure, and ReadPrimitive relies on that.
class GlbReader {
public:
    GlbReader(const tinygltf::Model& gltf, Model& out, std::string& error)
        : gltf_(gltf), out_(out), error_(error) {}

    bool Read() {
        if (gltf_.nodes.size() > Model::kMaxNodes)
            return Fail("more than " + std::to_string(Model::kMaxNodes) + " nodes");
        // Materials come before meshes because ReadPrimitive checks a material number against the
        // list built here.
        for (size_t m = 0; m < gltf_.materials.size(); ++m)
            ReadMaterial(gltf_.materials[m]);
        meshParts_.resize(gltf_.meshes.size());
        for (size_t m = 0; m < gltf_.meshes.size(); ++m) {
            for (size_t p = 0; p < gltf_.meshes[m].primitives.size(); ++p) {
                const std::string where = "mesh " + std::to_string(m) + " (\"" +
                                          gltf_.meshes[m].name + "\") primitive " +
                                          std::to_string(p);
                if (!ReadPrimitive(gltf_.meshes[m].primitives[p], where))
                    return false;
                // ReadPrimitive has just appended one part, so the last index is its own. Two
                // meshes with 2 and 1 primitives give {0, 1} and {2}, which ReadNode uses to turn
                // a mesh number into part numbers.
                meshParts_[m].push_back(int(out_.parts_.size() - 1));
            }
        }
        return ReadNodes();
    }

private:
    // Returns false so that a bool method can record the message and leave in one statement;
    // methods that return an optional call it and then return nullopt.
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    // Appends exactly one entry per glTF material, whatever it lacks, so that the material numbers
    // in primitives stay valid as positions in materials_.
    void ReadMaterial(const tinygltf::Material& m) {
        Model::MaterialInfo info;
        info.name = m.name;
        const auto& f = m.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
            info.baseColor = Color(float(f[0]), float(f[1]), float(f[2]), float(f[3]));
        info.unlit = m.extensions.count("KHR_materials_unlit") != 0;
        const int t = m.pbrMetallicRoughness.baseColorTexture.index;
        // A glTF material names a texture and the texture names an image, so two numbers are
        // followed. Either may be -1 for none; a number out of range is treated the same way and
        // leaves the texture unset.
        if (t >= 0 && size_t(t) < gltf_.textures.size()) {
            const int source = gltf_.textures[size_t(t)].source;
            if (source >= 0 && size_t(source) < gltf_.images.size()) {
                const auto& bytes = gltf_.images[size_t(source)].image;
                // The reason stays local and error_ is untouched, so a picture that cannot be read
                // does not fail the whole model.
                std::string why;
                info.baseTexture = Texture::FromPng(std::string(bytes.begin(), bytes.end()), why);
            }
        }
        out_.materials_.push_back(std::move(info));
    }

    // Follows accessor, buffer view and buffer by number, checking each step before using it, and
    // returns a View onto the bytes without copying them. Each nullopt from here comes with a
    // message in error_.
    std::optional<View> Accessor(int index, const std::string& what) {
        if (index < 0 || size_t(index) >= gltf_.accessors.size()) {
            Fail(what + ": no accessor " + std::to_string(index));
            return std::nullopt;
        }
        const tinygltf::Accessor& a = gltf_.accessors[size_t(index)];
        // A sparse accessor keeps some of its values in a separate list of replacements, which
        // View has no means to apply.
        if (a.sparse.isSparse) {
            Fail(what + ": sparse accessors are not read");
            return std::nullopt;
        }
        if (a.bufferView < 0 || size_t(a.bufferView) >= gltf_.bufferViews.size()) {
            Fail(what + ": accessor " + std::to_string(index) + " has no buffer view");
            return std::nullopt;
        }
        const tinygltf::BufferView& bv = gltf_.bufferViews[size_t(a.bufferView)];
        if (bv.buffer < 0 || size_t(bv.buffer) >= gltf_.buffers.size()) {
            Fail(what + ": buffer view " + std::to_string(a.bufferView) + " has no buffer");
            return std::nullopt;
        }
        const auto& buffer = gltf_.buffers[size_t(bv.buffer)].data;
        View v;
        v.componentType = a.componentType;
        v.components = tinygltf::GetNumComponentsInType(uint32_t(a.type));
        v.normalized = a.normalized;
        v.count = a.count;
        const int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
        // ByteStride gives the view's own stride or, when none is stated, the packed element size:
        // 12 for three floats. The size helpers and this call give a value below 1 for types or
        // strides they do not accept, hence the test that follows.
        const int stride = a.ByteStride(bv);
        if (v.components <= 0 || size <= 0 || stride <= 0) {
            Fail(what + ": accessor " + std::to_string(index) + " has an unknown type");
            return std::nullopt;
        }
        v.stride = size_t(stride);
        const size_t element = size_t(v.components) * size_t(size);
        const size_t start = bv.byteOffset + a.byteOffset;
        // The last element needs only its own bytes, not a full stride. Three positions of 12
        // bytes at a stride of 32 need 2 * 32 + 12 = 76 bytes, not 96. An empty accessor needs
        // none, and the case is split off because count - 1 would wrap around.
        const size_t need = v.count == 0 ? 0 : v.stride * (v.count - 1) + element;
        // The order matters: the subtraction in the second test makes sense only after the first
        // has turned away an accessor offset beyond the end of the view.
        if (start > bv.byteOffset + bv.byteLength || need > bv.byteLength - a.byteOffset ||
            bv.byteOffset + bv.byteLength > buffer.size()) {
            Fail(what + ": accessor " + std::to_string(index) + " reaches past its buffer");
            return std::nullopt;
        }
        v.data = buffer.data() + start;
        return v;
    }

    // A float accessor (or a normalised integer one where `normalizedOk`) of `components`.
    std::optional<View> Attribute(const tinygltf::Primitive& p, const char* name,
                                  std::initializer_list<int> components, bool normalizedOk,
                                  const std::string& where) {
        // An absent attribute and a bad one both give nullopt; only the bad one leaves a message
        // in error_, and that is how ReadPrimitive tells them apart.
        auto it = p.attributes.find(name);
        if (it == p.attributes.end())
            return std::nullopt;
        auto v = Accessor(it->second, where + " " + name);
        if (!v)
            return std::nullopt;
        const bool floats = v->componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
        const bool ints = normalizedOk && v->normalized &&
                          (v->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                           v->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
        // The component count must be one of those listed: COLOR_0 may have 3 or 4, TEXCOORD_0
        // only 2.
        if ((!floats && !ints) ||
            std::find(components.begin(), components.end(), v->components) == components.end()) {
            Fail(where + ": " + name + " has a type this game does not read");
            return std::nullopt;
        }
        return v;
    }

    // Builds one part from one primitive. Faces are turned round after the vertices are mirrored,
    // and flat normals are worked out only after that, because their direction depends on the
    // corner order.
    bool ReadPrimitive(const tinygltf::Primitive& p, const std::string& where) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
            return Fail(where + ": only triangles are drawn (mode " + std::to_string(p.mode) + ")");
        // Tested separately because Attribute reports nothing for an absent name, and the
        // primitive would then fail without a message.
        if (!p.attributes.count("POSITION"))
            return Fail(where + ": no POSITION");
        auto pos = Attribute(p, "POSITION", {3}, false, where);
        if (!pos)
            return false;
        auto normal = Attribute(p, "NORMAL", {3}, false, where);
        auto uv = Attribute(p, "TEXCOORD_0", {2}, true, where);
        auto color = Attribute(p, "COLOR_0", {3, 4}, true, where);
        // NORMAL, TEXCOORD_0 and COLOR_0 may be absent, so an empty optional is no failure by
        // itself. This test works only because FromGlb clears the error string before reading
        // starts.
        if (!error_.empty())
            return false;
        for (const View* v :
             {normal ? &*normal : nullptr, uv ? &*uv : nullptr, color ? &*color : nullptr}) {
            // ReadVertices runs over the count of positions and reads the other views at the same
            // index, so a shorter one would be read past its end.
            if (v && v->count != pos->count)
                return Fail(where + ": its attributes differ in length");
        }
        std::vector<uint32_t> indices;
        if (!ReadIndices(p, pos->count, where, indices))
            return false;
        // Sized in advance because ReadVertices writes by index; fields without an attribute keep
        // Vertex's defaults: normal up, uv zero, colour white.
        std::vector<Vertex> vertices(pos->count);
        if (!ReadVertices(*pos, normal ? &*normal : nullptr, uv ? &*uv : nullptr,
                          color ? &*color : nullptr, where, vertices)) {
            return false;
        }
        // Mirroring x turns every face inside out: swap two corners back.
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
            std::swap(indices[t + 1], indices[t + 2]);
        if (!normal)
            FlatNormals(vertices, indices);
        Model::Part part;
        part.mesh = std::make_shared<Mesh>(std::move(vertices), std::move(indices));
        // A missing or out-of-range material number becomes -1 instead of failing the model.
        part.material =
            p.material >= 0 && size_t(p.material) < out_.materials_.size() ? p.material : -1;
        out_.parts_.push_back(std::move(part));
        return true;
    }

    // The primitive's triangles as indices below `vertexCount` (0, 1, 2, ... without indices).
    bool ReadIndices(const tinygltf::Primitive& p, size_t vertexCount, const std::string& where,
                     std::vector<uint32_t>& indices) {
        if (p.indices >= 0) {
            auto idx = Accessor(p.indices, where + " indices");
            if (!idx)
                return false;
            if (idx->components != 1 || idx->componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
                return Fail(where + ": indices must be unsigned integers");
            indices.reserve(idx->count);
            for (size_t i = 0; i < idx->count; ++i) {
                const uint32_t k = idx->Index(i);
                // FlatNormals later looks vertices up by these indices without a check of its own,
                // so none may reach vertexCount.
                if (k >= vertexCount) {
                    return Fail(where + ": index " + std::to_string(k) + " is past its " +
                                std::to_string(vertexCount) + " vertices");
                }
                indices.push_back(k);
            }
        } else {
            // Without an index list each three consecutive vertices form a triangle.
            for (size_t i = 0; i < vertexCount; ++i)
                indices.push_back(uint32_t(i));
        }
        if (indices.size() % 3 != 0)
            return Fail(where + ": " + std::to_string(indices.size()) +
                        " indices are not triangles");
        // The sum runs over the whole file, so the limit applies to all primitives together. A
        // mesh that several nodes use counts once.
        triangles_ += indices.size() / 3;
        if (triangles_ > Model::kMaxTriangles)
            return Fail("more than " + std::to_string(Model::kMaxTriangles) + " triangles");
        return true;
    }

    // The vertices in the engine's frame; glTF's +x is the engine's -x.
    bool ReadVertices(const View& pos, const View* normal, const View* uv, const View* color,
                      const std::string& where, std::vector<Vertex>& vertices) {
        for (size_t i = 0; i < pos.count; ++i) {
            Vertex& out = vertices[i];
            out.position = Vector3(-pos.Get(i, 0), pos.Get(i, 1), pos.Get(i, 2));
            if (!std::isfinite(out.position.x) || !std::isfinite(out.position.y) ||
                !std::isfinite(out.position.z)) {
                return Fail(where + ": a position is not a finite number");
            }
            if (normal) {
                Vector3 n(-normal->Get(i, 0), normal->Get(i, 1), normal->Get(i, 2));
                // Normals are brought to unit length here. One that is zero or not finite has no
                // direction to keep and becomes up, where a bad position fails the model.
                const float len = glm::length(n);
                out.normal = std::isfinite(len) && len > 1e-6f ? n / len : Math::Up;
            }
            // glTF measures v from the top of the image, so it is turned over: 0.25 becomes 0.75.
            if (uv)
                out.uv = Vector2(uv->Get(i, 0), 1.0f - uv->Get(i, 1));
            // Three-component colours carry no alpha and are made opaque.
            if (color) {
                out.color = Color(color->Get(i, 0), color->Get(i, 1), color->Get(i, 2),
                                  color->components == 4 ? color->Get(i, 3) : 1.0f);
            }
        }
        return true;
    }

    // Without normals in the file each face is lit flat: its corners get their own copies.
    static void FlatNormals(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) {
        // Corners can't stay shared, since neighbouring faces need different normals: a quad of 4
        // vertices and 6 indices ends up with 6 vertices. ReadIndices has ensured that the index
        // count divides by 3, so the new list has one vertex per index.
        std::vector<Vertex> flat;
        flat.reserve(indices.size());
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            Vertex a = vertices[indices[t]], b = vertices[indices[t + 1]],
                   c = vertices[indices[t + 2]];
            Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
            const float len = glm::length(n);
            // A triangle with no area gives a cross product of about zero; dividing by its length
            // would spoil the normal, so up is used.
            n = len > 1e-12f ? n / len : Math::Up;
            a.normal = b.normal = c.normal = n;
            flat.insert(flat.end(), {a, b, c});
        }
        vertices = std::move(flat);
        // The corners now lie in drawing order, so each index is simply its own position.
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint32_t(i);
    }

    // Checks the child links before anything follows them, then converts the nodes, picks the
    // roots and turns away loops. Nodes keep their glTF numbers, so child lists and roots need no
    // translation.
    bool ReadNodes() {
        const size_t n = gltf_.nodes.size();
        // The parent of each node, -1 for a top node. Filling it also verifies that child numbers
        // are in range and that no node is claimed twice, even by the same parent.
        std::vector<int> parent(n, -1);
        for (size_t i = 0; i < n; ++i) {
            for (int c : gltf_.nodes[i].children) {
                if (c < 0 || size_t(c) >= n)
                    return Fail("node " + std::to_string(i) + ": no child node " +
                                std::to_string(c));
                if (parent[size_t(c)] != -1 || size_t(c) == i) {
                    return Fail("node " + std::to_string(c) +
                                " has more than one parent (the nodes must form a tree)");
                }
                parent[size_t(c)] = int(i);
            }
        }
        out_.nodes_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            if (!ReadNode(i))
                return false;
        }
        std::vector<int> roots;
        // Without a default scene the first one is used; if there is no such scene, each node
        // without a parent becomes a root.
        const int scene = gltf_.defaultScene >= 0 ? gltf_.defaultScene : 0;
        if (size_t(scene) < gltf_.scenes.size()) {
            for (int r : gltf_.scenes[size_t(scene)].nodes) {
                if (r < 0 || size_t(r) >= n || parent[size_t(r)] != -1)
                    return Fail("scene " + std::to_string(scene) + ": node " + std::to_string(r) +
                                " is not a top node");
                roots.push_back(r);
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                if (parent[i] == -1)
                    roots.push_back(int(i));
            }
        }
        // A loop of children has no top: every node must be reached from one.
        std::vector<bool> seen(n, false);
        // The walk ends because roots have no parent and other nodes have just one, so it can't
        // enter a loop.
        std::vector<int> stack = roots;
        while (!stack.empty()) {
            const int k = stack.back();
            stack.pop_back();
            seen[size_t(k)] = true;
            for (int c : out_.nodes_[size_t(k)].children)
                stack.push_back(c);
        }
        for (size_t i = 0; i < n; ++i) {
            // A node not seen may still be sound, belonging to a tree outside the chosen scene.
            // Only one whose parents never lead to a top node is refused.
            if (!seen[i] && parent[i] != -1 && !Reachable(parent, i))
                return Fail("node " + std::to_string(i) + " is part of a loop of children");
        }
        out_.roots_ = std::move(roots);
        return true;
    }

    // Whether walking up from node `i` ends at a top node (and not in a loop).
    static bool Reachable(const std::vector<int>& parent, size_t i) {
        size_t steps = 0;
        for (int k = int(i); k != -1; k = parent[size_t(k)]) {
            // A path without repeats visits at most parent.size() nodes, so one step more proves a
            // loop. With 3 nodes a straight chain takes up to 3 steps, and nodes 1 and 2 pointing
            // at each other fail on the fourth.
            if (++steps > parent.size())
                return false;
        }
        return true;
    }

    // Converts node i's name, children, pose and parts. The pose comes either from a matrix, split
    // into move, scale and turn, or from the three separate fields, where an absent one keeps its
    // neutral value. Both are gathered in glTF's frame and mirrored once at the end.
    bool ReadNode(size_t i) {
        const tinygltf::Node& g = gltf_.nodes[i];
        Model::Node& node = out_.nodes_[i];
        node.name = g.name.empty() ? "Node " + std::to_string(i) : g.name;
        // Keeps '/' out of node names: "Wheel/Left" becomes "Wheel_Left".
        std::replace(node.name.begin(), node.name.end(), '/', '_');
        node.children = g.children;
        Vector3 t(0.0f), s(1.0f);
        glm::dquat q(1, 0, 0, 0);
        if (g.matrix.size() == 16) {
            Matrix4 m(1.0f);
            // glTF stores matrices column by column, as glm does, so the translation sits in
            // elements 12 to 14 and lands in m[3].
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < 4; ++r)
                    m[c][r] = float(g.matrix[size_t(c * 4 + r)]);
            }
            t = Vector3(m[3]);
            for (int c = 0; c < 3; ++c)
                s[c] = glm::length(Vector3(m[c]));
            // Lengths are never negative, so this catches a column of zeros before the division
            // below.
            if (s.x <= 0 || s.y <= 0 || s.z <= 0)
                return Fail("node " + std::to_string(i) + ": its matrix has no scale");
            // quat_cast expects a pure rotation, so each column is first divided by its length:
            // (0, 2, 0) gives scale 2 and axis (0, 1, 0).
            const glm::mat3 r{Vector3(m[0]) / s.x, Vector3(m[1]) / s.y, Vector3(m[2]) / s.z};
            q = glm::dquat(glm::quat_cast(r));
        } else {
            if (g.translation.size() == 3)
                t = Vector3(float(g.translation[0]), float(g.translation[1]),
                            float(g.translation[2]));
            if (g.scale.size() == 3)
                s = Vector3(float(g.scale[0]), float(g.scale[1]), float(g.scale[2]));
            // glTF lists a quaternion as x, y, z, w while this constructor takes w first.
            if (g.rotation.size() == 4)
                q = glm::dquat(g.rotation[3], g.rotation[0], g.rotation[1], g.rotation[2]);
        }
        // Also catches a NaN scale from a matrix, which passes the test for zero or less.
        for (float v : {t.x, t.y, t.z, s.x, s.y, s.z}) {
            if (!std::isfinite(v))
                return Fail("node " + std::to_string(i) + ": its pose is not finite");
        }
        // Only the position changes sign; a scale along x is the same in a mirrored frame.
        node.position = Vector3(-t.x, t.y, t.z);
        node.scale = s;
        // Mirrored in x, a turn keeps its x part and reverses the others.
        const Quaternion r(float(q.w), float(q.x), float(-q.y), float(-q.z));
        const float len = glm::length(r);
        // A quaternion of zero length or with a value that is not finite becomes no turn at all.
        node.rotation = std::isfinite(len) && len > 1e-6f ? r / len : Quaternion(1, 0, 0, 0);
        if (g.mesh >= 0) {
            if (size_t(g.mesh) >= meshParts_.size())
                return Fail("node " + std::to_string(i) + ": no mesh " + std::to_string(g.mesh));
            // Nodes that share a mesh get the same part numbers, so the geometry is stored once.
            node.parts = meshParts_[size_t(g.mesh)];
        }
        return true;
    }

    const tinygltf::Model& gltf_;
    Model& out_;
    std::string& error_;
    std::vector<std::vector<int>> meshParts_;
    size_t triangles_ = 0;
};

// Counts each part once, however many nodes use it, and needs every part to have a mesh, as
// ReadPrimitive ensures.
size_t Model::TriangleCount() const {
    size_t n = 0;
    for (const Part& p : parts_)
        n += p.mesh->TriangleCount();
    return n;
}

std::shared_ptr<Model> Model::FromGlb(const std::string& bytes, std::string& error) {
    tinygltf::TinyGLTF loader;
    tinygltf::FsCallbacks files;
    files.FileExists = NoFileExists;
    files.ExpandFilePath = KeepPath;
    files.ReadWholeFile = NoRead;
    files.WriteWholeFile = NoWrite;
    files.user_data = nullptr;
    // The callbacks must be set before loading starts, as the loader uses them while it parses.
    loader.SetFsCallbacks(files);
    loader.SetImageLoader(KeepEncoded, nullptr);
    tinygltf::Model gltf;
    std::string err, warn;
    // The loader takes the length as an unsigned int, so a larger size would be cut short by the
    // cast; it is refused first.
    if (bytes.size() > size_t(UINT32_MAX) ||
        !loader.LoadBinaryFromMemory(&gltf, &err, &warn,
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     unsigned(bytes.size()))) {
        error = "not a glTF binary file" + (err.empty() ? std::string() : ": " + err);
        // Trailing line breaks and spaces are trimmed so that the message can stand in a single
        // line.
        while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
            error.pop_back();
        return nullptr;
    }
    auto model = std::make_shared<Model>();
    // Text left over from an earlier call would make ReadPrimitive take a sound primitive for a
    // failed one.
    error.clear();
    // On failure the half-filled model is dropped here and only the message reaches the caller.
    if (!GlbReader(gltf, *model, error).Read())
        return nullptr;
    return model;
}

}  // namespace Platform
