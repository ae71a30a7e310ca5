"""The six cars: each one's body design, wheel layout and trim, and the builder that turns a
design into the model's nodes.

Every model stands on the ground at y = 0, centred between its axles' middle, facing +Z. Nodes:
  Body           the painted shell (its material is the car's paint, "garage/Body<n>", which the
                 garage recolours), with bumpers, grille and trim; placed at the body's pivot so
                 the car can lean it. Under it: Glass, Lights (head lights), Tail Lights,
                 Brake Lights (shown while braking), Livery (the surface that takes the car's
                 livery texture) and the car's own extras.
  Wheel FL, Wheel FR, Wheel RL, Wheel RR
                 tyre and rim, centred on the axle at the wheel's place at rest.
The wheel layout (radius, half track, axles) is the physics' own: the scene generator reads it
from here for the cars' tuning, so the drawn wheels sit where the car's wheels are.
"""
import math

import glb
from shapes import WHITE, bevel_box, grey, loft, poly, section, wheel_parts

PIVOT = 0.55  # the body leans about this height above the ground

# Paint and trim materials, named as the content materials (materials/<name>.json) they draw
# with; the colours here are what a viewer without the game's materials shows.
MATERIALS = {
    "garage/Glass": dict(color=(0.22, 0.28, 0.38, 1)),
    "garage/Tyre": dict(color=(0.07, 0.07, 0.08, 1)),
    "garage/Rim": dict(color=(0.82, 0.84, 0.88, 1)),
    "garage/Grille": dict(color=(0.03, 0.03, 0.04, 1)),
    "garage/Trim": dict(color=(0.09, 0.09, 0.1, 1)),
    "garage/Headlight": dict(color=(1.0, 0.97, 0.85, 1), unlit=True),
    "garage/Taillight": dict(color=(0.55, 0.03, 0.03, 1), unlit=True),
    "garage/BrakeLight": dict(color=(1.0, 0.12, 0.08, 1), unlit=True),
    "garage/Stripe": dict(color=(1, 1, 1, 1)),
    "garage/NeonGold": dict(color=(1.0, 0.78, 0.2, 1), unlit=True),
    "garage/NeonPink": dict(color=(1.0, 0.2, 0.65, 1), unlit=True),
}


def car(name, paint, length, width, wheel, stations, cabin, tyre=0.28, halfTrack=0.8,
        frontAxle=1.35, rearAxle=-1.3, extras=(), colour=(0.8, 0.1, 0.1, 1)):
    return dict(name=name, paint=paint, length=length, width=width, wheel=wheel,
                stations=stations, cabin=cabin, tyre=tyre, halfTrack=halfTrack,
                frontAxle=frontAxle, rearAxle=rearAxle, extras=tuple(extras), colour=colour)


