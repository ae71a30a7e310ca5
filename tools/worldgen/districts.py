#!/usr/bin/env python3
"""Writes the districts round the city, the rest of the open world, from a fixed seed.

The city (worldgen.py, content/scenes/DayScene.json) is the heart of a world about 5.5 km
square; this is everything else, as content/world/Layout.json's "outskirts" lays it out: a
four-lane motorway loop round the city with rounded corners, the city's exit roads carried out
across it, an industrial harbour on the west coast (a quay with gantry cranes and moored
ships, a container yard, warehouses), a canyon stunt park in the south (a sand floor between
rock walls with lines of jumps), and countryside everywhere else: winding roads through grassy
hills, woods, farms and a village. Coins, speed zones and ramps for free ride lie along the
way. The world's edge is here too: a fence with fields beyond it in the north and east, the
quay over the open sea in the west and cliffs in the south, with mountains on the horizon.

The build writes it into the build folder (it is never committed: the game only reads the
cells tools/worldgen/cells.py cuts from it and the city together):

  tools/worldgen/districts.py OUT.json [--materials DIR]
"""
import argparse
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import worldgen  # noqa: E402
from worldgen import (COIN, CORNER_UP, FLAGS, JERSEY, LAMP, PINE, ROAD_W,  # noqa: E402
                      SPEED_ZONE, TREE, World, box_collider, dome, flat, instance, mesh, obj,
                      placed, sphere_collider)

OUT = worldgen.LAYOUT["outskirts"]
CITY = worldgen.HALF                    # the city spans -CITY..CITY on x and z
EDGE = OUT["edge"]
WEST, EAST, SOUTH, NORTH = (float(EDGE[k]) for k in ("west", "east", "south", "north"))
MOTORWAY = float(OUT["motorway"])       # the loop's distance from the centre on x and z
MOTORWAY_W = float(OUT["motorwayWidth"])
HARBOUR = tuple(float(v) for v in OUT["harbour"])
CANYON = tuple(float(v) for v in OUT["canyon"])
TILE = 350.0          # ground tiles, laid out from the city's square
CORNER_RADIUS = 200.0  # the motorway's corners
QUAY_ROAD = -2560.0   # the harbour's road along the quay
HARBOUR_AVENUE = -2250.0
HARBOUR_STREETS = (-800.0, 800.0)
CANYON_RUN = -2250.0  # the canyon's road, east-west along its floor
CANYON_WALLS = (-2140.0, -2360.0)   # the middles of its north and south walls


def in_rect(r, x, z, margin=0.0):
    return r[0] - margin <= x <= r[1] + margin and r[2] - margin <= z <= r[3] + margin


