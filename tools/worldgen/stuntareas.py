"""The stunt areas beyond the ramp park: the loop south of it and the jump over the lake.

  Stunt loop   a full loop (the model models/stunts/Loop.glb, tools/modelgen/loop.py, with the
               same track as its collider) at the end of a short asphalt run-up running east
               from a start line, south of the ramp park; the way out runs on beside the way
               in. Coins round the inside of the loop pay the car that makes it over the top.
  Water jump   a big ramp on the lake's south shore aimed north-north-east over its south-east
               corner, and across the water a landing ramp on a concrete pier that runs off onto
               the east shore; a run-up lane leads to it from the south. A car that drops into
               the lake is lifted back onto the nearest shore (WaterReset), or here to the
               run-up's start, except during a level, whose own fail zones see to it.

Both run-up lanes are roads (the "Roads" group), so the minimap shows the way to them. worldgen.py
calls add() once the ramp park stands.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "modelgen"))

import loop  # noqa: E402
from common import comp, instance, obj  # noqa: E402

LOOP_MODEL = "models/stunts/Loop.glb"
LOOP_PREFAB = "prefabs/World/Stunt loop.json"

# The loop's entry, where the run-up meets it; the way in runs east (+X).
LOOP_AT = (330.0, -655.0)
# The start line stands LOOP_RUNUP short of it: flat out from a standstill there (boost or not)
# the car comes in fast enough for the top and slow enough for its springs. Much faster and
# the bottom of the loop asks more of them than they have (the car's downforce grows with its
# speed): the car scrapes and spins out. A pad before the line to stop on.
LOOP_RUNUP = 25.0
LOOP_PAD = 20.0
LOOP_RUNOUT = 130.0    # and after it
LANE = 10.0            # the lanes' width
ROAD_TOP = 0.04        # as high as the roads' surface

# The water jump's take-off lip and heading (degrees about +Y, 0 = north).
JUMP_LIP = (-628.0, 168.0)
JUMP_HEADING = 15.0
JUMP_RAMP = (28.0, 12.0)       # length, height
JUMP_GAP = 36.0               # from the ramp's top end to the landing ramp's
LANDING = (50.0, 5.0)         # length, height
JUMP_RUNUP = 160.0
SPLASH_STRIP = 100.0          # the lake's water is cut into strips about this long

# What the areas cover (x0, x1, z0, z1): no tree stands there.
AREAS = [(LOOP_AT[0] - LOOP_RUNUP - LOOP_PAD - 30, LOOP_AT[0] + LOOP_RUNOUT + 30, -690.0, -632.0),
         (-675.0, -560.0, 5.0, 320.0)]


def _ahead(point, heading, metres):
    h = math.radians(heading)
    return (point[0] + math.sin(h) * metres, point[1] + math.cos(h) * metres)


def _lane(w, name, a, b):
    """A run-up lane of asphalt on the ground from a to b (x, z)."""
    (ax, az), (bx, bz) = a, b
    length = math.hypot(bx - ax, bz - az)
    yaw = round(math.degrees(math.atan2(bx - ax, bz - az)), 3)
    w.road_piece(name, (ax + bx) / 2, (az + bz) / 2, yaw, LANE, length, "materials/Asphalt.json",
                 ROAD_TOP)


def stunt_loop(w, flags, cone):
    g = "Stunt loop"
    x0, z0 = LOOP_AT
    # The model's frame turned a quarter right: its +Z (the way in) runs east, its +X south.
    ex, _, ez = loop.EXIT
    out_x, out_z = x0 + ez, z0 - ex
    _lane(w, "Loop run-up", (x0 - LOOP_RUNUP - LOOP_PAD, z0), (x0, z0))
    _lane(w, "Loop run-out", (out_x, out_z), (out_x + LOOP_RUNOUT, out_z))
    w.add(g, instance(LOOP_PREFAB, "Loop", (x0, ROAD_TOP, z0), (0, 90, 0)))
    # Coins round the inside, a little off the track, from the climb over the top to the drop.
    for k, frac in enumerate((0.3, 0.4, 0.5, 0.6, 0.7)):
        s, a, y, heading = loop.PROFILE[round(frac * (len(loop.PROFILE) - 1))]
        side = loop.SHIFT * s / loop.LENGTH
        # 1.2 m in from the track, on its middle line.
        mx, my, mz = loop.place(a - math.sin(heading) * 1.2, y + math.cos(heading) * 1.2, side)
        w.add(g, w.coin(f"Loop coin {k + 1}", (round(x0 + mz, 3), round(ROAD_TOP + my, 3),
                                                round(z0 - mx, 3))))
    # The start line, flags beside it, cones along the pad and a poster beside it.
    start = x0 - LOOP_RUNUP
    w.add(g, obj("Start line", (start, ROAD_TOP + 0.02, z0), scale=(1.0, 0.04, LANE),
                 components=[comp("MeshRenderer", mesh="Box", material="materials/Checker.json",
                                  castShadows=False)]))
    for k, (dz, flag) in enumerate(((-LANE / 2 - 1.5, "FlagRed"), (LANE / 2 + 1.5, "FlagBlue"))):
        w.add(g, instance(flags[flag], f"Flag {k + 1}", (start, 0, z0 + dz)))
    for k in range(3):
        x = start - 5 - k * 6
        for side, dz in (("a", -LANE / 2 - 0.8), ("b", LANE / 2 + 0.8)):
            w.add(g, instance(cone, f"Cone {k + 1}{side}", (x, 0.04, z0 + dz)))
    w.billboard(g, "Poster", start - 8, z0 + LANE / 2 + 12, 90, 0)


def water_jump(w, flags):
    g = "Water jump"
    length, height = JUMP_RAMP
    lip = JUMP_LIP
    start = _ahead(lip, JUMP_HEADING, -JUMP_RUNUP)
    _lane(w, "Jump run-up", start, lip)
    w.add(g, obj("Take-off", children=w.wedge(lip[0], lip[1], JUMP_HEADING, length, height, 12.0,
                                             look="Look")))
    top = _ahead(lip, JUMP_HEADING, length)
    # The landing ramp rises against the flight: its high end faces the take-off over the gap,
    # its low end (the lip of the wedge) lies on the shore beyond the quay.
    land_len, land_h = LANDING
    low = _ahead(top, JUMP_HEADING, JUMP_GAP + land_len)
    w.add(g, obj("Landing", children=w.wedge(low[0], low[1], JUMP_HEADING + 180, land_len, land_h,
                                            14.0, look="Look")))
    # The pier the landing ramp stands on where it is over the water: a concrete block from the
    # lake bed up to the shore's height, joined to the east quay.
    x0, x1, z0, z1 = w.lake_rect()
    high = _ahead(top, JUMP_HEADING, JUMP_GAP)
    px0 = min(high[0], low[0]) - 9.0
    pz0, pz1 = high[1] - 1.0, low[1] + 2.0
    w.add(g, obj("Pier", ((px0 + x1) / 2, -3.25, (pz0 + pz1) / 2), scale=(x1 - px0, 6.5, pz1 - pz0),
                 components=[comp("MeshRenderer", mesh="Box", material="materials/Concrete.json"),
                             comp("BoxCollider", size=[1, 1, 1])]))
    for k, (side, flag) in enumerate(((-7.5, "FlagRed"), (7.5, "FlagBlue"))):
        h = math.radians(JUMP_HEADING)
        fx, fz = top[0] + math.cos(h) * side, top[1] - math.sin(h) * side
        w.add(g, instance(flags[flag], f"Flag {k + 1}", (round(fx, 3), height, round(fz, 3))))
    # Coins along the flight line over the water.
    for n in range(5):
        cx, cz = _ahead(top, JUMP_HEADING, 8 + n * 8)
        y = height + 2.0 + 3.0 * math.sin(math.pi * (n + 0.5) / 5)
        w.add(g, w.coin(f"Jump coin {n + 1}", (round(cx, 3), round(y, 3), round(cz, 3))))
    # Under the whole lake, above its bed, in strips across it: a car in the water goes back to
    # the nearest shore, or in the strip the jump flies over, to the run-up's start for another
    # go. The east quay is the lake's only shore in reach (the world's edge runs along its other
    # sides); a car put back there faces away from the water.
    strips = max(1, round((z1 - z0) / SPLASH_STRIP))
    depth = (z1 - z0) / strips
    for k in range(strips):
        sz0 = z0 + k * depth
        if sz0 <= high[1] < sz0 + depth:
            shore, heading = [round(start[0], 3), 0.8, round(start[1], 3)], JUMP_HEADING
        else:
            shore, heading = [x1 + 8.0, 0.8, round(sz0 + depth / 2, 3)], 90.0
        w.add(g, obj(f"Splash zone {k + 1}", ((x0 + x1) / 2, -3.6, round(sz0 + depth / 2, 3)),
                     components=[comp("BoxCollider", size=[x1 - x0, 4.0, round(depth, 3)],
                                      isTrigger=True),
                                 comp("WaterReset", shore=shore, shoreHeading=heading)]))

def prefabs():
    """{content path: root object} of the prefabs the areas place: the loop, drawn by its model,
    with the track's triangles as its collider and boxes round the gantry's towers."""
    vertices, indices = loop.collider()
    track = comp("MeshCollider", vertices=[list(v) for v in vertices], indices=indices, friction=0.0)
    towers = [obj(f"Tower {k + 1}", centre, components=[comp("BoxCollider", size=list(size))])
              for k, (centre, size) in enumerate(loop.gantry_boxes())]
    return {LOOP_PREFAB: obj("Stunt loop", components=[track],
                             children=[instance(LOOP_MODEL, "Model")] + towers)}


def clear_trees(w, margin=6.0):
    """Takes out the trees that stand in the areas (the rest keep their places)."""
    trees = w.group("Trees")
    keep = []
    for t in trees["children"]:
        x, _, z = t["transform"]["position"]
        if any(x0 - margin <= x <= x1 + margin and z0 - margin <= z <= z1 + margin
               for x0, x1, z0, z1 in AREAS):
            w.counts["Trees"] -= 1
        else:
            keep.append(t)
    trees["children"] = keep


def add(w, flags, cone):
    """Adds both areas to the world `w` once its trees stand; `flags` and `cone` are the world's
    prefabs of those."""
    clear_trees(w)
    stunt_loop(w, flags, cone)
    water_jump(w, flags)