# Body stations front to back: (z, top height, half width, bottom height); cabin: the windscreen's
# foot, the roof's front and back, the rear window's foot (z), the roof's height, and the half
# widths at the belt and at the roof.
CARS = [
    car("FalconGT", "garage/Body1", 4.6, 1.96, 0.34, colour=(0.86, 0.09, 0.07, 1),
        stations=[(2.30, 0.66, 0.84, 0.38), (2.22, 0.84, 0.94, 0.28), (1.60, 0.90, 0.97, 0.26),
                  (0.60, 0.93, 0.98, 0.26), (-1.40, 0.95, 0.98, 0.26), (-2.10, 0.97, 0.96, 0.28),
                  (-2.30, 0.90, 0.92, 0.36)],
        cabin=dict(front=0.55, roofFront=-0.2, roofRear=-0.95, rear=-1.75, roof=1.34, belt=0.9,
                   top=0.7),
        extras=("scoop", "stripes", "ducktail", "exhausts")),
    car("ViperRS", "garage/Body2", 4.4, 2.0, 0.33, colour=(1.0, 0.45, 0.05, 1),
        stations=[(2.20, 0.50, 0.80, 0.30), (2.08, 0.62, 0.92, 0.24), (1.30, 0.76, 0.99, 0.22),
                  (0.40, 0.80, 1.00, 0.22), (-1.30, 0.86, 1.00, 0.22), (-2.05, 0.88, 0.98, 0.24),
                  (-2.20, 0.82, 0.94, 0.30)],
        cabin=dict(front=0.45, roofFront=-0.3, roofRear=-0.85, rear=-1.7, roof=1.18, belt=0.88,
                   top=0.62),
        extras=("wing", "stripe", "skirts", "exhausts")),
    car("RidgeRunner", "garage/Body3", 4.9, 2.04, 0.42, tyre=0.36, halfTrack=0.86,
        frontAxle=1.5, rearAxle=-1.45, colour=(0.40, 0.85, 0.12, 1),
        stations=[(2.45, 0.98, 0.92, 0.58), (2.35, 1.16, 1.00, 0.46), (1.00, 1.22, 1.02, 0.46),
                  (-2.35, 1.22, 1.02, 0.46), (-2.45, 1.14, 1.00, 0.56)],
        cabin=dict(front=0.95, roofFront=0.4, roofRear=-0.55, rear=-0.65, roof=1.98, belt=0.98,
                   top=0.88),
        extras=("bed", "bullbar", "lightbar", "stripe")),
    car("Nightshade", "garage/Body4", 4.6, 2.1, 0.33, colour=(0.42, 0.12, 0.70, 1),
        stations=[(2.30, 0.40, 0.86, 0.24), (2.18, 0.52, 0.98, 0.19), (1.30, 0.74, 1.05, 0.19),
                  (0.95, 0.74, 1.05, 0.19), (-0.40, 0.80, 1.06, 0.19), (-1.70, 0.84, 1.06, 0.19),
                  (-2.20, 0.84, 1.02, 0.21), (-2.30, 0.74, 0.98, 0.28)],
        cabin=dict(front=1.25, roofFront=0.35, roofRear=-0.35, rear=-1.95, roof=1.06, belt=0.84,
                   top=0.5),
        extras=("bigwing", "intakes", "stripe", "neon", "exhausts")),
    car("MetroCab", "garage/Body5", 4.6, 1.92, 0.34, colour=(1.0, 0.80, 0.06, 1),
        stations=[(2.30, 0.68, 0.86, 0.36), (2.20, 0.86, 0.94, 0.28), (0.80, 0.92, 0.96, 0.28),
                  (-1.45, 0.94, 0.96, 0.28), (-2.20, 0.95, 0.94, 0.28), (-2.30, 0.86, 0.90, 0.36)],
        cabin=dict(front=0.8, roofFront=0.12, roofRear=-0.9, rear=-1.5, roof=1.52, belt=0.88,
                   top=0.76),
        extras=("taxi", "band")),
    car("ThunderHauler", "garage/Body6", 5.0, 2.1, 0.44, tyre=0.36, halfTrack=0.88,
        frontAxle=1.5, rearAxle=-1.45, colour=(0.93, 0.93, 0.95, 1),
        stations=[(2.50, 1.05, 0.96, 0.62), (2.42, 1.20, 1.05, 0.50), (0.50, 1.20, 1.05, 0.50),
                  (-2.42, 1.20, 1.05, 0.50), (-2.50, 1.10, 1.02, 0.60)],
        cabin=dict(front=2.3, roofFront=2.2, roofRear=0.75, rear=0.7, roof=2.3, belt=1.0,
                   top=0.98),
        extras=("cargo", "bullbar", "lightbar", "stacks")),
]


def interp(stations, z, field):
    """A body station value (1 top, 2 half width, 3 bottom) at z, linearly between stations."""
    pts = sorted(((s[0], s[field]) for s in stations))
    if z <= pts[0][0]:
        return pts[0][1]
    for (z0, v0), (z1, v1) in zip(pts, pts[1:]):
        if z <= z1:
            return v0 + (v1 - v0) * (z - z0) / (z1 - z0)
    return pts[-1][1]


