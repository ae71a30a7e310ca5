#include "tools/contentgen/TexturePainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace ContentGen {

namespace {

struct Rgba {
    double r, g, b, a = 1.0;
};

Rgba Mix(const Rgba& x, const Rgba& y, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

Rgba Scale(const Rgba& c, double k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Value noise that tiles with period `period` cells, 0..1.
double ValueNoise(double x, double y, int period, uint32_t seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double fx = x - x0, fy = y - y0;
    auto at = [&](int ix, int iy) {
        ix = ((ix % period) + period) % period;
        iy = ((iy % period) + period) % period;
        return double(Hash(ix, iy, seed) & 0xffff) / 65535.0;
    };
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Several octaves of tiling noise over a `size` texture, 0..1.
double Fractal(int px, int py, int size, int cells, uint32_t seed) {
    double sum = 0, weight = 0, amp = 1;
    for (int octave = 0; octave < 4; ++octave) {
        int period = cells << octave;
        sum += amp * ValueNoise(double(px) * period / size, double(py) * period / size, period,
                                seed + uint32_t(octave));
        weight += amp;
        amp *= 0.5;
    }
    return sum / weight;
}

class Canvas {
public:
    explicit Canvas(int size) : image_{size, size, std::vector<uint8_t>(size_t(size) * size * 4)} {}

    int Size() const { return image_.width; }

    void Fill(const std::function<Rgba(int x, int y)>& paint) {
        for (int y = 0; y < image_.height; ++y) {
            for (int x = 0; x < image_.width; ++x)
                Set(x, y, paint(x, y));
        }
    }

    Image Take() { return std::move(image_); }

private:
    void Set(int x, int y, const Rgba& c) {
        uint8_t* p = &image_.rgba[(size_t(y) * image_.width + x) * 4];
        const double v[4] = {c.r, c.g, c.b, c.a};
        for (int i = 0; i < 4; ++i)
            p[i] = uint8_t(std::lround(std::clamp(v[i], 0.0, 1.0) * 255.0));
    }
    Image image_;
};

Image Surface(int size, Rgba dark, Rgba light, int cells, uint32_t seed, double grain) {
    Canvas c(size);
    c.Fill([&](int x, int y) {
        double n = Fractal(x, y, size, cells, seed);
        double speck = double(Hash(x, y, seed + 99) & 0xff) / 255.0;
        return Scale(Mix(dark, light, n), 1.0 - grain + 2.0 * grain * speck);
    });
    return c.Take();
}

const Rgba kAsphaltDark{0.16, 0.16, 0.17}, kAsphaltLight{0.30, 0.30, 0.31};

Image Road() {
    // One lane pair across the texture's width: edge lines, dashed centre line; tiles along v.
    const int size = 256;
    Image base = Surface(size, kAsphaltDark, kAsphaltLight, 8, 3, 0.08);
    Canvas c(size);
    c.Fill([&](int x, int y) {
        const uint8_t* p = &base.rgba[(size_t(y) * size + x) * 4];
        Rgba ground{p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
        bool edge = (x >= 12 && x < 18) || (x >= size - 18 && x < size - 12);
        bool centre = x >= size / 2 - 3 && x < size / 2 + 3 && (y % 128) < 72;
        if (edge)
            return Mix(ground, Rgba{0.92, 0.92, 0.88}, 0.9);
        if (centre)
            return Mix(ground, Rgba{0.95, 0.78, 0.15}, 0.9);
        return ground;
    });
    return c.Take();
}

Image Checker(int size, int squares, Rgba a, Rgba b) {
    Canvas c(size);
    int cell = size / squares;
    c.Fill([&](int x, int y) { return ((x / cell + y / cell) % 2) ? a : b; });
    return c.Take();
}

Image Hazard() {
    const int size = 128;
    Canvas c(size);
    c.Fill([&](int x, int y) {
        int band = ((x + y) % 64 + 64) % 64;  // diagonal stripes that tile
        return band < 32 ? Rgba{0.96, 0.76, 0.05} : Rgba{0.08, 0.08, 0.08};
    });
    return c.Take();
}

Image Grid() {
    const int size = 128;
    Canvas c(size);
    c.Fill([&](int x, int y) {
        bool line = x % 32 < 2 || y % 32 < 2;
        bool major = x < 3 || y < 3;
        if (major)
            return Rgba{0.85, 0.85, 0.85};
        return line ? Rgba{0.6, 0.6, 0.62} : Rgba{0.42, 0.42, 0.45};
    });
    return c.Take();
}

// Coverage of a shape given its signed distance in pixels (negative inside): one-pixel edges.
double Cover(double distance) {
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

Image Shape(int size, const std::function<Rgba(double u, double v)>& paint) {
    Canvas c(size);
    c.Fill([&](int x, int y) {
        // u, v from -1 to 1 with y up; pixel centres.
        double u = (x + 0.5) / size * 2 - 1, v = 1 - (y + 0.5) / size * 2;
        return paint(u, v);
    });
    return c.Take();
}

Image Disc() {
    const int size = 128;
    return Shape(size, [&](double u, double v) {
        double d = (std::hypot(u, v) - 0.96) * size / 2;
        return Rgba{1, 1, 1, Cover(d)};
    });
}

Image RoundedPanel() {
    const int size = 128;
    return Shape(size, [&](double u, double v) {
        const double r = 0.35, half = 0.96;
        double qx = std::max(std::fabs(u) - (half - r), 0.0);
        double qy = std::max(std::fabs(v) - (half - r), 0.0);
        double d = (std::hypot(qx, qy) - r) * size / 2;
        return Rgba{1, 1, 1, Cover(d)};
    });
}

Image CoinIcon() {
    const int size = 128;
    return Shape(size, [&](double u, double v) {
        double r = std::hypot(u, v);
        Rgba gold{0.98, 0.78, 0.18}, deep{0.80, 0.55, 0.08}, shine{1.0, 0.95, 0.6};
        Rgba c = r > 0.78 ? deep : Mix(gold, shine, std::max(0.0, (u * -0.5 + v * 0.5)) * 0.8);
        // A raised star-like mark: an inner ring.
        if (std::fabs(r - 0.5) < 0.05)
            c = deep;
        c.a = Cover((r - 0.96) * size / 2);
        return c;
    });
}

Image Lock() {
    const int size = 128;
    return Shape(size, [&](double u, double v) {
        // Body: a rounded box in the lower part; shackle: a ring arc above it.
        double bx = std::max(std::fabs(u) - 0.45, 0.0),
               by = std::max(std::fabs(v + 0.3) - 0.35, 0.0);
        double body = (std::hypot(bx, by) - 0.1) * size / 2;
        double ring = std::fabs(std::hypot(u, v - 0.25) - 0.4) - 0.08;
        double shackle = (v > 0.2 ? ring : std::max(ring, std::fabs(u) - 0.48)) * size / 2;
        double keyhole = (std::hypot(u, v + 0.25) - 0.1) * size / 2;
        double inside = std::min(body, shackle);
        double alpha = Cover(inside) * (1.0 - Cover(keyhole));
        return Rgba{1, 1, 1, alpha};
    });
}

Image Arrow() {
    const int size = 128;
    return Shape(size, [&](double u, double v) {
        // Pointing up: a triangle head over a shaft.
        double head = std::max(v - 0.9, std::max(-v - 0.1, std::fabs(u) * 1.2 + v - 0.9));
        double shaft = std::max(std::fabs(u) - 0.22, std::max(v - 0.0, -v - 0.9));
        return Rgba{1, 1, 1, Cover(std::min(head, shaft) * size / 2)};
    });
}

// A settings switch drawn to be shown twice as wide as high: a rounded track with a round knob,
// green with the knob on the right when on, grey with the knob on the left when off.
Image Toggle(bool on) {
    const int size = 128;
    return Shape(size, [&](double u, double v) {
        // Display space: x from -2 to 2, y from -1 to 1 (the texture is stretched 2:1).
        const double x = u * 2, y = v;
        const double track = (std::hypot(std::max(std::fabs(x) - 1.0, 0.0), y) - 0.92) * size / 2;
        const double kx = on ? 1.0 : -1.0;
        const double knob = (std::hypot(x - kx, y) - 0.74) * size / 2;
        Rgba trackColor = on ? Rgba{0.18, 0.75, 0.44} : Rgba{0.42, 0.46, 0.55};
        Rgba c = Mix(trackColor, Rgba{1, 1, 1}, Cover(knob));
        c.a = Cover(track);
        return c;
    });
}

Image Sky() {
    const int size = 256;
    Canvas c(size);
    Rgba zenith{0.25, 0.50, 0.85}, horizon{0.78, 0.88, 0.97};
    c.Fill([&](int, int y) { return Mix(zenith, horizon, std::pow(double(y) / (size - 1), 1.6)); });
    return c.Take();
}

const std::map<std::string, std::function<Image()>>& Table() {
    static const std::map<std::string, std::function<Image()>> table = {
        {"Asphalt", [] { return Surface(256, kAsphaltDark, kAsphaltLight, 8, 3, 0.08); }},
        {"Road", Road},
        {"Grass",
         [] {
             return Surface(256, {0.18, 0.38, 0.12}, {0.36, 0.58, 0.2}, 6, 5, 0.1);
         }},
        {"Sand",
         [] {
             return Surface(256, {0.72, 0.62, 0.42}, {0.88, 0.80, 0.60}, 5, 7, 0.05);
         }},
        {"Concrete",
         [] {
             return Surface(256, {0.55, 0.55, 0.53}, {0.72, 0.72, 0.70}, 4, 9, 0.04);
         }},
        {"Checker",
         [] {
             return Checker(128, 8, {0.05, 0.05, 0.05}, {0.97, 0.97, 0.97});
         }},
        {"Hazard", Hazard},
        {"Grid", Grid},
        {"Disc", Disc},
        {"RoundedPanel", RoundedPanel},
        {"Coin", CoinIcon},
        {"Lock", Lock},
        {"Arrow", Arrow},
        {"ToggleOn", [] { return Toggle(true); }},
        {"ToggleOff", [] { return Toggle(false); }},
        {"Sky", Sky},
    };
    return table;
}

}  // namespace

std::vector<std::string> TexturePainter::Names() {
    std::vector<std::string> names;
    for (const auto& [name, paint] : Table())
        names.push_back(name);
    return names;
}

Image TexturePainter::Paint(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? Image{} : it->second();
}

}  // namespace ContentGen
