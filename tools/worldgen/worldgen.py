#!/usr/bin/env python3
"""Writes the city at the heart of the open world, content/scenes/DayScene.json, from a fixed seed.

The city is 1.4 km square; the districts round it out to the world's edge, the edge itself and
the mountains on the horizon are districts.py's (the build joins the two in the streamed
world's cells, tools/worldgen/cells.py), and four of its roads run on out of the ring road to
them (the layout's exits, kept clear here). Inside: a grid of textured roads laid
between plain crossings, with zebra crossings, pavements and lamp posts in the city and a
four-lane ring road with red and white kerbs; city blocks walled with brick, concrete and glass
buildings (storeys, shop fronts, roofs) that rise to a downtown skyline; trees, hills, ramps of
three sizes on the roads, a drift pad, a lake with a quay and jetties, posters facing the ring
road, a ramp park with a pond jump south of the ring; coins along the roads and over the ramps,
speed zones on the long straights, loose props, a garage with two doors and a driveway, and
five chains of path guides that lead from the spawn crossing to the five mission spots (a ramp
on a guided way faces the way the guides go, and nothing solid stands on the straight legs
between guides). The mission markers themselves live in the gameplay scene
(tools/scenegen/levels.py), which reads MISSION_SPOTS from here; its level courses run in the
lake and on the grass outside the ring, which the world keeps clear.

Run it after changing the layout: tools/worldgen/worldgen.py [--scale N] [OUT]. The output is
committed; the game only ever reads the JSON. --scale multiplies coins, props and trigger volumes
(the scaling benchmark builds its 10x and 100x worlds this way).
"""
import argparse
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenegen"))

from common import comp, instance, obj, vec, write_prefab  # noqa: E402
import stuntareas  # noqa: E402

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")


def read_layout():
    """The world's layout, content/world/Layout.json: the one place its roads, spawn and mission
    spots are written down."""
    path = os.path.join(CONTENT, "world", "Layout.json")
    with open(path) as f:
        return json.load(f)


LAYOUT = read_layout()
HALF = float(LAYOUT["half"])          # the world spans -HALF..HALF on x and z
TILE = float(LAYOUT["tile"])          # ground tiles (moderate sizes keep wheel contacts steady)
ROAD_W = float(LAYOUT["roadWidth"])
ROADS = [float(r) for r in LAYOUT["roads"]]   # x of north-south roads and z of east-west roads
RING = float(LAYOUT["ring"])
SPAWN = tuple(float(v) for v in LAYOUT["spawn"])   # the crossing where the car starts


def mesh(mesh_name, material):
    return comp("MeshRenderer", mesh=mesh_name, material=material)


# The cuts a hill's dome is made with, each a quarter deeper than the one before: hills of
# about the same shape share one mesh and are drawn together.
DOME_CUTS = [math.ceil(20 * 1.25 ** k) / 1000 for k in range(19)]


def dome(radius, height):
    """The built-in mesh of a sphere of this radius sunk to leave a dome of this height: its top,
    cut a little under the ground (so no seam shows at the foot) and nothing drawn below that."""
    need = (height + 0.3) / (2 * radius)
    cut = next((c for c in DOME_CUTS if c >= need), 1)
    return "Sphere" if cut >= 1 else f"Dome {cut:g}"


def flat(mesh_name, material):
    """A renderer for what lies flat on the ground or stands far off: it casts no shadow (the
    sun's shadow map only covers the ground round the car, where these would only fill it)."""
    return comp("MeshRenderer", mesh=mesh_name, material=material, castShadows=False)


def box_collider(size=(1, 1, 1), trigger=False, center=(0, 0, 0)):
    f = {"size": vec(*size)}
    if trigger:
        f["isTrigger"] = True
    if any(center):
        f["center"] = vec(*center)
    return comp("BoxCollider", **f)


def sphere_collider(radius, trigger=False):
    f = {"radius": radius}
    if trigger:
        f["isTrigger"] = True
    return comp("SphereCollider", **f)


def placed(prefab, name, pos, rot=(0, 0, 0), scale=(1, 1, 1), fields=None):
    """An instance of `prefab` at this pose, sized by `scale`."""
    o = instance(prefab, name, pos, rot, fields=fields)
    if tuple(scale) != (1, 1, 1):
        o.setdefault("transform", {})["scale"] = vec(*scale)
    return o


# Turns a unit cube to stand on one corner with the opposite corner straight up: under a
# scaled parent it is a low three-sided peak.
CORNER_UP = (-35.264, 0, 45)


# The five places the path guides lead to, on the roads, in mission order. The gameplay scene's
# mission markers stand here (tools/scenegen/levels.py reads these).
MISSION_SPOTS = [tuple(float(v) for v in m["spot"]) for m in LAYOUT["missions"]]
MISSION_TITLES = [m["title"] for m in LAYOUT["missions"]]


def mission_route(n):
    """The corners of the way from the spawn to mission spot n: east-west on the spawn street to
    the avenue nearest the spot, along the avenue to the spot's latitude, then (for a spot on a
    street) along that street."""
    sx, _, sz = SPAWN
    gx, gz = MISSION_SPOTS[n]
    road_x = min(ROADS, key=lambda r: abs(r - gx))
    return [(sx, sz), (road_x, sz), (road_x, gz), (gx, gz)]


# A mission's marker stands this far back along the way in from its spot: its pose is where the
# car is put back after the level, facing the ring at the spot (tools/scenegen/levels.py).
MISSION_SETBACK = 14.0


def mission_return(n):
    """Where the car is put back after mission n: MISSION_SETBACK short of the spot."""
    gx, gz = MISSION_SPOTS[n]
    yaw = math.radians(mission_heading(n))
    return (gx - math.sin(yaw) * MISSION_SETBACK, gz - math.cos(yaw) * MISSION_SETBACK)


def mission_heading(n):
    """The heading (degrees about +Y, 0 = +Z) in which the path arrives at mission spot n."""
    corners = mission_route(n)
    for (ax, az), (bx, bz) in reversed(list(zip(corners, corners[1:]))):
        if (ax, az) != (bx, bz):
            return round(math.degrees(math.atan2(bx - ax, bz - az)), 3)
    return 0.0


