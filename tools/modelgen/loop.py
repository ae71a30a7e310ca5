"""The stunt park's loop: its track's shape, the drawn model and the collider's triangles, all
from one description so that the car drives on what it sees.

The loop turns a full circle upward in a vertical plane while its track drifts sideways, so the
way out runs beside the way in. Its profile eases in from the flat and tightens towards the top
(a drop a little narrower at the top than at the bottom), which spreads the load on the car's
springs through the bottom and keeps the speed needed at the top low. The sideways drift grows
in step with the distance along the track: unrolled flat, the track is a straight strip, so a car
that drives straight in with its wheels straight follows it all the way round.

Frame (the model's own): the way in runs along +Z on the ground at x = 0 and reaches the loop at
the origin; the way out leaves parallel to it along +Z from EXIT. Metres.
"""
import math

import glb
from shapes import WHITE, grey, poly

# The bend is laid out for a car that holds DESIGN_SPEED (m/s) round the loop on the throttle:
# everywhere it asks the springs for LOAD (m/s^2) with gravity and the car's own downforce
# (about 1.1 m/s^2 per m/s of speed) counted, so the loop is widest at the bottom and tightest at
# the top, and never tighter than TOP_RADIUS; the way down mirrors the way up.
DESIGN_SPEED = 17.0
LOAD = 45.0
TOP_RADIUS = 8.0
EASE = 6.0      # over which the bend eases in from the flat, and out again
WIDTH = 8.0     # the driven width between the side walls
SHIFT = 14.0    # how far the track drifts sideways over the whole loop
WALL = 0.8      # side walls' height above the track
THICK = 0.6     # the track's depth under its surface
STATIONS = 120  # cross-sections along the loop (a new face every half metre or so)

def _bends(ds=0.01):
    """The bend (1/m) every ds metres from the bottom to the top, where the heading reaches half
    a turn."""
    bends = []
    heading = s = 0.0
    v = DESIGN_SPEED
    while heading < math.pi - 1e-9:
        k = (LOAD - 9.81 * math.cos(heading) - 1.1 * v) / (v * v)
        k = min(max(k, 0.0), 1.0 / TOP_RADIUS)
        if s < EASE:
            u = s / EASE
            k *= 3 * u * u - 2 * u * u * u
        k = min(k, (math.pi - heading) / ds)  # the last step turns exactly to the top
        bends.append(k)
        heading += k * ds
        s += ds
    return bends, ds


def _profile():
    """(s, along, up, heading) at STATIONS + 1 evenly spaced points of the loop's centre line in
    its own plane, the heading measured up from the way in."""
    bends, ds = _bends()
    steps = 2 * len(bends)
    every = steps / STATIONS
    points = [(0.0, 0.0, 0.0, 0.0)]
    a = y = heading = 0.0
    for k in range(steps):
        heading += bends[min(k, steps - 1 - k)] * ds
        a += math.cos(heading) * ds
        y += math.sin(heading) * ds
        if k + 1 >= round(len(points) * every):
            points.append(((k + 1) * ds, a, y, heading))
    return points


PROFILE = _profile()
LENGTH = PROFILE[-1][0]
SLANT = math.atan2(SHIFT, LENGTH)  # between the way in and the loop's plane
TOP = max(p[2] for p in PROFILE)


def place(along, up, side):
    """A point of the loop's plane frame (along the plane, up, sideways) in the model's frame,
    turned so the straight strip runs along +Z."""
    c, s = math.cos(SLANT), math.sin(SLANT)
    return (side * c - along * s, up, along * c + side * s)


def _end():
    s, a, y, _ = PROFILE[-1]
    x, _, z = place(a, 0.0, SHIFT * s / LENGTH)
    return (round(x, 4), 0.0, round(z, 4))


EXIT = _end()


def stations():
    """Per cross-section: (left wall top, left edge, right edge, right wall top) on the driven
    side, and the same four pushed THICK under it; each in the model's frame."""
    out = []
    drift = SHIFT / LENGTH
    k = math.hypot(1.0, drift)
    for s, a, y, heading in PROFILE:
        nx, ny = -math.sin(heading), math.cos(heading)  # towards the loop's middle
        # Across the track square to the way the car drives (which drifts sideways as it
        # goes round), so both wheels of an axle meet the bend at once.
        bx, by, bside = -drift * math.cos(heading) / k, -drift * math.sin(heading) / k, 1.0 / k
        side = drift * s
        row = []
        for depth in (0.0, -THICK):
            for across, lift in ((-WIDTH / 2 - 0.3, WALL), (-WIDTH / 2, 0.0), (WIDTH / 2, 0.0),
                                 (WIDTH / 2 + 0.3, WALL)):
                h = (lift if depth == 0.0 else 0.0) + depth
                row.append(place(a + nx * h + bx * across, y + ny * h + by * across,
                                 side + bside * across))
        out.append(row)
    return out


