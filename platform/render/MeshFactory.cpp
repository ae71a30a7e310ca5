#include "platform/render/MeshFactory.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace Platform {

namespace {

constexpr float kPi = 3.14159265358979f;

// Collects vertices and triangles; every triangle is wound so that it faces along its
// vertices' normals (clockwise seen from outside), whatever order the caller gives.
struct Builder {
    std::vector<Vertex> v;
    std::vector<uint32_t> i;

    uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
        v.push_back({p, n, uv});
        return uint32_t(v.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        Vector3 n = v[a].normal + v[b].normal + v[c].normal;
        if (glm::dot(face, n) < 0)
            std::swap(b, c);
        i.insert(i.end(), {a, b, c});
    }
    // A flat quad of corners in order around its edge.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        uint32_t ia = Add(a, n, {0, 0}), ib = Add(b, n, {1, 0}), ic = Add(c, n, {1, 1}),
                 id = Add(d, n, {0, 1});
        Tri(ia, ib, ic);
        Tri(ia, ic, id);
    }
    void FlatTri(Vector3 a, Vector3 b, Vector3 c, Vector3 n) {
        Tri(Add(a, n, {0, 0}), Add(b, n, {1, 0}), Add(c, n, {0, 1}));
    }
    Mesh Done() { return Mesh(std::move(v), std::move(i)); }
};

// A disc-ended cylinder of `radius` and `height` along Y.
Mesh Cylinder(float radius, float height, int segments) {
    Builder b;
    float h = height / 2;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * kPi * float(s) / float(segments),
              a1 = 2 * kPi * float(s + 1) / float(segments);
        Vector3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
        float u0 = float(s) / float(segments), u1 = float(s + 1) / float(segments);
        uint32_t p = b.Add(n0 * radius + Vector3(0, -h, 0), n0, {u0, 0});
        uint32_t q = b.Add(n1 * radius + Vector3(0, -h, 0), n1, {u1, 0});
        uint32_t r = b.Add(n1 * radius + Vector3(0, h, 0), n1, {u1, 1});
        uint32_t t = b.Add(n0 * radius + Vector3(0, h, 0), n0, {u0, 1});
        b.Tri(p, q, r);
        b.Tri(p, r, t);
        b.FlatTri(Vector3(0, h, 0), n0 * radius + Vector3(0, h, 0), n1 * radius + Vector3(0, h, 0),
                  Math::Up);
        b.FlatTri(Vector3(0, -h, 0), n0 * radius + Vector3(0, -h, 0),
                  n1 * radius + Vector3(0, -h, 0), -Math::Up);
    }
    return b.Done();
}

Mesh ScaledBox(Vector3 size, Vector3 centre) {
    Mesh box = MeshFactory::Box();
    Mesh out;
    out.Append(box, centre, size);
    return out;
}

}  // namespace

Mesh MeshFactory::Box() {
    Builder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vector3 n(0.0f);
            n[axis] = sign;
            Vector3 u(0.0f), w(0.0f);
            u[(axis + 1) % 3] = h;
            w[(axis + 2) % 3] = h;
            Vector3 c = n * h;
            b.Quad(c - u - w, c + u - w, c + u + w, c - u + w, n);
        }
    }
    return b.Done();
}

Mesh MeshFactory::Ramp() {
    Builder b;
    const float h = 0.5f;
    Vector3 fl(-h, -h, -h), fr(h, -h, -h), bl(-h, -h, h), br(h, -h, h), tl(-h, h, h), tr(h, h, h);
    b.Quad(fl, fr, br, bl, -Math::Up);                          // bottom
    b.Quad(bl, br, tr, tl, Math::Forward);                      // back
    b.Quad(fl, fr, tr, tl, glm::normalize(Vector3(0, 1, -1)));  // slope
    b.FlatTri(fl, bl, tl, -Math::Right);                        // sides
    b.FlatTri(fr, br, tr, Math::Right);
    return b.Done();
}

Mesh MeshFactory::Cylinder(int segments) {
    return Platform::Cylinder(0.5f, 1.0f, segments);
}

Mesh MeshFactory::Sphere(int segments, int rings) {
    return SphereCap(1.0f, segments, rings);
}

Mesh MeshFactory::SphereCap(float height, int segments, int rings) {
    // The cap ends where the plane y = 0.5 - height cuts the sphere; its rings keep the
    // whole sphere's spacing, so a dome looks like the top of the sphere it was cut from.
    const bool closed = height >= 1.0f;
    const float end = closed ? kPi : std::acos(std::clamp(1.0f - 2.0f * height, -1.0f, 1.0f));
    const int n = closed ? rings : std::max(2, int(std::ceil(float(rings) * end / kPi)));
    Builder b;
    for (int r = 0; r <= n; ++r) {
        float theta = end * float(r) / float(n);
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * kPi * float(s) / float(segments);
            Vector3 normal(std::sin(theta) * std::cos(phi), std::cos(theta),
                           std::sin(theta) * std::sin(phi));
            b.Add(normal * 0.5f, normal, {float(s) / float(segments), 1.0f - theta / kPi});
        }
    }
    uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < n; ++r) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = uint32_t(r) * row + uint32_t(s), c = a + row;
            if (r != 0)
                b.Tri(a, a + 1, c + 1);
            if (!closed || r != n - 1)
                b.Tri(a, c + 1, c);
        }
    }
    return b.Done();
}