def guide_points(n):
    """Where path n's guides stand, (x, z, heading) each, ending with mission spot n: along
    each leg of its route, one every 70 m or so, short of the corners."""
    corners = mission_route(n)
    gx, gz = corners[-1]
    points = []
    for (ax, az), (bx, bz) in zip(corners, corners[1:]):
        length = math.hypot(bx - ax, bz - az)
        steps = int(length // 70)
        yaw = math.degrees(math.atan2(bx - ax, bz - az))
        for k in range(1, steps + 1):
            points.append((ax + (bx - ax) * k / (steps + 1), az + (bz - az) * k / (steps + 1), yaw))
    points.append((gx, gz, 0))
    return points


def guided_ways():
    """The straight legs a car drives following the guides, from the spawn guide to guide and
    on to the spot: at a turn they cut across the corner of the block."""
    ways = []
    for n in range(len(MISSION_SPOTS)):
        stops = [(SPAWN[0], SPAWN[2])] + [(x, z) for x, z, _ in guide_points(n)]
        ways += list(zip(stops, stops[1:]))
    return ways


def exit_areas():
    """x0, x1, z0, z1 of the roads that carry the city's grid out of the ring road to the
    districts round it (districts.py lays them beyond the city's edge)."""
    areas = []
    for e in LAYOUT["outskirts"]["exits"]:
        line, sign = float(e["line"]), 1.0 if e["to"] > 0 else -1.0
        a, b = sorted((sign * RING, sign * HALF))
        across = (line - ROAD_W / 2 - 2, line + ROAD_W / 2 + 2)
        areas.append((a, b) + across if e["along"] == "x" else across + (a, b))
    return areas


class World:
    def __init__(self, scale):
        self.rng = random.Random(2026)
        self.scale = scale
        self.roots = []
        self.counts = {}
        self.ways = guided_ways()

    def clear_of_ways(self, x0, x1, z0, z1, margin=8.0):
        """True when the rectangle stands at least `margin` metres off every guided way."""
        for (ax, az), (bx, bz) in self.ways:
            steps = int(math.hypot(bx - ax, bz - az) // 2) + 1
            for k in range(steps + 1):
                px, pz = ax + (bx - ax) * k / steps, az + (bz - az) * k / steps
                if x0 - margin <= px <= x1 + margin and z0 - margin <= pz <= z1 + margin:
                    return False
        return True

    def add(self, group, o):
        self.counts[group] = self.counts.get(group, 0) + 1
        self.group(group)["children"].append(o)

    def group(self, name):
        for r in self.roots:
            if r["name"] == name:
                return r
        g = obj(name)
        g["children"] = []
        self.roots.append(g)
        return g

    # --- ground, water, roads ------------------------------------------------------------------
    GRASSES = ["materials/Grass.json", "materials/GrassLush.json", "materials/GrassDry.json"]

    def ground(self):
        """Ground tiles, the country's in a patchwork of three grasses (one texture, so one
        draw), none in the lake basin. The districts round the city go on from its edge
        (districts.py)."""
        lake = self.lake_rect()
        rng = random.Random(11)
        n = int(2 * HALF / TILE)
        for i in range(n):
            for j in range(n):
                cx = -HALF + TILE * (i + 0.5)
                cz = -HALF + TILE * (j + 0.5)
                if lake[0] <= cx <= lake[1] and lake[2] <= cz <= lake[3]:
                    continue  # the lake basin has no ground: cars that drive in sink to its bed
                grass = self.GRASSES[0] if abs(cx) < RING and abs(cz) < RING else rng.choice(self.GRASSES)
                self.add("Ground", obj(f"Tile {i}-{j}", (cx, -0.5, cz), scale=(TILE, 1, TILE),
                                       components=[flat("Box", grass), box_collider()]))

    def lake_rect(self):
        return (-700.0, -600.0, 200.0, 700.0)  # x0, x1, z0, z1: beyond the ring, north-west

    def water(self):
        """The lake: a sandy bed under see-through water, a harbour quay along its east and
        south shores with bollards, and short jetties with boats moored at them."""
        x0, x1, z0, z1 = self.lake_rect()
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        self.add("Water", obj("Lake bed", (cx, -6.5, cz), scale=(x1 - x0, 1, z1 - z0),
                              components=[flat("Box", "materials/Sand.json"), box_collider()]))
        self.add("Water", obj("Lake surface", (cx, -0.6, cz), scale=((x1 - x0) / 10, 1, (z1 - z0) / 10),
                              components=[flat("Plane", "materials/Water.json")]))
        quay = [obj("East wall", (x1 + 1.0, -3.1, cz), scale=(2.0, 6.2, z1 - z0),
                    components=[mesh("Box", "materials/Concrete.json")]),
                obj("South wall", (cx, -3.1, z0 + 1.0), scale=(x1 - x0, 6.2, 2.0),
                    components=[mesh("Box", "materials/Concrete.json")])]
        # Where the lake meets the country beyond the city, solid down past its bed: nothing
        # in the water slips under the ground there.
        quay += [obj("West wall", (x0 - 1.0, -3.5, cz), scale=(2.0, 7.0, z1 - z0 + 4),
                     components=[mesh("Box", "materials/Concrete.json"), box_collider()]),
                 obj("North wall", (cx, -3.5, z1 + 1.0), scale=(x1 - x0, 7.0, 2.0),
                     components=[mesh("Box", "materials/Concrete.json"), box_collider()])]
        for k in range(12):
            z = z0 + 30 + k * 38
            quay.append(obj(f"Bollard {k + 1}", (x1 + 1.2, 0.4, z), scale=(0.5, 0.8, 0.5),
                            components=[mesh("Cylinder", "materials/FenceSteel.json")]))
        self.add("Harbour", obj("Quay", children=quay))
        # Short jetties off the quay (clear of level 3's pontoons further out), a boat at each.
        for k, (jz, hull) in enumerate([(330.0, "BoatWhite"), (450.0, "BoatRed"), (570.0, "BoatBlue")]):
            jetty = [obj("Deck", (x1 - 7, 0.25, jz), scale=(14, 0.3, 4),
                         components=[mesh("Box", "materials/Wood.json")])]
            for n in range(3):
                jetty.append(obj(f"Post {n + 1}", (x1 - 3 - n * 5, -3.0, jz + 1.8), scale=(0.4, 6.5, 0.4),
                                 components=[mesh("Cylinder", "materials/Bark.json")]))
            self.add("Harbour", obj(f"Jetty {k + 1}", children=jetty))
            self.add("Harbour", instance(BOAT, f"Boat {k + 1}", (x1 - 9, -0.6, jz + 5), (0, 90, 0),
                                         fields={"MeshRenderer": {"material": f"materials/{hull}.json"}}))

    def road_piece(self, name, x, z, yaw, width, length, material, height=0.04, group="Roads"):
        self.add(group, obj(name, (x, height / 2, z), (0, yaw, 0), (width, height, length),
                            components=[flat("Box", material)]))

    def roads(self):
        """The grid of roads and the ring road, laid between the crossings: a plain square at
        each crossing, a zebra crossing at each end of the city's streets, pavements with kerbs
        along them, and red and white kerbs along the ring road, four lanes all round."""
        lines = [-RING] + ROADS + [RING]
        half = ROAD_W / 2
        zebra = 3.0
        for j, z in enumerate(lines):
            for i, x in enumerate(lines):
                self.road_piece(f"Crossing {i + 1}-{j + 1}", x, z, 0, ROAD_W, ROAD_W, "materials/Asphalt.json")
        names = ([(f"Avenue {k + 1}", True, x) for k, x in enumerate(ROADS)] +
                 [(f"Street {k + 1}", False, z) for k, z in enumerate(ROADS)] +
                 [("Ring west", True, -RING), ("Ring east", True, RING),
                  ("Ring south", False, -RING), ("Ring north", False, RING)])
        for name, avenue, line in names:
            ring = abs(line) == RING
            yaw = 0 if avenue else 90

            def at(along, across=0.0):
                return (line + across, along) if avenue else (along, line + across)
            for k, (a, b) in enumerate(zip(lines, lines[1:])):
                start, end = a + half, b - half
                ends = 0.0 if ring else zebra
                mid = (start + end) / 2
                x, z = at(mid)
                material = "materials/RingRoad.json" if ring else "materials/Street.json"
                self.road_piece(f"{name} {k + 1}", x, z, yaw, ROAD_W, end - start - 2 * ends, material)
                if not ring:
                    for e, along in (("a", start + zebra / 2), ("b", end - zebra / 2)):
                        x, z = at(along)
                        self.road_piece(f"{name} {k + 1} zebra {e}", x, z, yaw, ROAD_W, zebra,
                                        "materials/Zebra.json")
                for side in (-1, 1):
                    # Each side turned so that its texture's u = 0 edge (the kerb) meets the road.
                    turn = yaw + (90 - 90 * side)
                    if ring:
                        x, z = at(mid, side * (half + 0.75))
                        self.road_piece(f"{name} {k + 1} kerb {'LR'[side > 0]}", x, z, turn, 1.5,
                                        end - start, "materials/RacingKerb.json", 0.06, "Kerbs")
                        continue
                    # The avenues' pavements stop short of the corners, which the streets' cover.
                    trim = 4.0 if avenue else 0.0
                    x, z = at(mid, side * (half + 2.0))
                    self.road_piece(f"{name} {k + 1} {'LR'[side > 0]}", x, z, turn, 4.0,
                                    end - start - 2 * trim, "materials/Pavement.json", 0.08, "Pavements")

    # --- terrain features ------------------------------------------------------------------------
    def hills(self):
        for k, (x, z, r, h) in enumerate(self.HILLS):
            # A big sphere sunk into the ground: a smooth dome of height h.
            self.add("Hills", obj(f"Hill {k + 1}", (x, h - r, z), scale=(2 * r, 2 * r, 2 * r),
                                  components=[mesh(dome(r, h), "materials/Grass.json"),
                                              sphere_collider(0.5)]))

    @staticmethod
    def wedge(x, z, yaw, length, height, width, y=0.0, look="Wedge"):
        """A ramp's two parts: the drawn wedge, whose slope rises along +Z (before the yaw) from
        its front lip at (x, y, z), and the collider, a tilted slab whose top face is the
        slope."""
        slope = math.hypot(length, height)
        angle = math.degrees(math.atan2(height, length))
        thickness = 1.0
        ux, uz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        mid = length / 2
        # Slab centre: halfway up the slope, pushed half a thickness below the surface.
        ny = math.cos(math.radians(angle))
        nf = -math.sin(math.radians(angle))
        cy = y + height / 2 - ny * thickness / 2
        cf = mid - nf * thickness / 2
        slab = obj("Slope", (x + ux * cf, cy, z + uz * cf), (-angle, yaw, 0),
                   components=[box_collider((width, thickness, slope))])
        drawn = obj(look, (x + ux * mid, y + height / 2, z + uz * mid), (0, yaw, 0),
                    (width, height, length), components=[mesh("Ramp", "materials/RampStripes.json")])
        return [drawn, slab]

    def ramp(self, name, x, z, yaw, length, height, width=10.0):
        """A ramp on the roads, where the road finder knows it: the front lip at (x, z)."""
        self.add("Ramps", obj(name, children=self.wedge(x, z, yaw, length, height, width)))
        # The landing end: where the car leaves the ramp.
        ux, uz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        return (x + ux * length, height, z + uz * length, ux, uz)

    def ramps(self):
        lips = []
        placed = [("Small ramp 1", ROADS[2], -300, 0, 10, 2.5), ("Small ramp 2", -300, ROADS[1], 270, 10, 2.5),
                 ("Medium ramp 1", ROADS[0], 180, 180, 16, 4.5), ("Medium ramp 2", 250, ROADS[3], 270, 16, 4.5),
                 ("Big ramp", ROADS[3], -60, 0, 28, 8.0), ("Kicker", -RING, 0, 0, 6, 1.5)]
        for name, x, z, yaw, length, height in placed:
            lips.append((name, self.ramp(name, x, z, yaw, length, height)))
        return lips

    def drift_pad(self):
        cx, cz = -275.0, -470.0
        self.add("Drift pad", obj("Pad", (cx, 0.03, cz), scale=(110, 0.04, 90),
                                  components=[flat("Box", "materials/Concrete.json")]))
        for k in range(16):
            a = 2 * math.pi * k / 16
            self.add("Drift pad", obj(f"Cone {k + 1}", (cx + 28 * math.cos(a), 0.4, cz + 22 * math.sin(a)),
                                      scale=(0.5, 0.8, 0.5),
                                      components=[mesh("Cylinder", "materials/Cone.json")]))

    # --- city --------------------------------------------------------------------------------------
    OPEN_BLOCKS = [(0, 0), (1, 0), (1, 1), (1, 3), (3, 3), (4, 0), (3, 0), (0, 2), (4, 3)]
    DOWNTOWN = (-20.0, -20.0)   # the towers stand thickest and tallest round here
    STYLES = {
        "glass": ["materials/GlassBlue.json", "materials/GlassTeal.json", "materials/GlassSilver.json"],
        "brick": ["materials/BrickRed.json", "materials/BrickBrown.json", "materials/BrickCream.json"],
        "concrete": ["materials/ConcreteWhite.json", "materials/ConcreteSand.json"],
    }
    STOREY = 3.0
    SHOPS = ["materials/ShopRed.json", "materials/ShopGreen.json", "materials/ShopBlue.json",
             "materials/ShopYellow.json"]

    def building(self, name, x, z, w, d, storeys, style, rng, group="City", collide=True):
        """A block of `storeys` storeys with the style's facade on every side, a gravel roof
        with a parapet and, on some, a plant room, a water tank or a spire."""
        h = storeys * self.STOREY
        mat = rng.choice(self.STYLES[style])
        parts = [obj("Roof", (0, 0.5 + 0.15 / h, 0), scale=(1 + 0.6 / w, 0.3 / h, 1 + 0.6 / d),
                     components=[mesh("Box", "materials/Roof.json")])]
        if storeys >= 6 and rng.random() < 0.7:
            pw, pd = rng.uniform(0.25, 0.45), rng.uniform(0.25, 0.45)
            parts.append(obj("Plant room", (rng.uniform(-0.2, 0.2), 0.5 + 1.6 / h, rng.uniform(-0.2, 0.2)),
                             scale=(pw, 3.2 / h, pd), components=[mesh("Box", "materials/ConcreteWhite.json")]))
        if style == "brick" and rng.random() < 0.5:
            parts.append(obj("Water tank", (0.25, 0.5 + 2.5 / h, -0.2), scale=(3.0 / w, 3.0 / h, 3.0 / d),
                             components=[mesh("Cylinder", "materials/Wood.json")]))
        if style != "glass" and group == "City":
            # Shops along the ground floor, a little proud of the wall.
            parts.append(obj("Shops", (0, -0.5 + 1.75 / h, 0), scale=(1 + 0.1 / w, 3.5 / h, 1 + 0.1 / d),
                             components=[mesh("Box", rng.choice(self.SHOPS))]))
        if style == "glass" and storeys >= 24:
            parts.append(obj("Spire", (0, 0.5 + 8 / h, 0), scale=(0.6 / w, 16 / h, 0.6 / d),
                             components=[mesh("Cylinder", "materials/FenceSteel.json")]))
        components = [mesh("Box", mat)] + ([box_collider()] if collide else [])
        self.add(group, obj(name, (x, h / 2, z), scale=(w, h, d), components=components, children=parts))

    def pick_style(self, downtown, rng):
        roll = rng.random()
        if roll < 0.12 + 0.6 * downtown:
            return "glass", rng.randint(9, 13) + int(downtown * downtown * rng.randint(8, 30))
        if roll < 0.6 + 0.2 * downtown:
            return "concrete", rng.randint(5, 11)
        return "brick", rng.randint(3, 7)

    def buildings(self):
        """City blocks: buildings along each block's four sides, set back behind the
        pavement, taller and glassier towards downtown, so the streets are walled and the
        towers stand up as a skyline; the middle of each block is a yard."""
        edges = [-RING] + ROADS + [RING]
        k = 0
        x0, x1, z0, z1 = self.lake_rect()
        rng = self.rng
        for i in range(len(edges) - 1):
            for j in range(len(edges) - 1):
                bx0, bx1 = edges[i] + ROAD_W + 1, edges[i + 1] - ROAD_W - 1
                bz0, bz1 = edges[j] + ROAD_W + 1, edges[j + 1] - ROAD_W - 1
                cx, cz = (bx0 + bx1) / 2, (bz0 + bz1) / 2
                if (i, j) in self.OPEN_BLOCKS:
                    continue  # blocks kept open for hills, the drift pad and the garage
                if x0 <= cx <= x1 and z0 <= cz <= z1:
                    continue
                centre = math.hypot(cx - self.DOWNTOWN[0], cz - self.DOWNTOWN[1])
                downtown = max(0.0, 1.0 - centre / 420.0)
                depth = min(30.0, (min(bx1 - bx0, bz1 - bz0) - 4) / 2)
                # Each side of the block: (from, to, the street-side line, inward, along x?);
                # the east and west sides fill in between the north and south rows.
                sides = [(bx0, bx1, bz0, 1, True), (bx0, bx1, bz1, -1, True),
                         (bz0 + depth + 3, bz1 - depth - 3, bx0, 1, False),
                         (bz0 + depth + 3, bz1 - depth - 3, bx1, -1, False)]
                for a, b, fixed, inward, along_x in sides:
                    t = a
                    while t < b - 12:
                        w = min(rng.uniform(16, 34), b - t)
                        d = rng.uniform(min(18.0, depth), depth)
                        style, storeys = self.pick_style(downtown, rng)
                        along, across = t + w / 2, fixed + inward * d / 2
                        px, pz = (along, across) if along_x else (across, along)
                        sx, sz = (w, d) if along_x else (d, w)
                        if self.clear_of_ways(px - sx / 2, px + sx / 2, pz - sz / 2, pz + sz / 2):
                            k += 1
                            self.building(f"Building {k}", px, pz, sx, sz, storeys, style, rng)
                        t += w + rng.uniform(3, 9)

    def trees(self):
        """Trees in the open blocks and on the hills, round and pointed kinds mixed, and woods
        on the grass between the ring road and the edge."""
        rng = random.Random(77)  # apart from the layout's own sequence
        edges = [-RING] + ROADS + [RING]
        blocks = [(0, 0), (1, 1), (1, 3), (3, 3), (4, 0), (3, 0), (0, 2)]
        k = 0
        for i, j in blocks:
            bx0, bx1 = edges[i] + ROAD_W + 8, edges[i + 1] - ROAD_W - 8
            bz0, bz1 = edges[j] + ROAD_W + 8, edges[j + 1] - ROAD_W - 8
            for n in range(16):
                x, z = rng.uniform(bx0, bx1), rng.uniform(bz0, bz1)
                k += 1
                self.tree(f"Tree {k}", x, z, rng)
        for n in range(90):
            side = rng.randrange(4)
            along, out = rng.uniform(-600, 600), rng.uniform(RING + 25, HALF - 70)
            x, z = [(along, out), (along, -out), (out, along), (-out, along)][side]
            if self.in_lake(x, z, 15) or self.kept_clear(x, z):
                continue
            k += 1
            self.tree(f"Tree {k}", x, z, rng)

    def tree(self, name, x, z, rng):
        if not self.clear_of_ways(x, x, z, z, 5.0):
            return
        kind = TREE if rng.random() < 0.6 else PINE
        size = rng.uniform(0.8, 1.4)
        self.add("Trees", placed(kind, name, (x, self.ground_height(x, z), z),
                                 (0, rng.uniform(0, 360), 0), (size, size, size)))

    def in_lake(self, x, z, margin=0.0):
        x0, x1, z0, z1 = self.lake_rect()
        return x0 - margin <= x <= x1 + margin and z0 - margin <= z <= z1 + margin

    def kept_clear(self, x, z):
        """True in the ramp park, on the level courses and on the roads out of the ring (with
        10 m to spare)."""
        return any(ax0 - 10 <= x <= ax1 + 10 and az0 - 10 <= z <= az1 + 10
                   for ax0, ax1, az0, az1 in self.STUNT_AREAS + self.LEVEL_AREAS + exit_areas())

    HILLS = [(-275, -275, 120, 14), (225, 225, 90, 10), (-275, 225, 110, 18),
             (470, -470, 80, 12), (225, -470, 70, 8), (-470, -20, 60, 9)]

    def ground_height(self, x, z):
        """The height of the ground at (x, z): the hills' domes, else 0."""
        top = 0.0
        for hx, hz, r, h in self.HILLS:
            d2 = (x - hx) ** 2 + (z - hz) ** 2
            if d2 < r * r:
                top = max(top, (h - r) + math.sqrt(r * r - d2))
        return top

    def garage(self):
        """A workshop with two bays whose doors swing open while the car is near."""
        gx, gz = 440.0, 230.0
        walls = [obj("Back wall", (0, 4, 12), scale=(30, 8, 1)),
                 obj("Left wall", (-15, 4, 0), scale=(1, 8, 24)),
                 obj("Right wall", (15, 4, 0), scale=(1, 8, 24)),
                 obj("Roof", (0, 8.5, 0), scale=(31, 1, 25)),
                 obj("Lintel", (0, 7.5, -12), scale=(30, 1, 1)),
                 obj("Middle wall", (0, 4, 3), scale=(1, 8, 18))]
        for w in walls:
            w["components"] = [mesh("Box", "materials/BuildingGrey.json"), box_collider()]
        doors = []
        width, height = 13.0, 7.0
        for k, x in enumerate([-7.5, 7.5]):
            # The leaf is the door's hinge, at the top of the bay's right-hand edge. Shut, at
            # (0, 0, -90), its panel hangs down across the doorway; open, at (0, 90, -90), the
            # panel has swung in about the hinge and stands along the bay's right-hand side.
            leaf = obj("Leaf", (width / 2, height, 0), (0, 0, -90), children=[
                obj("Panel", (height / 2, -width / 2, 0), scale=(height, width, 0.3),
                    components=[mesh("Box", "materials/Door.json")])])
            doors.append(obj(f"Door {k + 1}", (x, 0, -12),
                             components=[box_collider((12, 6, 14), trigger=True, center=(0, 3, 0)),
                                         comp("OpenDoor", door=f"Garage/Door {k + 1}/Leaf")],
                             children=[leaf]))
        # A driveway from the doors down to the street in front.
        street = min((z for z in ROADS if z < gz), key=lambda z: gz - z)
        run = (gz - 12) - (street + ROAD_W / 2)
        drive = obj("Driveway", (0, 0.02, -12 - run / 2), scale=(28, 0.04, run),
                    components=[mesh("Box", "materials/Asphalt.json")])
        g = obj("Garage", (gx, 0, gz), children=walls + doors + [drive])
        self.roots.append(g)
        self.counts["doors"] = 2

    # --- stunt areas -------------------------------------------------------------------------------
    # x0, x1, z0, z1 of the ramp park, on the grass south of the ring road east of level 1's
    # causeway.
    STUNT_AREAS = [(85.0, 480.0, -628.0, -545.0)]
    # Where the gameplay scene's level courses run (tools/scenegen/levels.py), with a margin:
    # nothing of the world's stands there.
    LEVEL_AREAS = [(-335.0, 80.0, -635.0, -595.0), (590.0, 680.0, -595.0, 50.0),
                   (-705.0, -595.0, 175.0, 705.0), (-640.0, -590.0, -675.0, -200.0),
                   (-290.0, 60.0, 570.0, 660.0)]

    def stunt_ramp(self, group, name, x, z, yaw, length, height, width=12.0, y=0.0):
        """A ramp like the road ramps, kept apart from them: its drawn part is not a "Wedge",
        so the road finder, which only minds the ramps on the roads, leaves it out."""
        self.add(group, obj(name, children=self.wedge(x, z, yaw, length, height, width, y, "Look")))

    def deck(self, group, name, x0, x1, z, top, width=12.0):
        """A raised flat deck from x0 to x1 whose top is `top` metres up."""
        self.add(group, obj(name, ((x0 + x1) / 2, top / 2, z), scale=(x1 - x0, top, width),
                            components=[mesh("Box", "materials/DeckPark.json"), box_collider()]))

    def stunt_park(self):
        """Two lines of jumps running east on an asphalt apron south of the ring road: a mega
        ramp over a 56 m gap onto a landing slope, then a big air ramp over a pond; a table-top
        and a row of kickers. Concrete barriers on the edge side, cones along the run-ups,
        flags at the lips and a poster at each end."""
        g = "Stunt park"
        x0, x1, z0, z1 = self.STUNT_AREAS[0]
        self.add(g, obj("Apron", ((x0 + x1) / 2, 0.02, (z0 + z1) / 2 - 1), scale=(x1 - x0, 0.04, z1 - z0 - 2),
                        components=[flat("Box", "materials/Asphalt.json")]))
        a, b = -562.0, -594.0
        self.stunt_ramp(g, "Mega ramp", 110, a, 90, 34, 9)
        self.deck(g, "Mega ramp top", 144, 150, a, 9)
        self.stunt_ramp(g, "Mega landing", 250, a, 270, 44, 7)
        self.stunt_ramp(g, "Big air", 300, a, 90, 26, 8)
        self.stunt_ramp(g, "Big air landing", 410, a, 270, 36, 6)
        # The pond under the big air's gap: shallow water in a sand rim.
        self.add(g, obj("Pond rim", (345, 0.03, a), scale=(40, 0.06, 26),
                        components=[flat("Box", "materials/Sand.json")]))
        self.add(g, obj("Pond", (345, 0.07, a), scale=(3.4, 1, 2.2),
                        components=[flat("Plane", "materials/Water.json")]))
        self.stunt_ramp(g, "Table-top up", 110, b, 90, 16, 4)
        self.deck(g, "Table-top", 126, 166, b, 4)
        self.stunt_ramp(g, "Table-top down", 182, b, 270, 16, 4)
        for k, x in enumerate([240, 290, 340, 390]):
            self.stunt_ramp(g, f"Kicker {k + 1}", x, b, 90, 8, 2.0 + 0.5 * k)
        for k in range(10):
            self.add(g, placed(JERSEY, f"Barrier {k + 1}", (x0 + 12 + k * 40, 0.5, z0 + 4), (0, 90, 0)))
        for k in range(9):
            x = x0 + 20 + k * 42
            for side, z in (("a", a + 8.5), ("b", b - 8.5)):
                self.add(g, placed(CONE, f"Cone {k + 1}{side}", (x, 0.04, z)))
        for k, (x, z, flag) in enumerate([(147, a - 7, "FlagRed"), (147, a + 7, "FlagBlue"),
                                          (326, a - 7, "FlagRed"), (326, a + 7, "FlagBlue")]):
            self.add(g, placed(FLAGS[flag], f"Flag {k + 1}", (x, 0, z)))
        self.billboard(g, "Poster west", x0 - 6, (a + b) / 2, 90, 1)
        self.billboard(g, "Poster east", x1 + 6, (a + b) / 2, 270, 2)

    # --- street furniture --------------------------------------------------------------------------
    def furniture(self):
        """Lamp posts on the city's pavements, clear of the crossings, on alternate sides, and
        posters facing the ring road from outside it. The avenue through the spawn is left
        clear where the car jumps and drifts, and the spawn street where the gameplay scene's
        showroom stands."""
        lines = [-RING] + ROADS + [RING]
        k = 0
        for avenue in (True, False):
            for line in ROADS:
                for a, b in zip(lines, lines[1:]):
                    n = int((b - a - 40) // 55)
                    for m in range(n):
                        along = a + 20 + ROAD_W / 2 + (b - a - 40 - ROAD_W) * (m + 0.5) / n
                        side = 1 if m % 2 else -1
                        if avenue and line == SPAWN[0] and -420 < along < -60:
                            continue
                        if not avenue and line == SPAWN[2] and SPAWN[0] < along < SPAWN[0] + 90:
                            continue  # the garage's showroom stands on this verge
                        across = line + side * (ROAD_W / 2 + 3.4)
                        x, z = (across, along) if avenue else (along, across)
                        yaw = (0 if avenue else 90) + (90 if side < 0 else -90)
                        if not self.clear_of_ways(x, x, z, z, 4.0):
                            continue
                        k += 1
                        self.add("Street lights", placed(LAMP, f"Lamp {k}", (x, 0.08, z), (0, yaw, 0)))
        posters = [(-300, RING + 24, 180), (260, RING + 24, 180), (RING + 24, -200, 270),
                   (RING + 24, 330, 270), (-RING - 24, -330, 90), (-RING - 24, -120, 90),
                   (150, -RING - 24, 0), (-120, RING + 24, 180)]
        for n, (x, z, yaw) in enumerate(posters):
            self.billboard("Posters", f"Poster {n + 1}", x, z, yaw, n)

    def billboard(self, group, name, x, z, yaw, style):
        self.add(group, placed(BILLBOARDS[style % len(BILLBOARDS)], name, (x, 0, z), (0, yaw, 0)))

    # --- pickups, zones, props -----------------------------------------------------------------
    def coin(self, name, pos):
        return instance(COIN, name, pos)

    def coins(self, lips):
        k = 0
        lines = []
        for x in ROADS:
            for z in [-470, -300, -60, 30, 200, 280, 460]:
                lines.append(((x, z), (0, 1)))
        for z in ROADS:
            for x in [-470, -300, -60, 30, 200, 280, 460]:
                lines.append(((x, z), (1, 0)))
        per_line = 5 * self.scale
        for (x, z), (ux, uz) in lines:
            for n in range(per_line):
                off = (n - (per_line - 1) / 2) * (6 if self.scale == 1 else 60.0 / per_line)
                px, pz = x + ux * off, z + uz * off
                if any(math.hypot(px - mx, pz - mz) < 16 for mx, mz in MISSION_SPOTS):
                    continue  # the mission markers' rings stay clear
                if any(math.hypot(px - rx, pz - rz) < 8
                       for rx, rz in map(mission_return, range(len(MISSION_SPOTS)))):
                    continue  # and so do the places a car is put back after a level
                k += 1
                self.add("Coins", self.coin(f"Coin {k}", (px, 1.2, pz)))
        # Arcs over the ramps' landing zones reward a clean jump.
        for name, (lx, ly, lz, ux, uz) in lips:
            for n in range(5):
                k += 1
                d = 4 + n * 4.5
                y = ly + 1.5 + 2.0 * math.sin(math.pi * (n + 0.5) / 5)
                self.add("Coins", self.coin(f"Coin {k}", (lx + ux * d, y, lz + uz * d)))
        # A ring around the drift pad.
        for n in range(12 * self.scale):
            k += 1
            a = 2 * math.pi * n / (12 * self.scale)
            self.add("Coins", self.coin(f"Coin {k}", (-275 + 40 * math.cos(a), 1.2, -470 + 32 * math.sin(a))))

    def speed_zones(self):
        spots = [(ROADS[0], -250, 0), (ROADS[1], 240, 0), (ROADS[2], 420, 0),
                 (-200, ROADS[2], 90), (180, ROADS[0], 90), (0, -RING, 90)]
        for rep in range(self.scale):
            for k, (x, z, yaw) in enumerate(spots):
                shift = rep * 11.0
                ux, uz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
                n = k + 1 + rep * len(spots)
                self.add("Speed zones", instance(
                    SPEED_ZONE, f"Speed zone {n}", (x + ux * shift, 2, z + uz * shift), (0, yaw, 0)))

    def props(self):
        kinds = list(PROPS)
        spots = []
        for z in [-200, 60, 300]:
            spots += [(ROADS[1] + 4, z), (ROADS[1] - 4, z + 4)]
        for x in [-350, 20, 300]:
            spots += [(x, ROADS[2] + 4), (x + 4, ROADS[2] - 4)]
        spots += [(-270, -440), (-250, -500), (-300, -480), (-290, -455), (ROADS[3] + 5, -20),
                  (ROADS[3] - 5, -10), (SPAWN[0] - 9.5, SPAWN[2] + 30), (SPAWN[0] + 9.5, SPAWN[2] - 30)]
        k = 0
        for rep in range(self.scale):
            for (x, z) in spots:
                name = kinds[k % len(kinds)]
                size = PROPS[name][2]
                k += 1
                jitter = rep * 2.5
                self.add("Props", instance(prop_prefab(name), f"{name} {k}",
                                           (x + jitter, size[1] / 2, z),
                                           (0, self.rng.uniform(0, 90), 0)))

    # --- path guides ----------------------------------------------------------------------------
    def missions(self):
        """Path guides lead from the spawn to each mission spot, where the gameplay scene's
        marker stands."""
        for n in range(len(MISSION_SPOTS)):
            self.path(n)

    @staticmethod
    def chevrons():
        """A guide's look: two glowing chevrons standing over the road, pointing up the way."""
        arms = []
        for k, dy in enumerate((0.0, 1.6)):
            for side, sign in (("L", -1), ("R", 1)):
                # An arm leans in toward the middle at its top: the pair reads as "^".
                arms.append(obj(f"Chevron {k + 1}{side}", (sign * 0.75, 1.2 + dy, 0),
                                (0, 0, sign * 50), (0.45, 2.2, 0.25),
                                components=[mesh("Box", "materials/GuideGlow.json")]))
        return arms

    def path(self, n):
        points = guide_points(n)
        names = [f"Guide {k + 1}" for k in range(len(points))]
        chain = []
        base = f"Path guides/Path {n + 1}"
        for k, (px, pz, yaw) in enumerate(points[:-1]):
            nxt = f"{base}/{names[k + 1]}" if k + 1 < len(points) - 1 else ""
            fields = {"interactableNext": nxt} if nxt else {}
            chain.append(instance(PATH_GUIDE, names[k], (px, 1.5, pz), (0, yaw, 0),
                                  active=(k == 0), fields={"PathGuider": fields} if fields else None))
        self.group("Path guides")["children"].append(obj(f"Path {n + 1}", children=chain))

    # --- the rest ------------------------------------------------------------------------------
    def lighting(self):
        self.roots.append(obj("Sun", (0, 200, 0), (50, -30, 0), components=[
            comp("Light", type="Directional", color=[1.0, 0.96, 0.88, 1.0], intensity=1.1, shadows=True)]))

    def build(self):
        self.lighting()
        self.ground()
        self.water()
        self.roads()
        self.hills()
        lips = self.ramps()
        self.drift_pad()
        self.buildings()
        self.trees()
        self.stunt_park()
        stuntareas.add(self, FLAGS, CONE)
        self.furniture()
        self.garage()
        self.coins(lips)
        self.speed_zones()
        self.props()
        self.missions()
        return {"objects": self.roots}


# Every material the world names: a colour each (linear 0..1), and how glossy it is; then
# optionally its shader (None: the standard lit one), its texture and the metres of surface one
# repeat of the texture covers (laid over the object as scaled; none: the mesh's own layout).
MATERIALS = {
    "Grass": ([0.95, 1.0, 0.95, 1], 0.05, None, "Grass", 25),
    "GrassLush": ([0.82, 1.0, 0.8, 1], 0.05, None, "Grass", 25),
    "GrassDry": ([1.0, 0.98, 0.72, 1], 0.05, None, "Grass", 25),
    "Sand": ([1, 1, 1, 1], 0.05, None, "Sand", 12),
    "Water": ([0.9, 0.95, 1.0, 0.82], 0.9, None, "Water", 40),
    "Asphalt": ([1, 1, 1, 1], 0.2, None, "Asphalt", 14),
    "Street": ([1, 1, 1, 1], 0.2, None, "Road", 14), "RingRoad": ([1, 1, 1, 1], 0.2, None, "Motorway", 14),
    "Zebra": ([1, 1, 1, 1], 0.2, None, "Crossing", 14), "Pavement": ([1, 1, 1, 1], 0.1, None, "Pavement", 4),
    "RacingKerb": ([1, 1, 1, 1], 0.2, None, "RacingKerb", 4),
    "BrickRed": ([0.86, 0.45, 0.36, 1], 0.1, None, "FacadeBrick", 12),
    "BrickBrown": ([0.66, 0.46, 0.36, 1], 0.1, None, "FacadeBrick", 12),
    "BrickCream": ([0.98, 0.88, 0.70, 1], 0.1, None, "FacadeBrick", 12),
    "GlassBlue": ([0.82, 0.92, 1.0, 1], 0.8, None, "FacadeGlass", 12),
    "GlassTeal": ([0.75, 1.0, 0.95, 1], 0.8, None, "FacadeGlass", 12),
    "GlassSilver": ([0.95, 0.95, 0.97, 1], 0.8, None, "FacadeGlass", 12),
    "ConcreteWhite": ([0.96, 0.95, 0.93, 1], 0.1, None, "FacadeConcrete", 12),
    "ConcreteSand": ([0.95, 0.84, 0.66, 1], 0.1, None, "FacadeConcrete", 12),
    "ShopRed": ([0.95, 0.45, 0.42, 1], 0.3, None, "Shopfront", 12),
    "ShopGreen": ([0.5, 0.85, 0.55, 1], 0.3, None, "Shopfront", 12),
    "ShopBlue": ([0.55, 0.7, 1.0, 1], 0.3, None, "Shopfront", 12),
    "ShopYellow": ([1.0, 0.86, 0.45, 1], 0.3, None, "Shopfront", 12),
    "DeckPark": ([0.55, 0.57, 0.62, 1], 0.2, None, "Concrete", 8),
    "MountainBlue": ([0.36, 0.42, 0.52, 1], 0.0), "MountainGreen": ([0.30, 0.42, 0.34, 1], 0.0),
    "MountainGrey": ([0.46, 0.46, 0.50, 1], 0.0), "Snow": ([0.96, 0.97, 1.0, 1], 0.2),
    "LampGlow": ([1.0, 0.93, 0.72, 1], 0.0, "Unlit"), "Poster1": ([1, 1, 1, 1], 0.3, None, "Billboard1"),
    "Poster2": ([1, 1, 1, 1], 0.3, None, "Billboard2"), "Poster3": ([1, 1, 1, 1], 0.3, None, "Billboard3"),
    "LeavesLight": ([0.36, 0.62, 0.22, 1], 0.05), "Pine": ([0.22, 0.48, 0.28, 1], 0.05),
    "BoatWhite": ([0.94, 0.94, 0.96, 1], 0.5), "BoatRed": ([0.80, 0.16, 0.14, 1], 0.5),
    "BoatBlue": ([0.16, 0.32, 0.70, 1], 0.5),
    "RoadLine": ([0.95, 0.95, 0.90, 1], 0.3), "RampStripes": ([1.0, 0.62, 0.16, 1], 0.4, None, "Hazard", 4),
    "Concrete": ([0.95, 0.95, 0.93, 1], 0.1, None, "Concrete", 8), "Cone": ([1.0, 0.40, 0.05, 1], 0.3),
    "BuildingBlue": ([0.35, 0.50, 0.70, 1], 0.3), "BuildingSand": ([0.80, 0.72, 0.55, 1], 0.1),
    "BuildingGrey": ([0.55, 0.56, 0.58, 1], 0.2), "BuildingRed": ([0.66, 0.30, 0.25, 1], 0.1),
    "Door": ([0.30, 0.32, 0.36, 1], 0.5), "Gold": ([1.0, 0.78, 0.12, 1], 1.0),
    "SpeedGate": ([0.20, 0.85, 1.0, 1], 0.6), "SpeedGlow": ([0.25, 0.9, 1.0, 1], 0.0, "Unlit"),
    "SpeedVeil": ([0.3, 0.85, 1.0, 0.22], 0.0, "Unlit"), "Crate": ([0.62, 0.45, 0.25, 1], 0.1),
    "Barrel": ([0.75, 0.15, 0.12, 1], 0.4), "Barrier": ([0.95, 0.95, 0.95, 1], 0.3),
    "MarkerRing": ([1.0, 0.85, 0.10, 0.9], 0.5), "MarkerGlow": ([1.0, 0.95, 0.40, 1], 0.8),
    "Guide": ([0.20, 1.0, 0.45, 1], 0.6),
    "EdgeBand": ([0.86, 0.14, 0.10, 1], 0.3), "FenceSteel": ([0.50, 0.52, 0.56, 1], 0.6),
    # The mission markers and the level courses of the gameplay scene (tools/scenegen/levels.py).
    "MarkerBeam": ([1.0, 0.85, 0.25, 0.35], 0.0, "Unlit"),
    "MarkerCore": ([1.0, 0.92, 0.45, 1], 0.0, "Unlit"),
    "Deck": ([0.30, 0.32, 0.37, 1], 0.25), "DeckEdge": ([0.98, 0.98, 0.98, 1], 0.2, None, "Hazard"),
    "Pillar": ([0.58, 0.57, 0.55, 1], 0.1), "Wood": ([0.58, 0.40, 0.22, 1], 0.15),
    "Float": ([0.92, 0.92, 0.94, 1], 0.5), "Kicker": ([1.0, 0.62, 0.12, 1], 0.35),
    "Checker": ([1, 1, 1, 1], 0.3, None, "Checker"), "FinishPost": ([0.85, 0.10, 0.12, 1], 0.5),
    "Glass": ([0.55, 0.85, 1.0, 0.55], 0.9),
    "TrafficCone": ([1.0, 0.42, 0.02, 1], 0.4), "FlagBlue": ([0.10, 0.35, 0.95, 1], 0.2),
    "FlagRed": ([0.92, 0.12, 0.12, 1], 0.2),
    "GuideGlow": ([0.25, 1.0, 0.45, 1], 0.0, "Unlit"),
    "Windows": ([0.16, 0.24, 0.34, 1], 0.9), "Roof": ([1, 1, 1, 1], 0.1, None, "Roof", 10),
    "Bark": ([0.40, 0.27, 0.16, 1], 0.05), "Leaves": ([0.20, 0.48, 0.18, 1], 0.05),
}


# Materials that shine by themselves (the renderer's "_Emission", 0..1): coins glint even in
# shadow, a speed zone's arch glows through the haze.
EMISSION = {"Gold": 0.3, "SpeedGlow": 1.0, "SpeedVeil": 1.0}

# Water (the renderer's "_Waves"): small drifting waves break the sun's highlight into glints.
WAVES = {"Water"}

# Ground (the renderer's "_Ground"): lies under what stands on it, so it is drawn after it.
GROUND = {"Grass", "GrassLush", "GrassDry", "Sand"}


def write_materials(folder, materials=None):
    """Writes a material file per entry of `materials` (the world's MATERIALS by default)."""
    os.makedirs(folder, exist_ok=True)
    for name, entry in (MATERIALS if materials is None else materials).items():
        # (colour, gloss[, shader[, texture]]): a shader of None is the standard lit one.
        color, gloss = entry[0], entry[1]
        shader = entry[2] if len(entry) > 2 and entry[2] else "Standard"
        m = {"shader": shader, "colors": {"_Color": color}, "floats": {"_Glossiness": gloss}}
        if name in EMISSION:
            m["floats"]["_Emission"] = EMISSION[name]
        if name in WAVES:
            m["floats"]["_Waves"] = 1
        if name in GROUND:
            m["floats"]["_Ground"] = 1
        if len(entry) > 3:
            m["textures"] = {"_MainTex": f"textures/{entry[3]}.png"}
        if len(entry) > 4:
            m["floats"]["_TileMetres"] = entry[4]
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump(m, f)
            f.write("\n")


# --- prefabs: one file each for what the world places many times --------------------------------
COIN = "prefabs/World/Coin.json"
SPEED_ZONE = "prefabs/World/Speed zone.json"
PATH_GUIDE = "prefabs/World/Path guide.json"
# name: (mesh, material, size, mass)
PROPS = {"Crate": ("Box", "materials/Crate.json", (1.2, 1.2, 1.2), 40),
         "Barrel": ("Cylinder", "materials/Barrel.json", (0.9, 1.2, 0.9), 30),
         "Barrier": ("Box", "materials/Barrier.json", (2.5, 1.0, 0.5), 60)}


# The world's static furniture, placed many times.
TREE = "prefabs/World/Tree.json"
PINE = "prefabs/World/Pine.json"
LAMP = "prefabs/World/Lamp post.json"
CONE = "prefabs/World/Traffic cone.json"
JERSEY = "prefabs/World/Jersey barrier.json"
BOAT = "prefabs/World/Boat.json"
FLAGS = {"FlagRed": "prefabs/World/Flag red.json", "FlagBlue": "prefabs/World/Flag blue.json"}
BILLBOARDS = [f"prefabs/World/Poster {n}.json" for n in (1, 2, 3)]


def furniture_prefabs():
    """{content path: root object} of the static furniture. Roots stand on the ground at their
    origin; instances scale them whole."""
    out = {
        TREE: obj("Tree", children=[
            obj("Trunk", (0, 1.6, 0), scale=(0.6, 3.2, 0.6),
                components=[mesh("Cylinder", "materials/Bark.json"), box_collider()]),
            obj("Crown", (0, 4.6, 0), scale=(4.4, 4.0, 4.4), components=[mesh("Sphere", "materials/Leaves.json")]),
            obj("Crown top", (0.5, 6.2, 0.3), scale=(2.8, 2.6, 2.8),
                components=[mesh("Sphere", "materials/LeavesLight.json")])]),
        PINE: obj("Pine", children=[
            obj("Trunk", (0, 1.0, 0), scale=(0.5, 2.0, 0.5),
                components=[mesh("Cylinder", "materials/Bark.json"), box_collider()]),
            obj("Needles", (0, 4.2, 0), scale=(4.0, 6.5, 4.0), children=[
                obj("Cone", rot=CORNER_UP, components=[mesh("Box", "materials/Pine.json")])]),
            obj("Needles top", (0, 7.4, 0), scale=(2.6, 4.2, 2.6), children=[
                obj("Cone", rot=CORNER_UP, components=[mesh("Box", "materials/Pine.json")])])]),
        LAMP: obj("Lamp post", children=[
            obj("Pole", (0, 4.0, 0), scale=(0.22, 8.0, 0.22),
                components=[mesh("Cylinder", "materials/FenceSteel.json"), box_collider()]),
            obj("Arm", (0, 7.9, 1.1), scale=(0.14, 0.14, 2.2), components=[mesh("Box", "materials/FenceSteel.json")]),
            obj("Lamp", (0, 7.75, 2.0), scale=(0.5, 0.16, 0.9), components=[mesh("Box", "materials/LampGlow.json")])]),
        CONE: obj("Traffic cone", children=[
            obj("Base", (0, 0.03, 0), scale=(0.55, 0.06, 0.55), components=[mesh("Box", "materials/TrafficCone.json")]),
            obj("Body", (0, 0.4, 0), scale=(0.32, 0.7, 0.32), components=[mesh("Cylinder", "materials/TrafficCone.json")]),
            obj("Band", (0, 0.45, 0), scale=(0.34, 0.12, 0.34), components=[mesh("Cylinder", "materials/Barrier.json")])]),
        JERSEY: obj("Jersey barrier", scale=(0.8, 1.0, 3.8),
                    components=[mesh("Box", "materials/Concrete.json"), box_collider()],
                    children=[obj("Stripe", (0, 0.3, 0), scale=(1.02, 0.18, 1.0),
                                  components=[mesh("Box", "materials/EdgeBand.json")])]),
        BOAT: obj("Boat", scale=(3.2, 1.4, 9.0), components=[mesh("Box", "materials/BoatWhite.json")], children=[
            obj("Bow", (0, 0, 0.62), (0, 0, 0), (1.0, 1.0, 0.25), components=[mesh("Ramp", "materials/BoatWhite.json")]),
            obj("Deck", (0, 0.52, -0.05), scale=(0.92, 0.05, 0.9), components=[mesh("Box", "materials/Wood.json")]),
            obj("Cabin", (0, 1.0, -0.15), scale=(0.7, 0.9, 0.35), components=[mesh("Box", "materials/Float.json")]),
            obj("Windscreen", (0, 1.2, 0.035), scale=(0.72, 0.4, 0.02), components=[mesh("Box", "materials/Glass.json")])]),
    }
    for name, path in FLAGS.items():
        out[path] = obj("Flag", children=[
            obj("Pole", (0, 3.0, 0), scale=(0.12, 6.0, 0.12), components=[mesh("Cylinder", "materials/FenceSteel.json")]),
            obj("Cloth", (0, 5.2, 0.9), scale=(0.05, 1.2, 1.8), components=[mesh("Box", f"materials/{name}.json")])])
    for n, path in enumerate(BILLBOARDS):
        # The poster's printed face is its box's -z side, which faces the way the instance looks.
        out[path] = obj("Poster", children=[
            obj("Post L", (-4.5, 3.0, 0.3), scale=(0.35, 6.0, 0.35),
                components=[mesh("Box", "materials/FenceSteel.json"), box_collider()]),
            obj("Post R", (4.5, 3.0, 0.3), scale=(0.35, 6.0, 0.35),
                components=[mesh("Box", "materials/FenceSteel.json"), box_collider()]),
            obj("Board", (0, 7.5, 0), (0, 180, 0), (12.0, 6.0, 0.3),
                components=[mesh("Box", f"materials/Poster{n + 1}.json")]),
            obj("Back", (0, 7.5, 0.2), scale=(12.2, 6.2, 0.1), components=[mesh("Box", "materials/FenceSteel.json")])])
    return out


def prop_prefab(name):
    return f"prefabs/World/{name}.json"


def prefabs():
    """Every prefab the world places: {content path: root object}."""
    out = {
        COIN: obj("Coin", components=[
            mesh("CoinDisc", "materials/Gold.json"),
            sphere_collider(1.6, trigger=True),
            comp("Coins", _clip="audio/Coin.wav"),
            comp("Spinner")]),
        SPEED_ZONE: obj("Speed zone", components=[
            box_collider((ROAD_W, 4, 3), trigger=True), comp("SpeedCapture")],
            children=speed_arch()),
        PATH_GUIDE: obj("Guide", components=[
            box_collider((ROAD_W, 3, 2), trigger=True), comp("PathGuider")],
            children=World.chevrons()),
    }
    out.update(furniture_prefabs())
    out.update(stuntareas.prefabs())
    for name, (m, mat, size, mass) in PROPS.items():
        out[prop_prefab(name)] = obj(name, scale=size, components=[
            mesh(m, mat), box_collider(), comp("RigidBody", mass=mass, isKinematic=True),
            comp("DynamicalObjects")])
    return out


def speed_arch():
    """A speed zone's look: a glowing half ring over the road, standing on the ground (the zone's
    root is 2 m up), with a faint veil across it and glowing bars on the road at both faces."""
    radius, segments, ground = ROAD_W / 2 + 1, 12, -2.0

    def glow(name, pos, rot, scale, material="materials/SpeedGlow.json"):
        return obj(name, pos, rot, scale, components=[
            comp("MeshRenderer", mesh="Box" if "Veil" not in name else "Cylinder",
                 material=material, castShadows=False)])

    parts = []
    seg = 2 * radius * math.sin(math.pi / (2 * segments)) * 1.1
    for k in range(segments):
        a = (k + 0.5) * 180.0 / segments
        x, y = radius * math.cos(math.radians(a)), radius * math.sin(math.radians(a))
        parts.append(glow(f"Arch {k + 1}", (x, ground + y, 0), (0, 0, a), (0.5, seg, 0.5)))
    # Upright disc whose lower half is under the road: a half-disc veil inside the arch.
    parts.append(glow("Veil", (0, ground, 0), (90, 0, 0), (2 * radius - 0.4, 0.05, 2 * radius - 0.4),
                      "materials/SpeedVeil.json"))
    for name, z in (("Bar in", -1.5), ("Bar out", 1.5)):
        parts.append(glow(name, (0, ground + 0.04, z), (0, 0, 0), (ROAD_W, 0.05, 0.5)))
    return parts


def write_prefabs(folder):
    for path, root in prefabs().items():
        write_prefab(folder, path, root)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    content = CONTENT
    p.add_argument("out", nargs="?", default=os.path.join(content, "scenes", "DayScene.json"))
    p.add_argument("--scale", type=int, default=1)
    p.add_argument("--materials", default=os.path.join(content, "materials"),
                   help="where the world's material files go")
    p.add_argument("--prefabs", default=os.path.join(content, "prefabs"),
                   help="where the world's prefab files go")
    a = p.parse_args()
    write_materials(a.materials)
    write_prefabs(a.prefabs)
    w = World(a.scale)
    scene = w.build()
    with open(a.out, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print(f"{a.out}: " + ", ".join(f"{k} {v}" for k, v in sorted(w.counts.items())))


if __name__ == "__main__":
    main()
