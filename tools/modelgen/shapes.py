"""Low-poly shape builders for the model generator, in the game's frame (+X right, +Y up, +Z
forward, metres). Faces are flat (each face its own corners and normal), the stylised look of
the game; every polygon is turned to face away from a point inside its solid, so a builder only
says where the inside is."""
import math

WHITE = (1.0, 1.0, 1.0, 1.0)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    length = math.sqrt(dot(a, a))
    return scale(a, 1.0 / length) if length > 1e-12 else (0.0, 0.0, 0.0)


def grey(v, a=1.0):
    return (v, v, v, a)


def box_uv(p, n):
    """Texture coordinates projected along the face's main axis."""
    ax = max(range(3), key=lambda i: abs(n[i]))
    u, v = [(2, 1), (0, 2), (0, 1)][ax]
    return (p[u], p[v])


def poly(prim, pts, inside, color=WHITE, uvs=None, shade=None):
    """A flat convex polygon facing away from `inside`. `shade(p)` gives a corner's colour."""
    n = (0.0, 0.0, 0.0)
    for k in range(1, len(pts) - 1):
        n = add(n, cross(sub(pts[k], pts[0]), sub(pts[k + 1], pts[0])))
    if dot(n, n) < 1e-14:
        return
    n = norm(n)
    centre = scale(tuple(sum(p[i] for p in pts) for i in range(3)), 1.0 / len(pts))
    if dot(n, sub(centre, inside)) < 0:
        pts = pts[::-1]
        uvs = uvs[::-1] if uvs else None
        n = scale(n, -1.0)
    idx = []
    for k, p in enumerate(pts):
        c = shade(p) if shade else color
        idx.append(prim.vertex(p, n, uvs[k] if uvs else box_uv(p, n), c))
    for k in range(1, len(idx) - 1):
        prim.triangle(idx[0], idx[k], idx[k + 1])


def section(hw, yb, yt, bottom=0.06, top=0.12, tuck=0.0):
    """A car body's cross-section at one station: (x, y) corners round a chamfered box,
    `tuck` narrowing the bottom."""
    bottom = min(bottom, (yt - yb) * 0.3)
    top = min(top, (yt - yb) * 0.45, hw * 0.45)
    return [(-hw + tuck + bottom, yb), (hw - tuck - bottom, yb), (hw - tuck, yb + bottom),
            (hw, yt - top), (hw - top, yt), (-hw + top, yt), (-hw, yt - top),
            (-hw + tuck, yb + bottom)]


def loft(prim, stations, shade=None, caps=True, color=WHITE):
    """Joins cross-sections [(z, [(x, y), ...]), ...] (same corner count, z increasing or
    decreasing) into a closed solid."""
    def mid(sec):
        return sum(p[1] for p in sec) / len(sec)

    for (z0, s0), (z1, s1) in zip(stations, stations[1:]):
        inside = (0.0, (mid(s0) + mid(s1)) / 2, (z0 + z1) / 2)
        for k in range(len(s0)):
            j = (k + 1) % len(s0)
            quad = [(s0[k][0], s0[k][1], z0), (s0[j][0], s0[j][1], z0),
                    (s1[j][0], s1[j][1], z1), (s1[k][0], s1[k][1], z1)]
            # Corners that meet (a section narrowing to a point) leave a triangle.
            pts = []
            for p in quad:
                if not pts or dot(sub(p, pts[-1]), sub(p, pts[-1])) > 1e-12:
                    pts.append(p)
            if len(pts) > 3 and dot(sub(pts[0], pts[-1]), sub(pts[0], pts[-1])) < 1e-12:
                pts.pop()
            if len(pts) >= 3:
                poly(prim, pts, inside, color, shade=shade)
    if caps:
        for (z, s), (zn, _) in ((stations[0], stations[1]), (stations[-1], stations[-2])):
            inside = (0.0, mid(s), z + (zn - z) * 0.5)
            poly(prim, [(x, y, z) for x, y in s], inside, color, shade=shade)


def bevel_box(prim, centre, size, bevel=0.03, color=WHITE, shade=None):
    """A box with chamfered edges all round."""
    cx, cy, cz = centre
    sx, sy, sz = (s / 2 for s in size)
    b = min(bevel, sx * 0.45, sy * 0.45, sz * 0.45)

    def sec(inset):
        pts = [(-sx + b, -sy), (sx - b, -sy), (sx, -sy + b), (sx, sy - b), (sx - b, sy),
               (-sx + b, sy), (-sx, sy - b), (-sx, -sy + b)]
        out = []
        for x, y in pts:
            x = max(-sx + inset, min(sx - inset, x)) if inset else x
            y = max(-sy + inset, min(sy - inset, y)) if inset else y
            out.append((cx + x, cy + y))
        return out

    stations = [(cz - sz, sec(b)), (cz - sz + b, sec(0)), (cz + sz - b, sec(0)), (cz + sz, sec(b))]
    loft(prim, stations, shade=shade, color=color)


def wheel_parts(tyre, rim, radius, width, segments=20, spokes=5):
    """A wheel centred on the origin, axle along X: a tyre with chamfered shoulders and tread
    blocks, and on both faces a recessed rim whose spokes show it turning."""
    hw = width / 2
    shoulder = min(0.05, radius * 0.15)
    rim_r = radius * 0.64
    per_spoke = segments // spokes
    origin = (0.0, 0.0, 0.0)

    def ring(r, x, a):
        return (x, r * math.sin(a), r * math.cos(a))

    profile = [(rim_r, -hw * 0.92), (radius - shoulder, -hw), (radius, -hw + shoulder),
               (radius, hw - shoulder), (radius - shoulder, hw), (rim_r, hw * 0.92)]
    for s in range(segments):
        a0 = 2 * math.pi * s / segments
        a1 = 2 * math.pi * (s + 1) / segments
        am = (a0 + a1) / 2
        for (r0, x0), (r1, x1) in zip(profile, profile[1:]):
            quad = [ring(r0, x0, a0), ring(r0, x0, a1), ring(r1, x1, a1), ring(r1, x1, a0)]
            tread = r0 == r1 == radius
            poly(tyre, quad, origin, grey((1.0 if s % 2 else 0.7) if tread else 0.9))
        spoke = s % per_spoke < per_spoke // 2
        for side in (-1, 1):
            x = side * hw * 0.8
            poly(rim, [(x, 0.0, 0.0), ring(rim_r, x, a0), ring(rim_r, x, a1)], origin,
                 grey(1.0 if spoke else 0.3))
            # The recess between the tyre's bead and the rim's face, facing the axle.
            lip = [ring(rim_r, x, a0), ring(rim_r, side * hw * 0.92, a0),
                   ring(rim_r, side * hw * 0.92, a1), ring(rim_r, x, a1)]
            poly(rim, lip, ring(rim_r * 2, side * hw * 0.86, am), grey(0.45))
    for side in (-1, 1):
        x = side * (hw * 0.8 + 0.012)
        cap = [(x, radius * 0.14 * math.sin(2 * math.pi * k / 6),
                radius * 0.14 * math.cos(2 * math.pi * k / 6)) for k in range(6)]
        poly(rim, cap, origin, grey(0.85))
