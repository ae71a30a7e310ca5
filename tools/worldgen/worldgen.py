#!/usr/bin/env python3
"""Writes the open world, content/scenes/DayScene.json, from a fixed seed.

The world is 1.4 km square, fenced all round, with fields beyond it to the horizon: a grid of roads with a ring
road, city blocks with windowed buildings, trees, hills, ramps of three sizes, a drift pad, a lake,
coins along the roads and over the ramps, speed zones on the long straights, loose props, a garage
with two doors and a driveway, and five chains of path guides that lead from the spawn crossing
to the five mission spots (a ramp on a guided way faces the way the guides go). The mission markers themselves live in the
gameplay scene (tools/scenegen/levels.py), which reads MISSION_SPOTS from here.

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


class World:
    def __init__(self, scale):
        self.rng = random.Random(2026)
        self.scale = scale
        self.roots = []
        self.counts = {}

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
    def ground(self):
        lake = self.lake_rect()
        n = int(2 * HALF / TILE)
        for i in range(n):
            for j in range(n):
                cx = -HALF + TILE * (i + 0.5)
                cz = -HALF + TILE * (j + 0.5)
                if lake[0] <= cx <= lake[1] and lake[2] <= cz <= lake[3]:
                    continue  # the lake basin has no ground: cars that drive in sink to its bed
                self.add("Ground", obj(f"Tile {i}-{j}", (cx, -0.5, cz), scale=(TILE, 1, TILE),
                                       components=[mesh("Box", "materials/Grass.json"),
                                                   box_collider()]))
        # Fields beyond the edge, to the horizon: only drawn, never driven on.
        far = 1800.0
        for k, (px, pz, sx, sz) in enumerate([(0, HALF + far / 2, 2 * (HALF + far), far),
                                             (0, -HALF - far / 2, 2 * (HALF + far), far),
                                             (HALF + far / 2, 0, far, 2 * HALF),
                                             (-HALF - far / 2, 0, far, 2 * HALF)]):
            self.add("Ground", obj(f"Far field {k + 1}", (px, -0.52, pz), scale=(sx, 1, sz),
                                   components=[mesh("Box", "materials/Grass.json")]))

    # --- the world's edge -----------------------------------------------------------------------
    EDGE_IN = HALF - 1.0   # the barrier's inner face, a metre inside the last ground tiles
    EDGE_TOP = 4.2         # the fence's top rail: as high as the edge stops a car
    EDGE_BED = -7.0        # down past the lake bed, so nothing slips under it at the lake

    def boundary(self):
        """A fence all round the world where the ground ends: a concrete crash barrier with a red
        band on top, steel posts every 20 m and three rails. The car meets what it sees: the
        barrier's own box stops it low down, and the fence's solid collider (the posts and rails
        drawn over it) stops whatever gets higher; both reach down past the lake bed, where the
        west and north edges run through the water."""
        length = 2 * HALF
        for name, axis, sign in [("North", "x", 1), ("South", "x", -1), ("East", "z", 1),
                                 ("West", "z", -1)]:
            def place(across, y, along=0.0):
                # A point `across` metres outward from the inner face, `along` the edge.
                a = sign * (self.EDGE_IN + across)
                return (along, y, a) if axis == "x" else (a, y, along)

            def size(across, height, along=length):
                return (along, height, across) if axis == "x" else (across, height, along)

            parts = []
            base_h = 1.2 - self.EDGE_BED
            parts.append(obj("Barrier", place(0.5, self.EDGE_BED + base_h / 2), scale=size(1.0, base_h),
                             components=[mesh("Box", "materials/Concrete.json"), box_collider()]))
            parts.append(obj("Band", place(0.5, 1.05), scale=size(1.04, 0.3),
                             components=[mesh("Box", "materials/EdgeBand.json")]))
            for k, y in enumerate((2.2, 3.2, self.EDGE_TOP)):
                parts.append(obj(f"Rail {k + 1}", place(0.4, y - 0.06), scale=size(0.12, 0.12),
                                 components=[mesh("Box", "materials/FenceSteel.json")]))
            posts = int(length // 20)
            for k in range(posts + 1):
                along = -HALF + length * k / posts
                parts.append(obj(f"Post {k + 1}", place(0.4, 1.2 + (self.EDGE_TOP - 1.2) / 2, along),
                                 scale=size(0.2, self.EDGE_TOP - 1.2, 0.2),
                                 components=[mesh("Box", "materials/FenceSteel.json")]))
            # The fence's collider, from the posts' inner face outward and 3 m deep, so that a
            # fast car cannot pass through it in one physics step.
            fence_h = self.EDGE_TOP - self.EDGE_BED
            parts.append(obj("Fence", place(0.3 + 1.5, self.EDGE_BED + fence_h / 2),
                             components=[box_collider(size(3.0, fence_h))]))
            self.add("Boundary", obj(f"{name} edge", children=parts))

    def lake_rect(self):
        return (-700.0, -600.0, 200.0, 700.0)  # x0, x1, z0, z1: beyond the ring, north-west

    def water(self):
        x0, x1, z0, z1 = self.lake_rect()
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        self.add("Water", obj("Lake bed", (cx, -6.5, cz), scale=(x1 - x0, 1, z1 - z0),
                              components=[mesh("Box", "materials/Sand.json"), box_collider()]))
        self.add("Water", obj("Lake surface", (cx, -0.6, cz), scale=((x1 - x0) / 10, 1, (z1 - z0) / 10),
                              components=[mesh("Plane", "materials/Water.json")]))

    def road(self, name, x0, z0, x1, z1):
        length = math.hypot(x1 - x0, z1 - z0)
        yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        dashes = []
        self.add("Roads", obj(name, (cx, 0.02, cz), (0, yaw, 0), (ROAD_W, 0.04, length),
                              components=[mesh("Box", "materials/Asphalt.json")]))
        # Centre line dashes every 12 m.
        steps = int(length // 12)
        crossings = ROADS + [-RING, RING]
        for k in range(steps):
            t = (k + 0.5) / steps
            dx, dz = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
            along = dz if x0 == x1 else dx  # crossings lie across the road's own direction
            if any(abs(along - c) < ROAD_W / 2 + 1.5 for c in crossings):
                continue  # no centre line across a junction
            dashes.append(obj(f"Dash {k}", (dx, 0.05, dz), (0, yaw, 0), (0.3, 0.02, 3),
                              components=[mesh("Box", "materials/RoadLine.json")]))
        self.group("Road markings")["children"].append(obj(name, children=dashes))

    def roads(self):
        for i, x in enumerate(ROADS):
            self.road(f"Avenue {i + 1}", x, -RING, x, RING)
        for i, z in enumerate(ROADS):
            self.road(f"Street {i + 1}", -RING, z, RING, z)
        self.road("Ring north", -RING, RING, RING, RING)
        self.road("Ring south", -RING, -RING, RING, -RING)
        self.road("Ring east", RING, -RING, RING, RING)
        self.road("Ring west", -RING, -RING, -RING, RING)

    # --- terrain features ------------------------------------------------------------------------
    def hills(self):
        for k, (x, z, r, h) in enumerate(self.HILLS):
            # A big sphere sunk into the ground: a smooth dome of height h.
            self.add("Hills", obj(f"Hill {k + 1}", (x, h - r, z), scale=(2 * r, 2 * r, 2 * r),
                                  components=[mesh("Sphere", "materials/Grass.json"),
                                              sphere_collider(0.5)]))

    def ramp(self, name, x, z, yaw, length, height, width=10.0):
        """A wedge whose slope rises along +Z (before the yaw): the front lip at (x, z)."""
        slope = math.hypot(length, height)
        angle = math.degrees(math.atan2(height, length))
        thickness = 1.0
        # The collider is a tilted slab whose top face is the slope; the wedge mesh is drawn.
        ux, uz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        mid = length / 2
        # Slab centre: halfway up the slope, pushed half a thickness below the surface.
        ny = math.cos(math.radians(angle))
        nf = -math.sin(math.radians(angle))
        cy = height / 2 - ny * thickness / 2
        cf = mid - nf * thickness / 2
        slab = obj("Slope", (x + ux * cf, cy, z + uz * cf), (-angle, yaw, 0),
                   components=[box_collider((width, thickness, slope))])
        look = obj("Wedge", (x + ux * mid, height / 2, z + uz * mid), (0, yaw, 0),
                   (width, height, length), components=[mesh("Ramp", "materials/RampStripes.json")])
        self.add("Ramps", obj(name, children=[look, slab]))
        # The landing end: where the car leaves the ramp.
        return (x + ux * length, height, z + uz * length, ux, uz)

    def ramps(self):
        lips = []
        specs = [("Small ramp 1", ROADS[2], -300, 0, 10, 2.5), ("Small ramp 2", -300, ROADS[1], 270, 10, 2.5),
                 ("Medium ramp 1", ROADS[0], 180, 180, 16, 4.5), ("Medium ramp 2", 250, ROADS[3], 270, 16, 4.5),
                 ("Big ramp", ROADS[3], -60, 0, 28, 8.0), ("Kicker", -RING, 0, 0, 6, 1.5)]
        for name, x, z, yaw, length, height in specs:
            lips.append((name, self.ramp(name, x, z, yaw, length, height)))
        return lips

    def drift_pad(self):
        cx, cz = -275.0, -470.0
        self.add("Drift pad", obj("Pad", (cx, 0.03, cz), scale=(110, 0.04, 90),
                                  components=[mesh("Box", "materials/Concrete.json")]))
        for k in range(16):
            a = 2 * math.pi * k / 16
            self.add("Drift pad", obj(f"Cone {k + 1}", (cx + 28 * math.cos(a), 0.4, cz + 22 * math.sin(a)),
                                      scale=(0.5, 0.8, 0.5),
                                      components=[mesh("Cylinder", "materials/Cone.json")]))

    # --- city --------------------------------------------------------------------------------------
    def buildings(self):
        edges = [-RING] + ROADS + [RING]
        k = 0
        x0, x1, z0, z1 = self.lake_rect()
        for i in range(len(edges) - 1):
            for j in range(len(edges) - 1):
                bx0, bx1 = edges[i] + ROAD_W, edges[i + 1] - ROAD_W
                bz0, bz1 = edges[j] + ROAD_W, edges[j + 1] - ROAD_W
                cx, cz = (bx0 + bx1) / 2, (bz0 + bz1) / 2
                if (i, j) in [(0, 0), (1, 0), (1, 1), (1, 3), (3, 3), (4, 0), (3, 0), (0, 2), (4, 3)]:
                    continue  # blocks kept open for hills, the drift pad and the garage
                if x0 <= cx <= x1 and z0 <= cz <= z1:
                    continue
                for n in range(3):
                    w = self.rng.uniform(14, 30)
                    d = self.rng.uniform(14, 30)
                    h = self.rng.choice([8, 12, 18, 26, 40, 55])
                    px = self.rng.uniform(bx0 + w / 2 + 4, bx1 - w / 2 - 4) if bx1 - bx0 > w + 8 else cx
                    pz = self.rng.uniform(bz0 + d / 2 + 4, bz1 - d / 2 - 4) if bz1 - bz0 > d + 8 else cz
                    mat = self.rng.choice(["materials/BuildingBlue.json", "materials/BuildingSand.json",
                                           "materials/BuildingGrey.json", "materials/BuildingRed.json"])
                    k += 1
                    self.add("City", obj(f"Building {k}", (px, h / 2, pz), scale=(w, h, d),
                                         components=[mesh("Box", mat), box_collider()],
                                         children=self.facade(h)))

    @staticmethod
    def facade(h):
        """Bands of windows every 4 m up a building of height h, and a darker roof. Children of
        the scaled building, so their sizes are fractions of it."""
        parts = []
        y = 3.0
        while y < h - 1.5:
            parts.append(obj(f"Windows {len(parts) + 1}", (0, (y - h / 2) / h, 0),
                             scale=(1.02, 1.4 / h, 1.02), components=[mesh("Box", "materials/Windows.json")]))
            y += 4.0
        parts.append(obj("Roof", (0, 0.5 + 0.25 / h, 0), scale=(1.03, 0.5 / h, 1.03),
                         components=[mesh("Box", "materials/Roof.json")]))
        return parts

    def trees(self):
        """Trees in the open blocks and on the hills: solid trunks, leafy crowns."""
        rng = random.Random(77)  # apart from the layout's own sequence
        edges = [-RING] + ROADS + [RING]
        blocks = [(0, 0), (1, 1), (1, 3), (3, 3), (4, 0), (3, 0), (0, 2)]
        k = 0
        for i, j in blocks:
            bx0, bx1 = edges[i] + ROAD_W + 8, edges[i + 1] - ROAD_W - 8
            bz0, bz1 = edges[j] + ROAD_W + 8, edges[j + 1] - ROAD_W - 8
            for n in range(9):
                x, z = rng.uniform(bx0, bx1), rng.uniform(bz0, bz1)
                base = self.ground_height(x, z)
                size = rng.uniform(0.8, 1.3)
                k += 1
                self.add("Trees", obj(f"Tree {k}", (x, base, z), (0, rng.uniform(0, 360), 0), children=[
                    obj("Trunk", (0, 1.6 * size, 0), scale=(0.6 * size, 3.2 * size, 0.6 * size),
                        components=[mesh("Cylinder", "materials/Bark.json"), box_collider()]),
                    obj("Crown", (0, 4.4 * size, 0), scale=(4.2 * size, 4.6 * size, 4.2 * size),
                        components=[mesh("Sphere", "materials/Leaves.json")]),
                ]))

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
        corners = mission_route(n)
        gx, gz = corners[-1]
        points = []
        for (ax, az), (bx, bz) in zip(corners, corners[1:]):
            length = math.hypot(bx - ax, bz - az)
            steps = int(length // 70)
            yaw = math.degrees(math.atan2(bx - ax, bz - az))
            for k in range(1, steps + 1):
                points.append((ax + (bx - ax) * k / (steps + 1), az + (bz - az) * k / (steps + 1),
                               yaw))
        points.append((gx, gz, 0))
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
        self.boundary()
        self.water()
        self.roads()
        self.hills()
        lips = self.ramps()
        self.drift_pad()
        self.buildings()
        self.trees()
        self.garage()
        self.coins(lips)
        self.speed_zones()
        self.props()
        self.missions()
        return {"objects": self.roots}


# Every material the world names: a colour each (linear 0..1), and how glossy it is.
MATERIALS = {
    "Grass": ([0.33, 0.55, 0.22, 1], 0.05), "Sand": ([0.76, 0.70, 0.50, 1], 0.05),
    "Water": ([0.15, 0.40, 0.65, 0.85], 0.9), "Asphalt": ([0.16, 0.16, 0.18, 1], 0.2),
    "RoadLine": ([0.95, 0.95, 0.90, 1], 0.3), "RampStripes": ([0.95, 0.55, 0.10, 1], 0.4),
    "Concrete": ([0.62, 0.62, 0.60, 1], 0.1), "Cone": ([1.0, 0.40, 0.05, 1], 0.3),
    "BuildingBlue": ([0.35, 0.50, 0.70, 1], 0.3), "BuildingSand": ([0.80, 0.72, 0.55, 1], 0.1),
    "BuildingGrey": ([0.55, 0.56, 0.58, 1], 0.2), "BuildingRed": ([0.66, 0.30, 0.25, 1], 0.1),
    "Door": ([0.30, 0.32, 0.36, 1], 0.5), "Gold": ([1.0, 0.80, 0.15, 1], 0.9),
    "SpeedGate": ([0.20, 0.85, 1.0, 1], 0.6), "Crate": ([0.62, 0.45, 0.25, 1], 0.1),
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
    "Windows": ([0.16, 0.24, 0.34, 1], 0.9), "Roof": ([0.28, 0.28, 0.30, 1], 0.1),
    "Bark": ([0.40, 0.27, 0.16, 1], 0.05), "Leaves": ([0.20, 0.48, 0.18, 1], 0.05),
}


def write_materials(folder):
    import os
    os.makedirs(folder, exist_ok=True)
    for name, spec in MATERIALS.items():
        # (colour, gloss[, shader[, texture]]): a shader of None is the standard lit one.
        color, gloss = spec[0], spec[1]
        shader = spec[2] if len(spec) > 2 and spec[2] else "Standard"
        m = {"shader": shader, "colors": {"_Color": color}, "floats": {"_Glossiness": gloss}}
        if len(spec) > 3:
            m["textures"] = {"_MainTex": f"textures/{spec[3]}.png"}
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
            children=[obj("Gate", (0, 2.2, 0), scale=(ROAD_W, 0.4, 0.4),
                          components=[mesh("Box", "materials/SpeedGate.json")])]),
        PATH_GUIDE: obj("Guide", components=[
            box_collider((ROAD_W, 3, 2), trigger=True), comp("PathGuider")],
            children=World.chevrons()),
    }
    for name, (m, mat, size, mass) in PROPS.items():
        out[prop_prefab(name)] = obj(name, scale=size, components=[
            mesh(m, mat), box_collider(), comp("RigidBody", mass=mass, isKinematic=True),
            comp("DynamicalObjects")])
    return out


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