Mesh MeshFactory::Plane(float size, int cells) {
    Builder b;
    float step = size / float(cells), start = -size / 2;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            b.Add(Vector3(start + step * float(x), 0, start + step * float(z)), Math::Up,
                  {float(x) / float(cells), float(z) / float(cells)});
        }
    }
    uint32_t row = uint32_t(cells + 1);
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            uint32_t a = uint32_t(z) * row + uint32_t(x);
            b.Tri(a, a + 1, a + row + 1);
            b.Tri(a, a + row + 1, a + row);
        }
    }
    return b.Done();
}

Mesh MeshFactory::CoinDisc(int segments) {
    // A cylinder along Y turned to face Z: swap the Y and Z of every vertex.
    Mesh flat = Platform::Cylinder(0.5f, 0.1f, segments);
    std::vector<Vertex> v = flat.Vertices();
    for (auto& vertex : v) {
        std::swap(vertex.position.y, vertex.position.z);
        std::swap(vertex.normal.y, vertex.normal.z);
    }
    // Swapping two axes mirrors the mesh, which flips every triangle's winding back.
    std::vector<uint32_t> idx = flat.Indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
        std::swap(idx[t + 1], idx[t + 2]);
    return Mesh(std::move(v), std::move(idx));
}

Mesh MeshFactory::CarSedan() {
    Mesh m = ScaledBox({1.9f, 0.6f, 4.5f}, {0, 0.6f, 0});
    m.Append(ScaledBox({1.7f, 0.5f, 2.3f}, {0, 1.15f, -0.2f}));
    return m;
}

Mesh MeshFactory::CarSports() {
    Mesh m = ScaledBox({2.0f, 0.5f, 4.4f}, {0, 0.55f, 0});
    m.Append(ScaledBox({1.6f, 0.4f, 1.8f}, {0, 1.0f, -0.3f}));
    m.Append(ScaledBox({1.8f, 0.08f, 0.35f}, {0, 1.05f, -2.05f}));  // rear wing
    return m;
}

Mesh MeshFactory::CarTruck() {
    Mesh m = ScaledBox({2.0f, 0.7f, 4.8f}, {0, 0.65f, 0});
    m.Append(ScaledBox({1.9f, 0.8f, 1.8f}, {0, 1.4f, 1.0f}));     // cab at the front
    m.Append(ScaledBox({2.0f, 0.35f, 2.6f}, {0, 1.17f, -1.1f}));  // bed walls
    return m;
}

std::vector<std::string> MeshFactory::BuiltinNames() {
    return {"Box",      "Ramp",     "Cylinder",  "Sphere",  "Plane",
            "CoinDisc", "CarSedan", "CarSports", "CarTruck"};
}

namespace {

// A round shape in three details: as made by `make(full)`, and coarser ones with `half` and
// `quarter` the segments, drawn below 24 and 8 pixels of radius on screen (where a segment's
// chord strays under a pixel from the true outline).
template <class Make>
Mesh WithLowDetail(Make make, int full, int half, int quarter) {
    auto coarsest = std::make_shared<Mesh>(make(quarter));
    auto coarse = std::make_shared<Mesh>(make(half));
    coarse->SetLowDetail(coarsest, 8.0f);
    Mesh m = make(full);
    m.SetLowDetail(coarse, 24.0f);
    return m;
}

}  // namespace

std::shared_ptr<Mesh> MeshFactory::Builtin(std::string_view name) {
    constexpr std::string_view kDome = "Dome ";
    Mesh m;
    if (name == "Box") {
        m = Box();
    } else if (name == "Ramp") {
        m = Ramp();
    } else if (name == "Cylinder") {
        m = WithLowDetail([](int n) { return Cylinder(n); }, 24, 12, 6);
    } else if (name == "Sphere") {
        m = WithLowDetail([](int n) { return Sphere(n, n * 2 / 3); }, 24, 12, 8);
    } else if (name.starts_with(kDome)) {
        // "Dome 0.1": the top of the sphere, `height` of its diameter tall.
        // strtod, not from_chars: the web build's C++ library has no from_chars for floats.
        const std::string number(name.substr(kDome.size()));
        char* end = nullptr;
        const float height = number.empty() || std::isspace((unsigned char)number[0])
                                 ? 0.0f
                                 : float(std::strtod(number.c_str(), &end));
        if (end != number.c_str() + number.size() || !(height > 0) || height > 1)
            return nullptr;
        m = WithLowDetail([height](int n) { return SphereCap(height, n, n * 2 / 3); }, 24, 12, 8);
    } else if (name == "Plane") {
        m = Plane();
    } else if (name == "CoinDisc") {
        m = WithLowDetail([](int n) { return CoinDisc(n); }, 32, 12, 6);
    } else if (name == "CarSedan") {
        m = CarSedan();
    } else if (name == "CarSports") {
        m = CarSports();
    } else if (name == "CarTruck") {
        m = CarTruck();
    } else {
        return nullptr;
    }
    return std::make_shared<Mesh>(std::move(m));
}

}  // namespace Platform