def smooth(points, step=2.0):
    """A Catmull-Rom curve through the control points, sampled about every `step` metres."""
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        n = max(1, int(math.hypot(p2[0] - p1[0], p2[1] - p1[1]) // step))
        for k in range(n):
            t = k / n
            out.append(tuple(0.5 * ((2 * p1[c]) + (-p0[c] + p2[c]) * t +
                                    (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * t * t +
                                    (-p0[c] + 3 * p1[c] - 3 * p2[c] + p3[c]) * t ** 3)
                             for c in range(2)))
    out.append(tuple(points[-1]))
    return out


def chords(curve, length=60.0):
    """The curve as straight chords of about `length` metres: their corner points (at 60 m the
    layout's bends turn a few degrees at each)."""
    corners = [curve[0]]
    run = 0.0
    for a, b in zip(curve, curve[1:]):
        run += math.hypot(b[0] - a[0], b[1] - a[1])
        if run >= length:
            corners.append(b)
            run = 0.0
    if corners[-1] != curve[-1]:
        if run < length / 3 and len(corners) > 1:
            corners[-1] = curve[-1]
        else:
            corners.append(curve[-1])
    return corners


class Outskirts(World):
    """The districts, built on the city's own helpers (buildings, trees, ramps, posters)."""

    def __init__(self):
        super().__init__(1)
        self.rng = random.Random(5150)
        self.HILLS = []
        self.segments = []   # (ax, az, bx, bz, half width) of every road, for keeping clear
        self.buckets = {}

    # --- keeping things off the roads ------------------------------------------------------------
    BUCKET = 100.0

    def note_road(self, a, b, half):
        seg = (a[0], a[1], b[0], b[1], half)
        self.segments.append(seg)
        x0, x1 = sorted((a[0], b[0]))
        z0, z1 = sorted((a[1], b[1]))
        for i in range(int(math.floor(x0 / self.BUCKET)) - 1, int(math.floor(x1 / self.BUCKET)) + 2):
            for j in range(int(math.floor(z0 / self.BUCKET)) - 1, int(math.floor(z1 / self.BUCKET)) + 2):
                self.buckets.setdefault((i, j), []).append(seg)

    def road_distance(self, x, z):
        """Metres from (x, z) to the nearest road's edge (within about 100 m; else 100)."""
        best = 100.0
        for ax, az, bx, bz, half in self.buckets.get((int(math.floor(x / self.BUCKET)),
                                                      int(math.floor(z / self.BUCKET))), ()):
            dx, dz = bx - ax, bz - az
            L2 = dx * dx + dz * dz
            t = 0.0 if L2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / L2))
            best = min(best, math.hypot(x - ax - dx * t, z - az - dz * t) - half)
        return best

    EDGE_CLEAR = 80.0   # nothing stands this close to the edge: the way to it stays open

    def free(self, x, z, margin, reach=0.0):
        """True where nothing of the layout stands: off the roads by `margin`, outside the city,
        and `reach` (how far the thing spreads) further than EDGE_CLEAR inside the edge."""
        if abs(x) < CITY + margin and abs(z) < CITY + margin:
            return False
        inset = self.EDGE_CLEAR + reach
        if not (WEST + inset < x < EAST - inset and SOUTH + inset < z < NORTH - inset):
            return False
        return self.road_distance(x, z) > margin

    def country(self, x, z):
        return not in_rect(HARBOUR, x, z, 30) and not in_rect(CANYON, x, z, 30)

    # --- ground, sea and the world's edge --------------------------------------------------------
    def ground(self):
        """Ground tiles from the city's square out to the edge, TILE metres square (wider than a
        cell: never streamed, so the ground is there as far as the eye reaches): the harbour's
        yards paved, the canyon's floor sand, the country a patchwork of grasses."""
        rng = random.Random(12)

        def lines(lo, hi):
            # From the city's edge outward both ways, the last tile cut to the world's edge.
            out = [-CITY, CITY]
            while out[0] > lo:
                out.insert(0, max(lo, out[0] - TILE))
            while out[-1] < hi:
                out.append(min(hi, out[-1] + TILE))
            inner = [v for v in range(int(-CITY), int(CITY) + 1, int(TILE))]
            return sorted(set(out) | set(float(v) for v in inner))

        xs, zs = lines(WEST, EAST), lines(SOUTH, NORTH)
        for i, (x0, x1) in enumerate(zip(xs, xs[1:])):
            for j, (z0, z1) in enumerate(zip(zs, zs[1:])):
                cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
                if abs(cx) < CITY and abs(cz) < CITY:
                    continue  # the city's own tiles
                if in_rect(HARBOUR, cx, cz):
                    material = "materials/Yard.json"
                elif in_rect(CANYON, cx, cz):
                    material = "materials/CanyonFloor.json"
                else:
                    material = rng.choice(self.GRASSES)
                self.add("Ground", obj(f"Field {i}-{j}", (cx, -0.5, cz), scale=(x1 - x0, 1, z1 - z0),
                                       components=[flat("Box", material), box_collider()]))
        # Fields beyond the fence in the north and east, to the haze: only drawn.
        far = 2600.0
        for k, (px, pz, sx, sz) in enumerate([
                ((WEST + EAST + far) / 2, NORTH + far / 2, EAST - WEST + far, far),
                (EAST + far / 2, (SOUTH + NORTH) / 2, far, NORTH - SOUTH)]):
            self.add("Far fields", obj(f"Far field {k + 1}", (px, -0.52, pz), scale=(sx, 1, sz),
                                       components=[flat("Box", self.GRASSES[1 + k])]))

    EDGE_TOP = 4.2   # the fence's top rail: as high as the edge stops a car
    EDGE_BED = -9.0  # down past the sea bed

    def fence(self, name, axis, edge, start, end):
        """A fence along one edge of the world where the ground ends: a concrete crash barrier
        with a red band on top, steel posts every 20 m and three rails. The car meets what it
        sees: the barrier's own box stops it low down, and the fence's solid collider (the posts
        and rails drawn over it) stops whatever gets higher. `axis` is the way it runs ("x" or
        "z"), `edge` the line the ground ends on, from `start` to `end` along it."""
        sign = 1.0 if edge > 0 else -1.0
        inner = abs(edge) - 1.0   # the barrier's inner face, a metre inside the last tiles
        length, middle = end - start, (start + end) / 2

        def place(across, y, along=middle):
            a = sign * (inner + across)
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
            along = start + length * k / posts
            parts.append(obj(f"Post {k + 1}", place(0.4, 1.2 + (self.EDGE_TOP - 1.2) / 2, along),
                             scale=size(0.2, self.EDGE_TOP - 1.2, 0.2),
                             components=[mesh("Box", "materials/FenceSteel.json")]))
        # From the posts' inner face outward and 3 m deep: a fast car cannot pass it in a step.
        fence_h = self.EDGE_TOP - self.EDGE_BED
        parts.append(obj("Fence", place(0.3 + 1.5, self.EDGE_BED + fence_h / 2),
                         components=[box_collider(size(3.0, fence_h))]))
        self.add("Boundary", obj(name, children=parts))

    def boundary(self):
        """Fences in the north and east and along the quay in the west; the south ends at
        cliffs (canyon())."""
        self.fence("North edge", "x", NORTH, WEST, EAST)
        self.fence("East edge", "z", EAST, SOUTH, NORTH)
        self.fence("West edge", "z", WEST, SOUTH, NORTH)

    def sea(self):
        """The open sea west of the quay, out to the haze: a sandy bed under the water, and the
        quay's wall down to it."""
        far, span = 3000.0, NORTH - SOUTH + 5200.0
        self.add("Sea", obj("Sea bed", (WEST - far / 2, -9.5, 0), scale=(far, 1, span),
                            components=[flat("Box", "materials/Sand.json")]))
        self.add("Sea", obj("Sea surface", (WEST - far / 2, -0.6, 0), scale=(far / 10, 1, span / 10),
                            components=[flat("Plane", "materials/Water.json")]))
        self.add("Sea", obj("Quay wall", (WEST - 1.0, -4.5, 0), scale=(2.0, 9.0, NORTH - SOUTH),
                            components=[flat("Box", "materials/Concrete.json")]))

    # --- roads -------------------------------------------------------------------------------------
    def strip(self, name, a, b, width, material, height=0.04, group="Roads"):
        """A straight road piece from a to b (x, z), `width` across."""
        (ax, az), (bx, bz) = a, b
        yaw = math.degrees(math.atan2(bx - ax, bz - az))
        self.road_piece(name, (ax + bx) / 2, (az + bz) / 2, yaw, width, math.hypot(bx - ax, bz - az),
                        material, height, group)
        if group == "Roads":
            self.note_road(a, b, width / 2)

    def road_line(self, name, a, b, width, material, longest=200.0):
        """A straight road from a to b, in pieces no longer than `longest` (each stays inside a
        cell or two)."""
        n = max(1, int(math.ceil(math.hypot(b[0] - a[0], b[1] - a[1]) / longest)))
        for k in range(n):
            p = (a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n)
            q = (a[0] + (b[0] - a[0]) * (k + 1) / n, a[1] + (b[1] - a[1]) * (k + 1) / n)
            self.strip(f"{name} {k + 1}", p, q, width, material)

    def bends(self, name, corners, width, material):
        """A road along the corners: straight chords, each corner covered by a flat disc so the
        outside of a bend has no gap."""
        for k, (a, b) in enumerate(zip(corners, corners[1:])):
            self.strip(f"{name} {k + 1}", a, b, width, material)
        for k, (x, z) in enumerate(corners[1:-1]):
            self.add("Road joints", obj(f"{name} bend {k + 1}", (x, 0.018, z), scale=(width, 0.036, width),
                                        components=[flat("Cylinder", "materials/Asphalt.json")]))

    def crossing(self, name, x, z, size):
        self.road_piece(name, x, z, 0, size, size, "materials/Asphalt.json", 0.05)

    def motorway_corners(self):
        """The loop's corner points, anticlockwise from the east side's south end: straight
        sides, each corner an arc of CORNER_RADIUS in 15-degree chords."""
        m, r = MOTORWAY, CORNER_RADIUS
        pts = []
        for cx, cz, a0 in [(m - r, m - r, 0), (-m + r, m - r, 90), (-m + r, -m + r, 180), (m - r, -m + r, 270)]:
            for k in range(7):
                a = math.radians(a0 + 15 * k)
                pts.append((cx + r * math.cos(a), cz + r * math.sin(a)))
        return pts

    def motorway(self):
        """The loop: a 20 m carriageway with its lane markings, concrete shoulders, lamp posts
        on the outer verge and posters facing it; the sides in pieces of about 200 m."""
        pts = self.motorway_corners()
        loop = pts + [pts[0]]
        k = 0
        for a, b in zip(loop, loop[1:]):
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            n = max(1, int(math.ceil(length / 200.0)))
            for s in range(n):
                p = (a[0] + (b[0] - a[0]) * s / n, a[1] + (b[1] - a[1]) * s / n)
                q = (a[0] + (b[0] - a[0]) * (s + 1) / n, a[1] + (b[1] - a[1]) * (s + 1) / n)
                k += 1
                self.strip(f"Motorway {k}", p, q, MOTORWAY_W, "materials/Motorway.json")
                ux, uz = (q[0] - p[0]) / (length / n), (q[1] - p[1]) / (length / n)
                for side, sign in (("L", -1), ("R", 1)):
                    off = sign * (MOTORWAY_W / 2 + 0.6)
                    self.strip(f"Motorway {k} shoulder {side}", (p[0] + uz * off, p[1] - ux * off),
                               (q[0] + uz * off, q[1] - ux * off), 1.2, "materials/Concrete.json", 0.06,
                               "Kerbs")
        for k, (x, z) in enumerate(pts):
            self.add("Road joints", obj(f"Motorway bend {k + 1}", (x, 0.018, z),
                                        scale=(MOTORWAY_W + 2.4, 0.036, MOTORWAY_W + 2.4),
                                        components=[flat("Cylinder", "materials/Asphalt.json")]))
        # Lamp posts on the outer verge of the straight sides, posters beyond them.
        m, span = MOTORWAY, MOTORWAY - CORNER_RADIUS
        n = 0
        for along in range(int(-span) + 60, int(span) - 40, 130):
            for (x, z, yaw) in [(m + 16, along, 270), (-m - 16, along, 90), (along, m + 16, 180),
                                (along, -m - 16, 0)]:
                if self.road_distance(x, z) < 4:
                    continue
                n += 1
                self.add("Street lights", placed(LAMP, f"Motorway lamp {n}", (x, 0.0, z), (0, yaw, 0)))
        for p, (x, z, yaw) in enumerate([(m + 40, -900, 270), (-m - 40, 600, 90), (900, m + 40, 180),
                                         (-800, -m - 40, 0), (m + 40, 1100, 270), (-1100, m + 40, 180)]):
            self.billboard("Posters", f"Motorway poster {p + 1}", x, z, yaw, p)

    def exits(self):
        """The city's roads carried out of the ring road to the districts, across the motorway
        (a plain crossing where they meet it)."""
        start = worldgen.RING + ROAD_W / 2
        for e in OUT["exits"]:
            line, to = float(e["line"]), float(e["to"])
            sign = 1.0 if to > 0 else -1.0
            a, b = sign * start, to

            def at(along):
                return (along, line) if e["along"] == "x" else (line, along)

            cross = sign * MOTORWAY
            self.road_line(e["name"], at(a), at(cross - sign * MOTORWAY_W / 2), ROAD_W, "materials/Street.json")
            self.road_line(e["name"] + " out", at(cross + sign * MOTORWAY_W / 2), at(b), ROAD_W,
                           "materials/Street.json")
            x, z = at(cross)
            self.crossing(f"{e['name']} motorway crossing", x, z, MOTORWAY_W)

    def country_roads(self):
        """Winding roads through the country, from the layout's control points, with a plain
        square where each meets the road it starts or ends on."""
        for r in OUT["countryRoads"]:
            corners = chords(smooth([tuple(map(float, p)) for p in r["points"]]))
            self.bends(r["name"], corners, ROAD_W, "materials/Street.json")
            for end, (x, z) in (("start", corners[0]), ("end", corners[-1])):
                self.crossing(f"{r['name']} {end}", x, z, ROAD_W + 2)

    # --- the harbour -------------------------------------------------------------------------------
    CONTAINERS = ["materials/ContainerRed.json", "materials/ContainerBlue.json",
                  "materials/ContainerGreen.json", "materials/ContainerOrange.json",
                  "materials/ContainerGrey.json"]

    def harbour(self):
        """The west coast: a road along the quay and an avenue behind it, streets out to the
        motorway; gantry cranes on the quay over moored ships, stacks of containers in the yard,
        warehouses up to the motorway, lamps, coins and a speed zone."""
        x0, x1, z0, z1 = HARBOUR
        rng = random.Random(404)
        g = "Harbour"
        top, bottom = z1 - 60, z0 + 60
        self.road_line("Quay road", (QUAY_ROAD, bottom), (QUAY_ROAD, top), ROAD_W, "materials/Street.json")
        self.road_line("Harbour avenue", (HARBOUR_AVENUE, bottom), (HARBOUR_AVENUE, top), ROAD_W,
                       "materials/Street.json")
        for z in HARBOUR_STREETS:
            self.road_line(f"Harbour street {int(z)}", (QUAY_ROAD + ROAD_W / 2, z),
                           (-MOTORWAY - MOTORWAY_W / 2, z), ROAD_W, "materials/Street.json")
        for z in HARBOUR_STREETS + (100.0,):
            for x in (QUAY_ROAD, HARBOUR_AVENUE):
                self.crossing(f"Harbour crossing {int(x)} {int(z)}", x, z, ROAD_W)
        for z in HARBOUR_STREETS:
            self.crossing(f"Harbour motorway crossing {int(z)}", -MOTORWAY, z, MOTORWAY_W)
        # Gantry cranes on the quay apron, straddling their rails.
        for k, z in enumerate([-1150, -650, -300, 350, 650, 1150]):
            legs = [obj(f"Leg {n + 1}", (dx, 14, dz), scale=(1.5, 28, 1.5),
                        components=[mesh("Box", "materials/CraneYellow.json"), box_collider()])
                    for n, (dx, dz) in enumerate([(-17, -7), (-17, 7), (17, -7), (17, 7)])]
            parts = legs + [
                obj("Girder", (-12, 29, 0), scale=(70, 3, 3), components=[mesh("Box", "materials/CraneYellow.json")]),
                obj("Cab", (-4, 25.5, 0), scale=(5, 4, 4), components=[mesh("Box", "materials/ConcreteWhite.json")]),
                obj("Cross beam", (17, 20, 0), scale=(2, 2, 16), components=[mesh("Box", "materials/CraneYellow.json")]),
                obj("Cross beam 2", (-17, 20, 0), scale=(2, 2, 16), components=[mesh("Box", "materials/CraneYellow.json")])]
            self.add(g, obj(f"Crane {k + 1}", (WEST + 25, 0, z), children=parts))
        # Ships moored off the quay, beyond the fence, a deck cargo of containers on each.
        for k, z in enumerate([-1000, -420, 480, 1000]):
            hull = obj("Hull", (0, 2, 0), scale=(22, 10, 150), components=[flat("Box", "materials/Hull.json")])
            bridge = obj("Bridge", (0, 14, -55), scale=(18, 14, 16), components=[flat("Box", "materials/ConcreteWhite.json")])
            cargo = obj("Cargo", (0, 9.5, 12), scale=(18, 5, 90), components=[flat("Box", rng.choice(self.CONTAINERS))])
            self.add("Sea", obj(f"Ship {k + 1}", (WEST - 22, 0, z), children=[hull, bridge, cargo]))
        # The container yard between the quay road and the avenue.
        n = 0
        for zb0, zb1 in [(z0 + 70, HARBOUR_STREETS[0] - 12), (HARBOUR_STREETS[0] + 12, 100 - 12),
                         (100 + 12, HARBOUR_STREETS[1] - 12), (HARBOUR_STREETS[1] + 12, z1 - 70)]:
            z = zb0
            while z + 16 < zb1:
                x = QUAY_ROAD + 30
                while x + 14 < HARBOUR_AVENUE - 20:
                    if rng.random() < 0.8:
                        n += 1
                        h = 2.6 * rng.randint(1, 4)
                        self.add("Containers", obj(f"Stack {n}", (x + 6.1, h / 2, z + 7.5), scale=(12.2, h, 15),
                                                   components=[mesh("Box", rng.choice(self.CONTAINERS)),
                                                               box_collider()]))
                    x += 22
                z += 24
        # Warehouses from the avenue to the motorway.
        k = 0
        for zb0, zb1 in [(z0 + 70, HARBOUR_STREETS[0] - 16), (HARBOUR_STREETS[0] + 16, 100 - 16),
                         (100 + 16, HARBOUR_STREETS[1] - 16), (HARBOUR_STREETS[1] + 16, z1 - 70)]:
            z = zb0
            while z + 40 < zb1:
                d = min(rng.uniform(40, 70), zb1 - z)
                x = HARBOUR_AVENUE + 24
                while x + 50 < -MOTORWAY - 30:
                    w = min(rng.uniform(60, 110), -MOTORWAY - 30 - x)
                    k += 1
                    style = rng.choice(["concrete", "brick", "concrete"])
                    self.building(f"Warehouse {k}", x + w / 2, z + d / 2, w, d, rng.randint(3, 5), style, rng,
                                  group="Warehouses")
                    x += w + rng.uniform(14, 24)
                z += d + rng.uniform(16, 26)
        for k, z in enumerate(range(int(bottom) + 40, int(top), 90)):
            self.add("Street lights", placed(LAMP, f"Quay lamp {k + 1}", (QUAY_ROAD - ROAD_W / 2 - 3.4, 0.0, z),
                                             (0, 90, 0)))
        self.coin_line("Harbour avenue", (HARBOUR_AVENUE, -600), (HARBOUR_AVENUE, 600), 9)
        self.coin_line("Quay road", (QUAY_ROAD, -1200), (QUAY_ROAD, 1200), 13)
        self.speed_zone(HARBOUR_AVENUE, -350, 0)
        self.speed_zone(QUAY_ROAD, 500, 180)
        self.stunt_ramp("Harbour jumps", "Quay kicker", QUAY_ROAD, -500, 0, 12, 3.0, 10.0)

    # --- the canyon ----------------------------------------------------------------------------------
    def rock(self, group, name, x, z, w, h, d, yaw, solid=True):
        """A block of rock standing on the ground; solid ones stop the car where they are seen."""
        comps = [flat("Box", "materials/Rock.json")] + ([box_collider()] if solid else [])
        self.add(group, obj(name, (x, h / 2 - 0.5, z), (0, yaw, 0), (w, h, d), components=comps))

    def canyon(self):
        """The canyon stunt park: its road down from the motorway through a gap in the north
        wall, then east and west along a sand floor between walls of rock, with two lines of
        jumps beside it, coin arcs over them and speed zones on the straight; mesas in the
        desert round it, and the cliffs that end the world in the south."""
        x0, x1, z0, z1 = CANYON
        rng = random.Random(808)
        g = "Canyon park"
        self.road_line("Canyon run", (x0 + 60, CANYON_RUN), (x1 - 60, CANYON_RUN), ROAD_W, "materials/Street.json")
        self.crossing("Canyon gate", -400, CANYON_RUN, ROAD_W)
        # The walls: overlapping blocks, a gap where the road comes in from the north.
        for wall, zc in (("North wall", CANYON_WALLS[0]), ("South wall", CANYON_WALLS[1])):
            x = x0 + 20
            k = 0
            while x < x1 - 20:
                w = rng.uniform(55, 80)
                if wall == "North wall" and abs(x - (-400)) < 45 + w / 2:
                    x += 12
                    continue
                k += 1
                self.rock("Canyon walls", f"{wall} {k}", x, zc + rng.uniform(-6, 6), w, rng.uniform(35, 75),
                          rng.uniform(40, 55), rng.uniform(-8, 8))
                x += w * 0.7
        for k, x in enumerate((x0 + 20, x1 - 20)):
            self.rock("Canyon walls", f"End wall {k + 1}", x, CANYON_RUN, 50, 60, 240, 0)
        # Two lines of jumps on the floor, north and south of the road, running east.
        north, south = CANYON_RUN + 45, CANYON_RUN - 45
        specs = [(north, -1250, 16, 4.5, 40), (north, -900, 26, 8.0, 60), (north, -450, 10, 2.5, 30),
                 (north, 100, 34, 9.0, 70), (north, 700, 20, 5.5, 50),
                 (south, -1150, 12, 3.0, 35), (south, -600, 28, 7.0, 65), (south, 250, 16, 4.0, 45),
                 (south, 800, 24, 6.5, 55)]
        for k, (z, x, length, height, gap) in enumerate(specs):
            self.stunt_ramp(g, f"Jump {k + 1}", x, z, 90, length, height, 12.0)
            land = x + length + gap
            self.stunt_ramp(g, f"Jump {k + 1} landing", land + length * 1.3, z, 270, length * 1.3, height * 0.8, 12.0)
            for n in range(5):
                d = length + gap * (n + 0.5) / 5
                y = height + 2.0 + 0.5 * gap * 0.3 * math.sin(math.pi * (n + 0.5) / 5)
                self.add("Coins", instance(COIN, f"Canyon coin {k + 1}-{n + 1}", (x + d, y, z)))
            self.add(g, placed(FLAGS["FlagRed" if k % 2 else "FlagBlue"], f"Flag {k + 1}", (x + length, 0, z + 8)))
        for k in range(12):
            self.add(g, placed(JERSEY, f"Barrier {k + 1}", (x0 + 150 + k * 240, 0.5, CANYON_RUN - 12), (0, 90, 0)))
        self.speed_zone(-800, CANYON_RUN, 90)
        self.speed_zone(400, CANYON_RUN, 90)
        self.coin_line("Canyon run", (x0 + 100, CANYON_RUN), (x1 - 100, CANYON_RUN), 20)
        self.billboard(g, "Canyon poster", -400 + 30, CANYON_WALLS[0] + 40, 180, 2)
        # Mesas on the desert between the motorway and the canyon, and beyond its south wall
        # (short of the cliffs: the way to the edge stays open).
        k = 0
        for _ in range(60):
            x, z = rng.uniform(x0 + 40, x1 - 40), rng.choice([rng.uniform(-2090, -1830), rng.uniform(-2640, -2420)])
            w = rng.uniform(30, 90)
            if not self.free(x, z, w + 10, w):
                continue
            k += 1
            self.rock("Mesas", f"Mesa {k}", x, z, w, rng.uniform(12, 40), w * rng.uniform(0.6, 1.0), rng.uniform(0, 90))
        # The cliffs that end the world in the south, all along it.
        x = WEST
        k = 0
        while x < EAST:
            w = rng.uniform(60, 90)
            k += 1
            self.rock("Cliffs", f"Cliff {k}", x + w / 2, SOUTH + 22 + rng.uniform(-3, 3), w, rng.uniform(45, 110),
                      rng.uniform(44, 52), rng.uniform(-6, 6))
            x += w * 0.75

    # --- the country -------------------------------------------------------------------------------
    def hills(self):
        """Grassy domes in the country, where no road runs over them."""
        rng = random.Random(21)
        k = 0
        for _ in range(700):
            x, z = rng.uniform(WEST, EAST), rng.uniform(SOUTH, NORTH)
            r, h = rng.uniform(60, 170), rng.uniform(8, 34)
            if not self.country(x, z) or not self.free(x, z, r + 12, r):
                continue
            if any(math.hypot(x - hx, z - hz) < r + hr for hx, hz, hr, _ in self.HILLS):
                continue
            k += 1
            self.HILLS.append((x, z, r, h))
            self.add("Hills", obj(f"Country hill {k}", (x, h - r, z), scale=(2 * r, 2 * r, 2 * r),
                                  components=[mesh(dome(r, h), rng.choice(self.GRASSES)),
                                              sphere_collider(0.5)]))
            if k >= 90:
                break

    def woods(self):
        """Woods of round and pointed trees on the country's grass, clear of the roads."""
        rng = random.Random(99)
        k = 0
        for w in range(70):
            cx, cz = rng.uniform(WEST, EAST), rng.uniform(SOUTH, NORTH)
            if not self.country(cx, cz) or not self.free(cx, cz, 30):
                continue
            for _ in range(rng.randint(10, 26)):
                x, z = cx + rng.gauss(0, 45), cz + rng.gauss(0, 45)
                if not self.country(x, z) or not self.free(x, z, 8):
                    continue
                k += 1
                kind = TREE if rng.random() < 0.5 else PINE
                size = rng.uniform(0.9, 1.6)
                self.add("Woods", placed(kind, f"Country tree {k}", (x, self.ground_height(x, z), z),
                                         (0, rng.uniform(0, 360), 0), (size, size, size)))

    def farms(self):
        """Farms beside the country roads (a house, a barn and a silo each) and a village along
        the north road."""
        rng = random.Random(61)
        k = 0
        for r in OUT["countryRoads"]:
            pts = chords(smooth([tuple(map(float, p)) for p in r["points"]]), 300.0)
            for (ax, az), (bx, bz) in zip(pts, pts[1:]):
                L = math.hypot(bx - ax, bz - az)
                if L < 100:
                    continue
                nx, nz = -(bz - az) / L, (bx - ax) / L
                side = rng.choice((-1, 1))
                x, z = (ax + bx) / 2 + side * nx * 45, (az + bz) / 2 + side * nz * 45
                if not self.free(x, z, 32) or self.ground_height(x, z) > 0:
                    continue
                k += 1
                yaw = math.degrees(math.atan2(nx, nz))
                parts = [obj("House", (0, 4.5, 0), (0, 0, 0), (12, 9, 10),
                             components=[mesh("Box", rng.choice(self.STYLES["brick"])), box_collider()],
                             children=[obj("Roof", (0, 0.5 + 0.3, 0), CORNER_UP, (1.05, 0.6, 1.05),
                                           components=[mesh("Box", "materials/Roof.json")])]),
                         obj("Barn", (18, 5, -4), (0, 0, 0), (14, 10, 20),
                             components=[mesh("Box", "materials/Barn.json"), box_collider()]),
                         obj("Silo", (-12, 8, -10), scale=(6, 16, 6),
                             components=[mesh("Cylinder", "materials/FenceSteel.json"), box_collider()])]
                self.add("Farms", obj(f"Farm {k}", (x, 0, z), (0, yaw, 0), children=parts))
        # The village: houses either side of the north road.
        line = next(float(e["line"]) for e in OUT["exits"] if e["name"] == "North road")
        k = 0
        for z in range(2360, 2660, 34):
            for side in (-1, 1):
                w, d = rng.uniform(12, 20), rng.uniform(10, 16)
                x = line + side * (ROAD_W / 2 + 8 + d / 2)
                if not self.free(x, z, 6):
                    continue
                k += 1
                style = rng.choice(["brick", "brick", "concrete"])
                self.building(f"Village house {k}", x, z, d, w, rng.randint(2, 4), style, rng, group="Village")

    # --- pickups and zones -------------------------------------------------------------------------
    def coin_line(self, name, a, b, count, y=1.2):
        for n in range(count):
            t = (n + 0.5) / count
            self.add("Coins", instance(COIN, f"{name} coin {n + 1}",
                                       (a[0] + (b[0] - a[0]) * t, y, a[1] + (b[1] - a[1]) * t)))

    def speed_zone(self, x, z, yaw):
        n = self.counts.get("Speed zones", 0) + 1
        self.add("Speed zones", instance(SPEED_ZONE, f"Outskirts speed zone {n}", (x, 2, z), (0, yaw, 0)))

    def pickups(self):
        """Coins along the exits, the motorway and the country roads; speed zones on the
        motorway's straights; a field of ramps by the farm road."""
        for e in OUT["exits"]:
            line, to = float(e["line"]), float(e["to"])
            sign = 1.0 if to > 0 else -1.0
            for k, (a, b) in enumerate([(sign * 800, sign * 1000), (sign * 2000, sign * min(abs(to) - 100, 2300))]):
                pa, pb = ((a, line), (b, line)) if e["along"] == "x" else ((line, a), (line, b))
                self.coin_line(f"{e['name']} {k + 1}", pa, pb, 7)
        m, s = MOTORWAY, MOTORWAY - CORNER_RADIUS - 100
        for k, (a, b) in enumerate([((m - 5, -s), (m - 5, -900)), ((-m + 5, s), (-m + 5, 900)),
                                    ((s, m - 5), (900, m - 5)), ((-s, -m + 5), (-900, -m + 5))]):
            self.coin_line(f"Motorway {k + 1}", a, b, 10)
        for x, z, yaw in [(m, -1000, 0), (-m, 1000, 180), (1000, m, 270), (-1000, -m, 90)]:
            self.speed_zone(x, z, yaw)
        for r in OUT["countryRoads"]:
            corners = chords(smooth([tuple(map(float, p)) for p in r["points"]]))
            for k in range(3, len(corners) - 1, 9):
                self.coin_line(f"{r['name']} {k}", corners[k], corners[k + 1], 4)
        for k, (x, z) in enumerate([(1000, 0), (1000, -250), (1400, -300)]):
            if self.free(x, z, 30):
                self.stunt_ramp("Field jumps", f"Field ramp {k + 1}", x, z, 90 * k, 14, 3.5 + k, 10.0)

    # --- the horizon -------------------------------------------------------------------------------
    # The far hills and islands sit with their centres deep under the far fields and the sea
    # bed: their lower halves can never show, so they are the top half of the sphere.
    HALF_DOME = "Dome 0.5"

    def horizon(self):
        """Low-poly mountains beyond the fence and the cliffs, some with snow, hills in front of
        them, and islands out at sea: never reached, seen through the haze."""
        rng = random.Random(314)
        rocks = ["materials/MountainBlue.json", "materials/MountainGreen.json", "materials/MountainGrey.json"]
        k = 0
        for side in ("north", "east", "south"):
            for n in range(14):
                along = -2800 + 5600 * (n + rng.uniform(0.2, 0.8)) / 14
                out = rng.uniform(500, 1400)
                x, z = {"north": (along, NORTH + out), "east": (EAST + out, along),
                        "south": (along, SOUTH - out)}[side]
                h = rng.uniform(280, 620)
                w = rng.uniform(1.6, 2.6) * h
                parts = [obj("Rock", rot=CORNER_UP, components=[flat("Box", rng.choice(rocks))])]
                if h > 430:
                    s = 0.3
                    parts.append(obj("Snow", (0, 0.866 * (1 - s) + 0.012, 0), CORNER_UP, (s, s, s),
                                     components=[flat("Box", "materials/Snow.json")]))
                k += 1
                self.add("Scenery", obj(f"Mountain {k}", (x, -0.1 * h, z), (0, rng.uniform(0, 360), 0),
                                        (w, h, w * rng.uniform(0.6, 1.0)), children=parts))
        for n in range(18):
            along = -2800 + 5600 * (n + 0.5) / 18
            side = n % 2
            size = rng.uniform(260, 480)
            x, z = (along, NORTH + rng.uniform(150, 400)) if side else (EAST + rng.uniform(150, 400), along)
            self.add("Scenery", obj(f"Far hill {n + 1}", (x, -size * 0.42, z),
                                    scale=(size, size * rng.uniform(0.55, 0.75), size),
                                    components=[flat(self.HALF_DOME, self.GRASSES[n % 3])]))
        for n, (z, size) in enumerate([(-1500, 380), (400, 300), (1900, 460)]):
            self.add("Scenery", obj(f"Island {n + 1}", (WEST - rng.uniform(900, 1600), -size * 0.45, z),
                                    scale=(size, size * 0.35, size * 0.8),
                                    components=[flat(self.HALF_DOME, "materials/GrassLush.json")]))

    def build(self):
        self.ground()
        self.boundary()
        self.sea()
        self.motorway()
        self.exits()
        self.country_roads()
        self.harbour()
        self.canyon()
        self.hills()
        self.woods()
        self.farms()
        self.pickups()
        self.horizon()
        return {"objects": self.roots}


# The districts' own materials, as worldgen.MATERIALS writes them.
MATERIALS = {
    "Motorway": ([1, 1, 1, 1], 0.2, None, "Motorway", 20),
    "Yard": ([0.9, 0.9, 0.88, 1], 0.1, None, "Concrete", 10),
    "CanyonFloor": ([1.0, 0.82, 0.62, 1], 0.05, None, "Sand", 14),
    "Rock": ([0.72, 0.48, 0.34, 1], 0.05, None, "Concrete", 20),
    "ContainerRed": ([0.72, 0.18, 0.14, 1], 0.3), "ContainerBlue": ([0.16, 0.34, 0.62, 1], 0.3),
    "ContainerGreen": ([0.2, 0.52, 0.32, 1], 0.3), "ContainerOrange": ([0.92, 0.52, 0.14, 1], 0.3),
    "ContainerGrey": ([0.6, 0.62, 0.64, 1], 0.3),
    "CraneYellow": ([0.98, 0.76, 0.12, 1], 0.4), "Hull": ([0.2, 0.24, 0.32, 1], 0.4),
    "Barn": ([0.62, 0.18, 0.14, 1], 0.1),
}


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("out")
    p.add_argument("--materials", help="where the districts' material files go")
    a = p.parse_args()
    if a.materials:
        worldgen.write_materials(a.materials, MATERIALS)
    w = Outskirts()
    scene = w.build()
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    with open(a.out, "w") as f:
        json.dump(scene, f, separators=(",", ":"))
        f.write("\n")
    print(f"{a.out}: " + ", ".join(f"{k} {v}" for k, v in sorted(w.counts.items())))


if __name__ == "__main__":
    main()