def arch_bottom(c, z, base):
    """The body's bottom at z, raised over the wheels into round arches."""
    r = c["wheel"] + 0.04
    for axle in (c["frontAxle"], c["rearAxle"]):
        d = z - axle
        if abs(d) < r:
            base = max(base, c["wheel"] + math.sqrt(r * r - d * d))
    return base


def body_zs(c):
    zs = {s[0] for s in c["stations"]}
    r = c["wheel"] + 0.04
    for axle in (c["frontAxle"], c["rearAxle"]):
        for k in range(9):
            zs.add(round(axle + r * math.cos(math.pi * k / 8), 4))
    return sorted(zs, reverse=True)


class Parts:
    """Primitives by material for one node, positions in the ground frame."""

    def __init__(self):
        self.prims = {}

    def __getitem__(self, material):
        if material not in self.prims:
            self.prims[material] = glb.Primitive(material)
        return self.prims[material]

    def node(self, name, origin=(0.0, 0.0, 0.0), children=(), at=None):
        """The node, its corners moved to be relative to `origin`; it stands at `at` in its
        parent (default: at `origin`, for a node at the top)."""
        for p in self.prims.values():
            p.positions = [(x - origin[0], y - origin[1], z - origin[2]) for x, y, z in p.positions]
        return glb.Node(name, origin if at is None else at, list(self.prims.values()), children)


def strut(prim, a, b, thick, color=WHITE):
    """A square bar from a to b."""
    axis = tuple(b[i] - a[i] for i in range(3))
    length = math.sqrt(sum(v * v for v in axis))
    d = tuple(v / length for v in axis)
    up = (0.0, 1.0, 0.0) if abs(d[1]) < 0.9 else (1.0, 0.0, 0.0)
    s1 = (d[1] * up[2] - d[2] * up[1], d[2] * up[0] - d[0] * up[2], d[0] * up[1] - d[1] * up[0])
    n = math.sqrt(sum(v * v for v in s1))
    s1 = tuple(v / n * thick / 2 for v in s1)
    s2 = (d[1] * s1[2] - d[2] * s1[1], d[2] * s1[0] - d[0] * s1[2], d[0] * s1[1] - d[1] * s1[0])
    corners = [(1, 1), (-1, 1), (-1, -1), (1, -1)]

    def at(p, i, j):
        return tuple(p[k] + s1[k] * i + s2[k] * j for k in range(3))

    mid = tuple((a[k] + b[k]) / 2 for k in range(3))
    for k in range(4):
        (i0, j0), (i1, j1) = corners[k], corners[(k + 1) % 4]
        poly(prim, [at(a, i0, j0), at(a, i1, j1), at(b, i1, j1), at(b, i0, j0)], mid, color)
    for p in (a, b):
        poly(prim, [at(p, i, j) for i, j in corners], mid, color)


def pipe(prim, centre, radius, length, sides=10):
    """A tail pipe along z, open end towards -z, with a dark bore."""
    cx, cy, cz = centre
    ring = [(cx + radius * math.cos(2 * math.pi * k / sides),
             cy + radius * math.sin(2 * math.pi * k / sides)) for k in range(sides)]
    z0, z1 = cz - length / 2, cz + length / 2
    for k in range(sides):
        (xa, ya), (xb, yb) = ring[k], ring[(k + 1) % sides]
        poly(prim, [(xa, ya, z0), (xb, yb, z0), (xb, yb, z1), (xa, ya, z1)], (cx, cy, cz))
    poly(prim, [(x, y, z0) for x, y in ring], (cx, cy, cz + 1), grey(0.15))


def lower_body(c, body):
    st = c["stations"]
    ys = [s[3] for s in st]
    lowest, belt = min(ys), max(s[1] for s in st)

    def shade(p):
        t = max(0.0, min(1.0, (p[1] - lowest) / max(belt - lowest, 0.01)))
        return grey(0.66 + 0.34 * t)

    stations = []
    for z in body_zs(c):
        top, hw = interp(st, z, 1), interp(st, z, 2)
        bottom = min(arch_bottom(c, z, interp(st, z, 3)), top - 0.12)
        stations.append((z, section(hw, bottom, top, bottom=0.05, top=0.1, tuck=0.04)))
    loft(body[c["paint"]], stations, shade=shade)