def collider():
    """The collider's vertices and triangles: the driven surface and the inner faces of the side
    walls (the car only ever meets the track from inside)."""
    vertices, indices = [], []
    rows = stations()
    for row in rows:
        vertices += [tuple(round(c, 3) for c in p) for p in row[:4]]
    for k in range(len(rows) - 1):
        a, b = 4 * k, 4 * (k + 1)
        for i in range(3):
            # Wound clockwise seen from the loop's middle, as the engine's meshes are.
            indices += [a + i, b + i, b + i + 1, a + i, b + i + 1, a + i + 1]
    return vertices, indices


# Materials, named as the world's content materials they draw with.
MATERIALS = {
    "DeckPark": dict(color=(0.55, 0.57, 0.62, 1)),
    "RampStripes": dict(color=(1.0, 0.62, 0.16, 1)),
    "FenceSteel": dict(color=(0.50, 0.52, 0.56, 1)),
    "Pillar": dict(color=(0.58, 0.57, 0.55, 1)),
}


def _box(prim, lo, hi):
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    inside = ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)
    corners = [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1),
               (x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)]
    for face in ((0, 1, 2, 3), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)):
        poly(prim, [corners[i] for i in face], inside)


def gantry():
    """Where the loop's frame stands: two towers beside the loop at its top, clear of the track
    on both sides, and a beam across them over the top that the track hangs from."""
    s, a, y, _ = PROFILE[len(PROFILE) // 2]
    mid = SHIFT * s / LENGTH
    # Beside everything the track covers sideways, with room to spare.
    sides = (-WIDTH / 2 - 4.0, SHIFT + WIDTH / 2 + 4.0)
    top = y + THICK + 1.2
    steel = glb.Primitive("FenceSteel")
    for side in sides:
        x, _, z = place(a, 0, side)
        _box(steel, (x - 0.6, 0.0, z - 0.6), (x + 0.6, top + 1.0, z + 0.6))
    (x0, _, z0), (x1, _, z1) = place(a, 0, sides[0]), place(a, 0, sides[1])
    # The beam runs between the towers' heads (sideways in the loop's frame).
    beam = []
    for k in range(13):
        t = k / 12
        beam.append((x0 + (x1 - x0) * t, z0 + (z1 - z0) * t))
    for (ax, az), (bx, bz) in zip(beam, beam[1:]):
        lo = (min(ax, bx) - 0.45, top, min(az, bz) - 0.45)
        hi = (max(ax, bx) + 0.45, top + 1.0, max(az, bz) + 0.45)
        _box(steel, lo, hi)
    # Hangers from the beam down to the track's back at the top.
    px, py, pz = place(a, y + THICK, mid)
    for off in (-2.5, 2.5):
        hx, _, hz = place(a, 0, mid + off)
        _box(steel, (hx - 0.15, py, hz - 0.15), (hx + 0.15, top, hz + 0.15))
    return steel, sides, top


def loop_nodes():
    rows = stations()
    deck = glb.Primitive("DeckPark")
    walls = glb.Primitive("RampStripes")
    under = glb.Primitive("Pillar")
    for r0, r1 in zip(rows, rows[1:]):
        inside = tuple(sum(p[i] for p in r0[5:7] + r1[5:7]) / 4 for i in range(3))
        poly(deck, [r0[1], r0[2], r1[2], r1[1]], inside)
        poly(under, [r0[4], r0[7], r1[7], r1[4]], tuple(sum(p[i] for p in r0[1:3] + r1[1:3]) / 4
                                                        for i in range(3)))
        for top, edge, low in ((0, 1, 4), (3, 2, 7)):
            # A wall: its inner face, its top and its outer face down to the track's back.
            mid = tuple((r0[edge][i] + r1[edge][i] + r0[low][i] + r1[low][i]) / 4 for i in range(3))
            poly(walls, [r0[edge], r0[top], r1[top], r1[edge]], mid, WHITE)
            poly(walls, [r0[low], r0[top], r1[top], r1[low]], mid, grey(0.8))
    for row, ahead in ((rows[0], rows[1]), (rows[-1], rows[-2])):
        inside = tuple(sum(p[i] for p in ahead[:8]) / 8 for i in range(3))
        poly(under, [row[1], row[2], row[6], row[5]], inside)
        poly(walls, [row[0], row[1], row[5], row[4]], inside)
        poly(walls, [row[3], row[2], row[6], row[7]], inside)
    steel, _, _ = gantry()
    return [glb.Node("Loop", primitives=[deck, walls, under], children=[
        glb.Node("Gantry", primitives=[steel])])]


def gantry_boxes():
    """The gantry's towers as (centre, size) boxes for the world's colliders."""
    s, a, y, _ = PROFILE[len(PROFILE) // 2]
    _, sides, top = gantry()
    out = []
    for side in sides:
        x, _, z = place(a, 0, side)
        out.append(((round(x, 3), round((top + 1.0) / 2, 3), round(z, 3)),
                    (1.2, round(top + 1.0, 3), 1.2)))
    return out


def models():
    """Content path -> (nodes, materials) of the stunt models."""
    return {"models/stunts/Loop.glb": (loop_nodes(), MATERIALS)}
