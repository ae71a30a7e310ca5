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

// Takes the pixel at (x, y) of an image as a colour.
Rgba At(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
}

// Paints over a base image: `paint` gets the base colour and the pixel.
Image Over(Image base, const std::function<Rgba(const Rgba& under, int x, int y)>& paint) {
    Canvas c(base.width);
    c.Fill([&](int x, int y) { return paint(At(base, x, y), x, y); });
    return c.Take();
}

// The ring road, 14 m across: solid edge lines, dashed lane lines between the two lanes of
// each way and a double line down the middle; tiles along v every 14 m.
Image Motorway() {
    const int size = 256;
    return Over(
        Surface(size, kAsphaltDark, kAsphaltLight, 8, 3, 0.08), [&](const Rgba& g, int x, int y) {
            const Rgba white{0.93, 0.93, 0.9}, yellow{0.96, 0.78, 0.16};
            const bool edge = (x >= 10 && x < 15) || (x >= size - 15 && x < size - 10);
            const bool lane = ((x >= 63 && x < 67) || (x >= 189 && x < 193)) && (y % 64) < 28;
            const bool middle = (x >= 121 && x < 125) || (x >= 131 && x < 135);
            if (edge || lane)
                return Mix(g, white, 0.9);
            return middle ? Mix(g, yellow, 0.9) : g;
        });
}

// A zebra crossing's bars along the road, laid across a 14 m road.
Image Crossing() {
    const int size = 256;
    return Over(Surface(size, kAsphaltDark, kAsphaltLight, 8, 3, 0.08),
                [&](const Rgba& g, int x, int) {
                    const bool bar = x >= 20 && x < size - 20 && ((x - 20) % 24) < 13;
                    return bar ? Mix(g, Rgba{0.93, 0.93, 0.9}, 0.88) : g;
                });
}

// A 4 m pavement of square slabs with a kerb stone along its u = 0 side.
Image Pavement() {
    const int size = 256;
    return Over(Surface(size, {0.60, 0.59, 0.57}, {0.74, 0.73, 0.71}, 6, 13, 0.05),
                [&](const Rgba& g, int x, int y) {
                    if (x < 20)
                        return Scale(Mix(g, Rgba{0.82, 0.82, 0.8}, 0.6), x < 3 ? 0.7 : 1.0);
                    const bool joint = (x - 20) % 59 < 2 || y % 64 < 2;
                    return joint ? Scale(g, 0.78) : g;
                });
}

// Red and white kerb blocks, 2 m each along v (tiled every 4 m).
Image RacingKerb() {
    const int size = 64;
    return Over(Surface(size, {0.8, 0.8, 0.8}, {1, 1, 1}, 4, 17, 0.03),
                [&](const Rgba& g, int, int y) {
                    return y < size / 2 ? Rgba{g.r * 0.86, g.g * 0.12, g.b * 0.1} : g;
                });
}

// Facades, 12 m square: four storeys of 3 m and four bays of 3 m. Painted light so a material's
// colour tints the wall; the glass keeps its own dark blue.
Rgba WindowGlass(double u, double v) {
    // A sky reflection: lighter towards the top of the pane, with a diagonal sheen.
    const Rgba deep{0.10, 0.16, 0.26}, sky{0.42, 0.56, 0.70};
    double t = 0.35 + 0.5 * v + 0.25 * std::sin((u + v) * 6.0);
    return Mix(deep, sky, t * 0.7);
}

Image FacadeBrick() {
    const int size = 256;
    Image wall = Surface(size, {0.78, 0.76, 0.74}, {0.92, 0.9, 0.88}, 8, 21, 0.06);
    return Over(std::move(wall), [&](const Rgba& g, int x, int y) {
        const int bx = x % 64, by = y % 64;  // one bay and storey
        // Window: 28 x 34 px with a white frame and a sill.
        const bool frame = bx >= 16 && bx < 48 && by >= 12 && by < 50;
        const bool glass = bx >= 19 && bx < 45 && by >= 15 && by < 47;
        if (glass) {
            const bool mullion = bx == 31 || bx == 32 || by == 28;
            return mullion ? Rgba{0.9, 0.9, 0.88}
                           : WindowGlass((bx - 19) / 26.0, 1.0 - (by - 15) / 32.0);
        }
        if (frame)
            return Rgba{0.95, 0.95, 0.93};
        if (bx >= 14 && bx < 50 && by >= 50 && by < 53)
            return Rgba{0.7, 0.7, 0.68};  // the sill
        // Brick courses: mortar lines every 4 px, joints staggered.
        const bool mortar = y % 4 == 0 || (x + ((y / 4) % 2) * 4) % 8 == 0;
        const double brick = 0.92 + 0.08 * double(Hash(x / 8, y / 4, 23) & 0xff) / 255.0;
        return mortar ? Scale(g, 1.05) : Scale(g, 0.82 * brick);
    });
}

Image FacadeGlass() {
    const int size = 256;
    Canvas c(size);
    c.Fill([&](int x, int y) {
        const int bx = x % 32, by = y % 64;  // 1.5 m panes, 3 m storeys
        if (by < 10)
            return Rgba{0.30, 0.33, 0.38};  // the floor's spandrel
        if (bx < 2)
            return Rgba{0.82, 0.84, 0.86};  // mullions
        // Curtain walls catch more sky than punched windows; a few panes stand out brighter.
        Rgba glass = Mix(WindowGlass(x / 256.0, 1.0 - y / 256.0), Rgba{0.62, 0.76, 0.88}, 0.5);
        const double lit = double(Hash(x / 32, y / 64, 29) & 0xff) / 255.0;
        return Mix(glass, Rgba{0.72, 0.82, 0.9}, lit > 0.8 ? 0.4 : 0.0);
    });
    return c.Take();
}