def glasshouse(c, body, glass):
    k = c["cabin"]
    st = c["stations"]
    front, rf, rr, rear, roof = k["front"], k["roofFront"], k["roofRear"], k["rear"], k["roof"]
    hb, ht = k["belt"], k["top"]

    def base(z):
        return interp(st, z, 1) - 0.02

    def trap(z, top, w_top):
        y = base(z)
        return (z, [(-hb, y), (hb, y), (w_top, max(top, y + 0.001)), (-w_top, max(top, y + 0.001))])

    stations = [trap(front, 0, hb), trap(rf, roof, ht), trap(rr, roof, ht), trap(rear, 0, hb)]
    lo = min(base(z) for z in (front, rear))

    def tint(p):
        t = max(0.0, min(1.0, (p[1] - lo) / max(roof - lo, 0.01)))
        return grey(0.32 + 0.68 * t)

    loft(glass["garage/Glass"], stations, shade=tint)
    paint = body[c["paint"]]
    # Roof panel and pillars in the paint.
    loft(paint, [(rf + 0.03, section(ht + 0.025, roof - 0.05, roof + 0.03, 0.02, 0.03)),
                 (rr - 0.03, section(ht + 0.025, roof - 0.05, roof + 0.03, 0.02, 0.03))])
    for side in (-1, 1):
        strut(paint, (side * (hb - 0.01), base(front) + 0.02, front - 0.02),
              (side * (ht + 0.01), roof - 0.02, rf + 0.02), 0.08)
        strut(paint, (side * (hb - 0.01), base(rear) + 0.02, rear + 0.04),
              (side * (ht + 0.01), roof - 0.02, rr - 0.02), 0.1)
        zb = (rf + rr) / 2 - 0.05
        strut(paint, (side * (hb + 0.005), base(zb) + 0.02, zb), (side * (ht + 0.015), roof - 0.02, zb),
              0.07)


def lamps(c, parts):
    st = c["stations"]
    zf, zr = st[0][0], st[-1][0]
    yf = interp(st, zf - 0.1, 1) - 0.14
    yr = interp(st, zr + 0.1, 1) - 0.14
    hwf = interp(st, zf - 0.1, 2)
    hwr = interp(st, zr + 0.1, 2)
    body, lights, tails, brakes = parts
    for side in (-1, 1):
        bevel_box(lights["garage/Headlight"], (side * (hwf - 0.26), yf, zf - 0.02),
                  (0.36, 0.13, 0.1), 0.025)
        bevel_box(tails["garage/Taillight"], (side * (hwr - 0.24), yr, zr + 0.02),
                  (0.34, 0.12, 0.1), 0.02)
        bevel_box(brakes["garage/BrakeLight"], (side * (hwr - 0.24), yr, zr + 0.005),
                  (0.36, 0.14, 0.1), 0.02)
    # Grille between the head lights, bumpers front and back.
    bevel_box(body["garage/Grille"], (0, yf - 0.04, zf - 0.02), (hwf * 2 - 1.2, 0.14, 0.08), 0.02)
    # Bumpers as wide as the body where they sit, round its nose and tail.
    for z, inward in ((zf, -0.12), (zr, 0.12)):
        yb = max(interp(st, z, 3), 0.26) + 0.05
        bw = interp(st, z + inward, 2) * 2 + 0.02
        bevel_box(body["garage/Trim"], (0, yb, z - inward * 0.25), (bw, 0.16, 0.2), 0.05)
    # Mirrors at the foot of the windscreen.
    k = c["cabin"]
    ym = interp(st, k["front"], 1) + 0.1
    for side in (-1, 1):
        bevel_box(body["garage/Trim"], (side * (k["belt"] + 0.12), ym, k["front"] - 0.1),
                  (0.16, 0.1, 0.08), 0.02)


def stripes(c, livery, spans, xs, lift=0.004):
    """Livery stripes over the top: `spans` (z_front, z_back, height or None for the body's top),
    `xs` the stripes' (inner, outer) x."""
    st = c["stations"]
    for z0, z1, y in spans:
        zs = [z for z in body_zs(c) if z1 < z < z0]
        zs = [z0] + zs + [z1]
        for x0, x1 in xs:
            for za, zb in zip(zs, zs[1:]):
                ya = (interp(st, za, 1) if y is None else y) + lift
                yb = (interp(st, zb, 1) if y is None else y) + lift
                pts = [(x0, ya, za), (x1, ya, za), (x1, yb, zb), (x0, yb, zb)]
                uvs = [(0, za * 2), (1, za * 2), (1, zb * 2), (0, zb * 2)]
                poly(livery["garage/Stripe"], pts, ((x0 + x1) / 2, min(ya, yb) - 1, (za + zb) / 2),
                     uvs=uvs)


def side_band(c, livery, y0, y1):
    r = c["wheel"] + 0.06
    z0, z1 = c["frontAxle"] - r, c["rearAxle"] + r
    st = c["stations"]
    for side in (-1, 1):
        zs = [z0, (z0 + z1) / 2, z1]
        for za, zb in zip(zs, zs[1:]):
            xa = side * (interp(st, za, 2) + 0.004)
            xb = side * (interp(st, zb, 2) + 0.004)
            pts = [(xa, y0, za), (xa, y1, za), (xb, y1, zb), (xb, y0, zb)]
            uvs = [(za * 4, 0), (za * 4, 1), (zb * 4, 1), (zb * 4, 0)]
            poly(livery["garage/Stripe"], pts, (0, (y0 + y1) / 2, (za + zb) / 2), uvs=uvs)