Image FacadeConcrete() {
    const int size = 256;
    Image wall = Surface(size, {0.80, 0.79, 0.76}, {0.94, 0.93, 0.9}, 6, 31, 0.05);
    return Over(std::move(wall), [&](const Rgba& g, int x, int y) {
        const int by = y % 64;
        // A ribbon window along each storey, split by narrow posts.
        if (by >= 18 && by < 46) {
            if (x % 32 < 3)
                return Scale(g, 0.8);
            return WindowGlass((x % 32) / 32.0, 1.0 - (by - 18) / 28.0);
        }
        return by == 17 || by == 46 ? Scale(g, 0.7) : g;
    });
}

// A street-level shop front along the foot of a 12 m square (the rest is left plain): a dark
// plinth, shop windows with frames and a door every fourth bay, a white fascia for the colour.
Image Shopfront() {
    const int size = 256;
    Canvas c(size);
    c.Fill([&](int x, int y) {
        const int up = size - 1 - y;  // pixels from the foot, 21.3 to the metre
        const int bay = x % 43;
        if (up < 6)
            return Rgba{0.25, 0.25, 0.27};
        if (up < 55) {
            if (bay < 3 || up < 9)
                return Rgba{0.2, 0.2, 0.22};  // frames
            const bool door = (x / 43) % 4 == 1 && bay >= 12 && bay < 32 && up < 47;
            if (door)
                return Rgba{0.35, 0.27, 0.2};
            Rgba glass = WindowGlass(bay / 43.0, (up - 9) / 46.0);
            return Mix(glass, Rgba{0.95, 0.85, 0.6}, up < 30 ? 0.25 : 0.0);  // lit displays
        }
        if (up < 73)
            return up < 57 || up > 70 ? Rgba{0.75, 0.75, 0.75} : Rgba{0.97, 0.97, 0.97};
        return Rgba{0.85, 0.85, 0.85};
    });
    return c.Take();
}

// Flat roofs: tar and gravel with faint seams, 10 m square.
Image Roof() {
    const int size = 128;
    return Over(
        Surface(size, {0.30, 0.30, 0.31}, {0.42, 0.42, 0.43}, 8, 37, 0.12),
        [&](const Rgba& g, int x, int y) { return x % 32 < 1 || y % 32 < 1 ? Scale(g, 0.8) : g; });
}

// Open water, 40 m square: deep blue with lighter wave crests.
Image Water() {
    const int size = 256;
    Canvas c(size);
    c.Fill([&](int x, int y) {
        const double n = Fractal(x, y, size, 6, 41);
        const double waves = std::sin((x * 0.6 + y) * 2 * 3.14159265 / 32 + n * 6) * 0.5 + 0.5;
        Rgba deep{0.10, 0.32, 0.50}, light{0.28, 0.58, 0.72};
        Rgba w = Mix(deep, light, n * 0.7 + 0.3 * std::pow(waves, 6));
        return waves > 0.97 ? Mix(w, Rgba{0.85, 0.93, 0.97}, 0.5) : w;
    });
    return c.Take();
}

// A roadside poster, 2:1: a sunset sky, a ramp and a flying car in silhouette, a bold stripe.
Image Billboard(int style) {
    const int size = 256;
    const Rgba schemes[3][3] = {{{0.98, 0.45, 0.15}, {0.98, 0.82, 0.25}, {0.12, 0.1, 0.2}},
                                {{0.15, 0.55, 0.95}, {0.55, 0.9, 1.0}, {0.05, 0.1, 0.25}},
                                {{0.85, 0.15, 0.45}, {1.0, 0.6, 0.3}, {0.15, 0.05, 0.15}}};
    const Rgba* k = schemes[style % 3];
    return Shape(size, [&](double u, double v) {
        // Display space: x from -2 to 2 (shown twice as wide as high), y from -1 to 1.
        const double x = u * 2, y = v;
        Rgba c = Mix(k[1], k[0], (y + 1) / 2);
        if (std::hypot(x - 1.1, y - 0.2) < 0.45)
            c = Mix(c, Rgba{1, 0.97, 0.85}, 0.8);  // the sun
        const bool ramp =
            y < -0.45 + 0.5 * std::max(0.0, std::min(1.0, (x + 1.6) / 1.4)) && x < -0.2;
        const bool ground = y < -0.45;
        // The car: a body and a cabin, up in the air past the ramp.
        const bool body = std::fabs(x - 0.35) < 0.42 && std::fabs(y - 0.1) < 0.1;
        const bool cabin = std::fabs(x - 0.3) < 0.22 && y >= 0.2 && y < 0.34;
        const bool wheel =
            std::hypot(x - 0.08, y + 0.02) < 0.09 || std::hypot(x - 0.62, y + 0.02) < 0.09;
        if (ramp || ground || body || cabin || wheel)
            c = k[2];
        if (std::fabs(y - 0.72) < 0.1 && std::fabs(x) < 1.7)
            c = Rgba{1, 1, 1};  // the headline's band
        if (std::fabs(x) > 1.94 || std::fabs(y) > 0.94)
            c = Rgba{0.95, 0.95, 0.95};  // the frame
        return c;
    });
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
        {"Motorway", Motorway},
        {"Crossing", Crossing},
        {"Pavement", Pavement},
        {"RacingKerb", RacingKerb},
        {"FacadeBrick", FacadeBrick},
        {"FacadeGlass", FacadeGlass},
        {"FacadeConcrete", FacadeConcrete},
        {"Roof", Roof},
        {"Shopfront", Shopfront},
        {"Water", Water},
        {"Billboard1", [] { return Billboard(0); }},
        {"Billboard2", [] { return Billboard(1); }},
        {"Billboard3", [] { return Billboard(2); }},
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