def extras(c, body, livery, extra):
    st = c["stations"]
    k = c["cabin"]
    paint, trim = body[c["paint"]], body["garage/Trim"]
    zf, zr = st[0][0], st[-1][0]
    for e in c["extras"]:
        if e == "scoop":
            y = interp(st, 1.2, 1)
            bevel_box(paint, (0, y + 0.05, 1.2), (0.7, 0.12, 0.8), 0.04)
            bevel_box(body["garage/Grille"], (0, y + 0.06, 1.61), (0.56, 0.07, 0.02), 0.01)
        elif e == "stripes":
            stripes(c, livery, [(zf - 0.05, k["front"], None), (k["rear"], zr + 0.05, None)],
                    [(0.07, 0.25), (-0.25, -0.07)])
            stripes(c, livery, [(k["roofFront"] + 0.02, k["roofRear"] - 0.02, k["roof"] + 0.03)],
                    [(0.07, 0.25), (-0.25, -0.07)])
        elif e == "stripe":
            stripes(c, livery, [(zf - 0.05, k["front"], None), (k["rear"], zr + 0.05, None)],
                    [(-0.16, 0.16)])
            stripes(c, livery, [(k["roofFront"] + 0.02, k["roofRear"] - 0.02, k["roof"] + 0.03)],
                    [(-0.16, 0.16)])
        elif e == "ducktail":
            y = interp(st, zr, 1)
            bevel_box(paint, (0, y + 0.03, zr + 0.15), (1.6, 0.08, 0.3), 0.03)
        elif e == "wing" or e == "bigwing":
            big = e == "bigwing"
            y = interp(st, zr + 0.3, 1) + (0.42 if big else 0.3)
            span = 1.9 if big else 1.7
            bevel_box(trim, (0, y, zr + 0.3), (span, 0.05, 0.42 if big else 0.32), 0.02)
            for side in (-1, 1):
                bevel_box(paint, (side * span / 2, y - 0.05, zr + 0.3), (0.04, 0.22, 0.44), 0.01)
                strut(trim, (side * 0.5, interp(st, zr + 0.3, 1) - 0.02, zr + 0.35),
                      (side * 0.5, y - 0.02, zr + 0.3), 0.05)
        elif e == "skirts":
            for side in (-1, 1):
                z0, z1 = c["frontAxle"] - c["wheel"] - 0.08, c["rearAxle"] + c["wheel"] + 0.08
                hw = interp(st, 0, 2)
                bevel_box(trim, (side * (hw - 0.02), 0.24, (z0 + z1) / 2), (0.1, 0.08, z0 - z1), 0.02)
        elif e == "intakes":
            for side in (-1, 1):
                hw = interp(st, -0.9, 2)
                bevel_box(body["garage/Grille"], (side * (hw - 0.02), 0.52, -0.9), (0.1, 0.2, 0.6),
                          0.03)
                bevel_box(trim, (side * (hw - 0.04), 0.26, -0.1), (0.1, 0.07, 1.8), 0.02)
        elif e == "exhausts":
            y = max(interp(st, zr, 3), 0.26) - 0.02
            for x in (-0.45, -0.3, 0.3, 0.45) if "wing" in c["extras"] else (-0.5, 0.5):
                pipe(body["garage/Rim"], (x, y, zr - 0.02), 0.05, 0.3)
        elif e == "neon":
            # Glowing strips under the sills and across the tail.
            for side in (-1, 1):
                hw = interp(st, 0, 2)
                z0, z1 = c["frontAxle"] - c["wheel"] - 0.1, c["rearAxle"] + c["wheel"] + 0.1
                bevel_box(extra["garage/NeonPink"], (side * (hw - 0.06), 0.17, (z0 + z1) / 2),
                          (0.05, 0.03, z0 - z1), 0.01)
            bevel_box(extra["garage/NeonPink"], (0, interp(st, zr, 1) - 0.05, zr + 0.01),
                      (1.2, 0.03, 0.04), 0.01)
        elif e == "taxi":
            bevel_box(extra["garage/NeonGold"], (0, k["roof"] + 0.14, (k["roofFront"] + k["roofRear"]) / 2),
                      (0.7, 0.2, 0.26), 0.05)
        elif e == "band":
            side_band(c, livery, 0.6, 0.72)
        elif e == "bed":
            y = interp(st, -1.5, 1)
            hw = interp(st, -1.5, 2)
            z0, z1 = k["rear"] - 0.08, zr + 0.02
            for side in (-1, 1):
                bevel_box(paint, (side * (hw - 0.05), y + 0.2, (z0 + z1) / 2), (0.1, 0.42, z0 - z1), 0.03)
            bevel_box(paint, (0, y + 0.2, z1 + 0.05), (hw * 2, 0.42, 0.1), 0.03)
            bevel_box(trim, (0, y + 0.01, (z0 + z1) / 2), (hw * 2 - 0.2, 0.02, z0 - z1 - 0.1), 0.0)
            # Roll bar behind the cab.
            for side in (-1, 1):
                strut(trim, (side * (hw - 0.12), y, z0 - 0.1), (side * (hw - 0.16), y + 0.62, z0 - 0.1), 0.07)
            strut(trim, (-(hw - 0.16), y + 0.62, z0 - 0.1), (hw - 0.16, y + 0.62, z0 - 0.1), 0.07)
        elif e == "cargo":
            y = interp(st, -1.0, 1)
            hw = interp(st, -1.0, 2) + 0.02
            z0, z1 = k["rear"] - 0.12, zr + 0.02
            bevel_box(paint, (0, y + 0.55, (z0 + z1) / 2), (hw * 2, 1.1, z0 - z1), 0.06)
            side_band(dict(c, frontAxle=z0 - 0.2 + c["wheel"] + 0.06, rearAxle=z1 + 0.2 - c["wheel"] - 0.06,
                           stations=[(z0, 0, hw + 0.0, 0), (z1, 0, hw + 0.0, 0)]),
                      livery, y + 0.4, y + 0.75)
        elif e == "bullbar":
            y = interp(st, zf, 3)
            hw = interp(st, zf, 2)
            strut(body["garage/Rim"], (-(hw - 0.15), y + 0.1, zf + 0.14), (hw - 0.15, y + 0.1, zf + 0.14), 0.07)
            strut(body["garage/Rim"], (-(hw - 0.25), y + 0.45, zf + 0.16), (hw - 0.25, y + 0.45, zf + 0.16), 0.07)
            for side in (-1, 1):
                strut(body["garage/Rim"], (side * (hw - 0.3), y + 0.05, zf + 0.1),
                      (side * (hw - 0.3), y + 0.5, zf + 0.16), 0.07)
        elif e == "lightbar":
            zc = k["roofFront"] - 0.15 if k["roofFront"] > k["roofRear"] else k["roofFront"]
            bevel_box(trim, (0, k["roof"] + 0.07, zc), (1.3, 0.1, 0.16), 0.02)
            for x in (-0.45, -0.15, 0.15, 0.45):
                bevel_box(extra["garage/NeonGold"], (x, k["roof"] + 0.07, zc + 0.08), (0.22, 0.07, 0.02), 0.005)
        elif e == "stacks":
            for side in (-1, 1):
                x = side * (k["belt"] + 0.02)
                strut(body["garage/Rim"], (x, 1.1, k["rear"] - 0.05), (x, 2.5, k["rear"] - 0.05), 0.11)


def truck_cab(c, body, glass):
    """The cab-over truck's tall cab: a bevelled box with a wide windscreen and side windows."""
    k = c["cabin"]
    y0 = interp(c["stations"], 1.5, 1) - 0.02
    z0, z1 = k["front"], k["rear"]
    bevel_box(body[c["paint"]], (0, (y0 + k["roof"]) / 2, (z0 + z1) / 2),
              (k["belt"] * 2, k["roof"] - y0, z0 - z1), 0.1,
              shade=lambda p: grey(0.7 + 0.3 * min(1.0, (p[1] - y0) / (k["roof"] - y0))))
    g = glass["garage/Glass"]
    yw0, yw1 = y0 + 0.45, k["roof"] - 0.15
    bevel_box(g, (0, (yw0 + yw1) / 2, z0 + 0.005), (k["belt"] * 2 - 0.3, yw1 - yw0, 0.04), 0.02,
              shade=lambda p: grey(0.35 + 0.65 * (p[1] - yw0) / (yw1 - yw0)))
    for side in (-1, 1):
        bevel_box(g, (side * (k["belt"] + 0.005), (yw0 + yw1) / 2, z0 - 0.55), (0.04, yw1 - yw0, 0.7),
                  0.02, shade=lambda p: grey(0.35 + 0.65 * (p[1] - yw0) / (yw1 - yw0)))


def build(c):
    body, glass, lights, tails, brakes, livery, extra = (Parts() for _ in range(7))
    lower_body(c, body)
    if "cargo" in c["extras"]:
        truck_cab(c, body, glass)
    else:
        glasshouse(c, body, glass)
    lamps(c, (body, lights, tails, brakes))
    extras(c, body, livery, extra)
    pivot = (0.0, PIVOT, 0.0)
    # The body's parts share its origin, the pivot.
    here = (0.0, 0.0, 0.0)
    children = [glass.node("Glass", pivot, at=here), lights.node("Lights", pivot, at=here),
                tails.node("Tail Lights", pivot, at=here),
                brakes.node("Brake Lights", pivot, at=here), livery.node("Livery", pivot, at=here)]
    if extra.prims:
        children.append(extra.node("Lamps", pivot, at=here))
    nodes = [body.node("Body", pivot, children)]
    r = c["wheel"]
    for name, x, z in [("Wheel FL", -c["halfTrack"], c["frontAxle"]),
                       ("Wheel FR", c["halfTrack"], c["frontAxle"]),
                       ("Wheel RL", -c["halfTrack"], c["rearAxle"]),
                       ("Wheel RR", c["halfTrack"], c["rearAxle"])]:
        w = Parts()
        wheel_parts(w["garage/Tyre"], w["garage/Rim"], r, c["tyre"])
        nodes.append(w.node(name))
        nodes[-1].translation = (x, r, z)
    materials = dict(MATERIALS)
    materials[c["paint"]] = dict(color=c["colour"])
    return nodes, materials
