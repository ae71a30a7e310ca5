"""The level handler, the mission start points in the open world and the level templates.

Top-level objects of the gameplay scene:

  Level Handler   LevelHandler with one LevelsData row per level: the template "Levels/Level N"
                  and the start point "Missions/Start point N".
  Missions        "Start point 1".."Start point 5": a MissionMarker each (mission number N-1, the
                  row of the level table; the mission screen shows that number and the title).
                  A marker stands where the open world's path guides lead (worldgen.MISSION_SPOTS).
                  Its own pose is where the car is put back after the level: 14 m short of the
                  marker's ring, facing it, so a returned car is not inside the trigger.
  Levels          "Level 1".."Level 5": inactive templates the level handler copies when a mission
                  is accepted. Their first child "Start" is the car's start pose; each holds a
                  course of decks, ramps and bridges, a finish gate (FinishPoint) and fail volumes
                  (FailPoint) under the course or in the water it crosses.

The courses stand where the world has room: the open grass outside the ring road and the lake.
Each course also has a route for the autopilot: ROUTES (plain data) and LevelRoutes.json, written
by write_routes():

  {"levels": [{"level": 1, "title": "...", "radius": 6,
               "waypoints": [[x, y, z], ...], "cruiseKmh": [kmh, ...]}, ...]}

Waypoints are world positions of the car's origin (on the road surface plus the ride height),
from the level's start to just past its finish; cruiseKmh[i] is the speed to drive toward
waypoints[i]; a waypoint counts as reached within `radius` metres (horizontally).
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "worldgen"))

import worldgen  # noqa: E402
from common import comp, instance, obj, ref, write_prefab  # noqa: E402

RIDE = 0.74            # height of the car's origin above the road
MARKER_SETBACK = worldgen.MISSION_SETBACK  # from a marker's pose (the car's return pose) to its ring
ROUTE_RADIUS = 6.0
LEVEL_COIN = 100       # cash for a coin on a level's course

TITLES = worldgen.MISSION_TITLES


def mat(name):
    return f"materials/{name}.json"


def mesh(mesh_name, material, shadows=True):
    fields = {"mesh": mesh_name, "material": mat(material)}
    if not shadows:
        fields["castShadows"] = False
    return comp("MeshRenderer", **fields)


def box(size=(1, 1, 1), trigger=False, center=(0, 0, 0)):
    f = {"size": [round(float(v), 3) for v in size]}
    if trigger:
        f["isTrigger"] = True
    if any(center):
        f["center"] = [round(float(v), 3) for v in center]
    return comp("BoxCollider", **f)


# --- mission markers -------------------------------------------------------------------------------
START_POINT = "prefabs/Levels/Start point.json"
LEVEL_COIN_PREFAB = "prefabs/Levels/Coin.json"


def marker(n):
    """Start point n+1: the marker of mission n at worldgen's mission spot n, facing the way
    the guides lead there."""
    yaw = worldgen.mission_heading(n)
    rx, rz = worldgen.mission_return(n)
    pos = (rx, RIDE, rz)
    return instance(START_POINT, f"Start point {n + 1}", pos, (0, yaw, 0), fields={
        "MissionMarker": {"_missionNumber": n, "_missionText": TITLES[n]}})


def start_point():
    """A mission's start point: the car's return pose, with the marker (a ring on the road, a
    beam of light, a glowing core, sparks) ahead of it."""
    ahead = MARKER_SETBACK
    ground = -RIDE
    visible = obj("Marker", (0, 0, ahead), children=[
        obj("Ring", (0, ground + 0.08, 0), scale=(9, 0.12, 9),
            components=[mesh("Cylinder", "MarkerRing", shadows=False)]),
        obj("Pad", (0, ground + 0.1, 0), scale=(7.4, 0.12, 7.4),
            components=[mesh("Cylinder", "MarkerCore", shadows=False)]),
        obj("Beam", (0, ground + 14, 0), scale=(2.2, 28, 2.2),
            components=[mesh("Cylinder", "MarkerBeam", shadows=False)]),
        obj("Core", (0, ground + 6.5, 0), scale=(1.8, 1.8, 1.8),
            components=[mesh("Sphere", "MarkerGlow", shadows=False)]),
        obj("Sparks", (0, ground + 0.3, 0), rot=(-90, 0, 0), components=[
            comp("ParticleSystem", looping=True, playOnAwake=True, startLifetime=2.2,
                 startSpeed=4.5, startSize=0.35, startColor=[1.0, 0.85, 0.3, 0.9],
                 emissionRate=14, coneAngle=12, gravity=-0.2, maxParticles=60)]),
    ])
    return obj("Start point", components=[
        box((9, 5, 9), trigger=True, center=(0, 2.5 + ground, ahead)),
        comp("MissionMarker")],
        children=[visible])


# --- courses --------------------------------------------------------------------------------------
class Course:
    """One level's template, built in its own frame: +Z is the way forward, +X to the right,
    heights are above the world's ground. The template's root carries the frame's pose."""

    def __init__(self, number, origin, yaw):
        self.number = number
        self.origin = origin
        self.yaw = yaw
        self.parts = []
        self.route = []  # (local x, height of the road, local z, cruise km/h)
        self.start = None
        self.counter = {}

    def name(self, kind):
        self.counter[kind] = self.counter.get(kind, 0) + 1
        return f"{kind} {self.counter[kind]}"

    def world(self, x, y, z):
        c, s = math.cos(math.radians(self.yaw)), math.sin(math.radians(self.yaw))
        ox, oy, oz = self.origin
        return (ox + x * c + z * s, oy + y, oz - x * s + z * c)

    # The car starts on the road at (x, z), height `top`, facing forward.
    def set_start(self, x, z, top, width):
        """The car's start: on the road at (x, z), height `top`, facing forward. The road runs
        on 30 m behind it to a barrier, so a car that backs away (the autopilot does when the
        countdown holds it) stays on the course."""
        self.start = obj("Start", (x, top + RIDE, z))
        self.parts.append(obj("Back stop", (x, top + 0.6, z - 31), scale=(width, 1.2, 0.8),
                              components=[mesh("Box", "Barrier"), box()]))
        self.parts.append(obj("Start line", (x, top + 0.03, z + 3.2), scale=(6, 0.04, 0.8),
                              components=[mesh("Box", "Checker", shadows=False)]))

    def waypoint(self, x, z, top, kmh):
        self.route.append((x, top, z, kmh))

    def slab(self, a, b, width, thick=0.8, material="Deck", edges=True, supports="pillars",
             collide=True, kind="Deck", edge="DeckEdge", dashes=True):
        """A straight piece of road from a = (x, z, top) to b, level or sloped: a box whose top
        face is the road. Returns nothing; adds the piece, its edge stripes and what holds it."""
        (x0, z0, h0), (x1, z1, h1) = a, b
        run = math.hypot(x1 - x0, z1 - z0)
        yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
        pitch = math.atan2(h1 - h0, run)
        length = math.hypot(run, h1 - h0)
        fx, fz = (x1 - x0) / run, (z1 - z0) / run
        # The box centre is half a thickness below the middle of the road surface, along the
        # surface normal (which leans back against the slope).
        nf, ny = -math.sin(pitch), math.cos(pitch)
        mx, mz, mh = (x0 + x1) / 2, (z0 + z1) / 2, (h0 + h1) / 2
        c = (mx - fx * nf * thick / 2, mh - ny * thick / 2, mz - fz * nf * thick / 2)
        rot = (-math.degrees(pitch), yaw, 0)
        comps = [mesh("Box", material)]
        if collide:
            comps.append(box())
        self.parts.append(obj(self.name(kind), c, rot, (width, thick, length), components=comps))
        if edges:
            rx, rz = fz, -fx  # to the right of the way forward
            for side, k in (("L", -1), ("R", 1)):
                off = k * (width / 2 - 0.35)
                self.parts.append(obj(self.name(f"Edge {side}"),
                                      (mx + rx * off + fx * -nf * 0.02, mh + ny * 0.02,
                                       mz + rz * off + fz * -nf * 0.02), rot,
                                      (0.7, 0.05, length),
                                      components=[mesh("Box", edge, shadows=False)]))
        if dashes and edges and length >= 10:
            # A dashed centre line every 10 m, like the roads of the world.
            count = int(length // 10)
            for k in range(count):
                t = (k + 0.5) / count
                self.parts.append(obj(self.name("Dash"),
                                      (x0 + (x1 - x0) * t - fx * nf * 0.02,
                                       h0 + (h1 - h0) * t + ny * 0.02,
                                       z0 + (z1 - z0) * t - fz * nf * 0.02), rot, (0.3, 0.05, 3.5),
                                      components=[mesh("Box", "RoadLine", shadows=False)]))
        if supports == "pillars":
            steps = max(1, int(run // 24))
            for k in range(steps + 1):
                t = (k + 0.5) / (steps + 1) if steps else 0.5
                px, pz = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
                top = h0 + (h1 - h0) * t - thick
                if top > 0.5:
                    self.parts.append(obj(self.name("Pillar"), (px, top / 2, pz),
                                          scale=(1.6, top, 1.6),
                                          components=[mesh("Box", "Pillar")]))
        elif supports == "floats":
            steps = int(run // 7)
            rx, rz = fz, -fx
            for k in range(steps + 1):
                t = (k + 0.5) / (steps + 1)
                px, pz = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
                for side in (-1, 1):
                    self.parts.append(obj(self.name("Float"),
                                          (px + rx * side * (width / 2 - 0.8), -0.5,
                                           pz + rz * side * (width / 2 - 0.8)), (90, yaw, 0),
                                          (1.3, 2.2, 1.3),
                                          components=[mesh("Cylinder", "Float")]))

    def pad(self, x, z, top, size, yaw=0.0, material="Deck", supports="pillars"):
        """A square platform centred on (x, z): corners and turns."""
        ux, uz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        self.slab((x - ux * size / 2, z - uz * size / 2, top), (x + ux * size / 2, z + uz * size / 2, top),
                  size, material=material, edges=False, supports=supports, kind="Pad")

    def kicker(self, x, z_lip, top, length, height, width):
        """A launch ramp on the road at height `top`, rising forward to its lip at z_lip."""
        name = self.name("Kicker")
        z0 = z_lip - length
        pitch = math.atan2(height, length)
        thick = 0.6
        nf, ny = -math.sin(pitch), math.cos(pitch)
        mz, mh = (z0 + z_lip) / 2, top + height / 2
        slope = math.hypot(length, height)
        self.parts.append(obj(name, children=[
            obj("Wedge", (x, mh, mz), scale=(width, height, length),
                components=[mesh("Ramp", "Kicker")]),
            obj("Slope", (x, mh - ny * thick / 2, mz - nf * thick / 2), (-math.degrees(pitch), 0, 0),
                components=[box((width, thick, slope))]),
            obj("Lip", (x, top + height + 0.02, z_lip - 0.5), (-math.degrees(pitch), 0, 0),
                (width, 0.06, 1.0), components=[mesh("Box", "DeckEdge", shadows=False)]),
        ]))

    def cone(self, x, z, top, loose=True):
        """A traffic cone (orange with a white band) that the car can knock over."""
        comps = [mesh("Cylinder", "TrafficCone")]
        if loose:
            comps += [box(), comp("RigidBody", mass=6)]
        self.parts.append(obj(self.name("Cone"), (x, top + 0.45, z), scale=(0.55, 0.9, 0.55),
                              components=comps, children=[
                                  obj("Band", (0, 0.1, 0), scale=(1.04, 0.22, 1.04),
                                      components=[mesh("Cylinder", "Float", shadows=False)])]))

    def flag(self, x, z, top, material="FlagBlue"):
        """A tall pole with a flag: marks a gate from afar."""
        self.parts.append(obj(self.name("Flag"), (x, top, z), children=[
            obj("Pole", (0, 2.5, 0), scale=(0.15, 5, 0.15), components=[mesh("Cylinder", "Float")]),
            obj("Cloth", (0.8, 4.4, 0), scale=(1.5, 1.0, 0.05), components=[mesh("Box", material)]),
        ]))

    def coin(self, x, z, y):
        """A coin to pick up on the way: worth less than the world's, the level pays the rest."""
        self.parts.append(instance(LEVEL_COIN_PREFAB, self.name("Coin"), (x, y, z)))

    def coin_line(self, x0, z0, x1, z1, top, count):
        for k in range(count):
            t = k / max(1, count - 1)
            self.coin(x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, top + 1.2)

    def jump_coins(self, x, z_lip, lip_top, count=2):
        """Coins just past a kicker's lip, where the car flies."""
        for k in range(count):
            self.coin(x, z_lip + 2.5 + 3.5 * k, lip_top + 1.3)

    def finish(self, x, z, top, width):
        """The finish gate: a trigger across the road, posts and a chequered banner."""
        h = top
        self.parts.append(obj("Finish", (x, h + 2.5, z), components=[
            box((width, 5, 3), trigger=True), comp("FinishPoint")], children=[
            obj("Post L", (-width / 2 - 0.5, 1.0, 0), scale=(0.8, 7, 0.8),
                components=[mesh("Box", "FinishPost")]),
            obj("Post R", (width / 2 + 0.5, 1.0, 0), scale=(0.8, 7, 0.8),
                components=[mesh("Box", "FinishPost")]),
            obj("Banner", (0, 4.0, 0), scale=(width + 1.8, 1.6, 0.3),
                components=[mesh("Box", "Checker")]),
            obj("Line", (0, -2.47, 0), scale=(width, 0.04, 2.0),
                components=[mesh("Box", "Checker", shadows=False)]),
        ]))

    def fail(self, x0, x1, z0, z1, y0, y1, name="Fail zone"):
        """A fail volume: a trigger box spanning x0..x1, z0..z1 and heights y0..y1."""
        self.parts.append(obj(self.name(name), ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2),
                              components=[box((x1 - x0, y1 - y0, z1 - z0), trigger=True),
                                          comp("FailPoint")]))

    def template(self):
        assert self.start is not None
        return obj(f"Level {self.number}", self.origin, (0, self.yaw, 0), active=False,
                   children=[self.start] + self.parts)

    def routed(self):
        pts, speeds = [], []
        for x, top, z, kmh in self.route:
            pts.append([round(v, 2) for v in self.world(x, top + RIDE, z)])
            speeds.append(kmh)
        return {"level": self.number, "title": TITLES[self.number - 1], "radius": ROUTE_RADIUS,
                "waypoints": pts, "cruiseKmh": speeds}


def causeway():
    """Level 1: an elevated causeway over the southern fields, two kicker jumps over gaps, a
    slalom between cones and a narrow bridge to the finish."""
    c = Course(1, (-300.0, 0.0, -615.0), 90.0)
    H = 6.0
    c.set_start(0, 8, H, 16)
    c.slab((0, -24, H), (0, 58, H), 16)
    c.kicker(0, 58, H, 12, 2.6, 12)
    c.slab((0, 65, H), (0, 176, H), 16)
    # Slalom: a cluster of cones on one side, then the other; the way passes beside each.
    slalom = [(100, -1), (122, 1), (144, -1)]
    for z, side in slalom:
        for k in range(3):
            c.cone(side * (2.5 + 1.8 * k), z, H)
    c.kicker(0, 176, H, 15, 3.6, 12)
    c.slab((0, 184, H), (0, 262, H), 16)
    c.slab((0, 260, H), (0, 322, H), 7)
    c.slab((0, 320, H), (0, 370, H), 16)
    c.finish(0, 350, H, 14)
    c.coin_line(0, 22, 0, 40, H, 4)
    c.jump_coins(0, 58, H + 2.6)
    for z, side in slalom:
        c.coin(-side * 3.5, z, H + 1.2)
    c.jump_coins(0, 176, H + 3.6)
    c.coin_line(0, 270, 0, 310, H, 5)
    c.fail(-40, 40, -35, 380, -1, H - 2)
    c.waypoint(0, 88, H, 70)
    for z, side in slalom:
        c.waypoint(-side * 3.5, z, H, 45)
    c.waypoint(0, 240, H, 75)
    c.waypoint(0, 300, H, 55)
    c.waypoint(0, 362, H, 45)
    return c


def sky_bridge():
    """Level 2: high over the eastern fields: a long bridge, a climb, a jump down onto a lower
    deck, a turn and a knife-edge span, then down to the finish."""
    c = Course(2, (615.0, 0.0, -560.0), 0.0)
    H = 30.0
    c.set_start(0, 8, H, 20)
    c.slab((0, -24, H), (0, 40, H), 20)
    c.slab((0, 38, H), (0, 142, H), 9)
    c.slab((0, 140, H), (0, 190, H + 8), 9)
    c.slab((0, 188, H + 8), (0, 232, H + 8), 12)
    c.kicker(0, 232, H + 8, 12, 2.5, 10)
    c.slab((0, 240, H + 5), (0, 322, H + 5), 14)
    c.pad(0, 330, H + 5, 22)
    c.slab((2, 336, H + 5), (40, 410, H + 5), 9)
    c.pad(40, 414, H + 5, 14, yaw=0)
    c.slab((40, 418, H + 5), (40, 500, H + 5), 6)
    c.slab((40, 498, H + 5), (40, 550, H - 2), 9)
    c.slab((40, 548, H - 2), (40, 600, H - 2), 20)
    c.finish(40, 585, H - 2, 18)
    c.coin_line(0, 60, 0, 120, H, 4)
    c.jump_coins(0, 232, H + 10.5)
    c.coin_line(40, 430, 40, 490, H + 5, 4)
    c.fail(-30, 70, -35, 610, -1, H - 6)
    c.waypoint(0, 120, H, 70)
    c.waypoint(0, 205, H + 8, 55)
    c.waypoint(0, 300, H + 5, 70)
    c.waypoint(2, 334, H + 5, 40)
    c.waypoint(40, 416, H + 5, 40)
    c.waypoint(40, 500, H + 5, 50)
    c.waypoint(40, 592, H - 2, 45)
    return c


def pontoons():
    """Level 3: wooden pontoons across the lake, zig-zagging, with a jump over open water."""
    c = Course(3, (-650.0, 0.0, 215.0), 0.0)
    H = 0.6
    c.set_start(0, 6, H, 10)
    kw = dict(material="Wood", supports="floats", thick=0.5, edge="Float", dashes=False)
    c.slab((0, -26, H), (0, 50, H), 10, **kw)
    c.pad(0, 52, H, 12, yaw=10, material="Wood", supports="floats")
    c.slab((0, 52, H), (22, 112, H), 9, **kw)
    c.pad(22, 112, H, 11, yaw=10, material="Wood", supports="floats")
    c.slab((22, 110, H), (22, 166, H), 10, **kw)
    c.kicker(22, 166, H, 10, 2.2, 8)
    c.slab((22, 173, H), (22, 232, H), 10, **kw)
    c.pad(22, 232, H, 11, yaw=-15, material="Wood", supports="floats")
    c.slab((22, 232, H), (-22, 302, H), 8, **kw)
    c.pad(-22, 302, H, 10, yaw=-15, material="Wood", supports="floats")
    c.slab((-22, 300, H), (-22, 360, H), 9, **kw)
    c.pad(-22, 360, H, 10, yaw=10, material="Wood", supports="floats")
    c.slab((-22, 360, H), (0, 420, H), 9, **kw)
    c.pad(0, 420, H, 11, yaw=10, material="Wood", supports="floats")
    c.slab((0, 420, H), (0, 465, H), 12, **kw)
    c.finish(0, 450, H, 11)
    c.coin_line(22, 130, 22, 150, H, 3)
    c.jump_coins(22, 166, H + 2.2)
    c.coin_line(-22, 315, -22, 345, H, 3)
    c.fail(-48, 48, -35, 480, -5.5, -1.2, name="Water")
    c.waypoint(0, 50, H, 45)
    c.waypoint(22, 112, H, 45)
    c.waypoint(22, 130, H, 50)
    c.waypoint(22, 220, H, 65)
    c.waypoint(22, 234, H, 35)
    c.waypoint(-22, 300, H, 45)
    c.waypoint(-22, 360, H, 45)
    c.waypoint(0, 420, H, 45)
    c.waypoint(0, 458, H, 40)
    return c


def stunt_tower():
    """Level 4: a climb up two ramps to a tower, a long jump off its top onto a landing slope,
    and the run-out to the finish."""
    c = Course(4, (-615.0, 0.0, -640.0), 0.0)
    c.set_start(0, 8, 3, 14)
    c.slab((0, -24, 3), (0, 42, 3), 14)
    c.slab((0, 40, 3), (0, 102, 12), 12)
    c.slab((0, 100, 12), (0, 142, 12), 14)
    c.slab((0, 140, 12), (0, 202, 22), 12)
    c.slab((0, 200, 22), (0, 252, 22), 18, supports=None)
    # The tower under the top deck: concrete with bands of windows.
    c.parts.append(obj("Tower", (0, 10.6, 226), scale=(16, 21.2, 48),
                       components=[mesh("Box", "Pillar")]))
    for k, y in enumerate((4.5, 9.5, 14.5, 19.0)):
        c.parts.append(obj(f"Windows {k + 1}", (0, y, 226), scale=(16.3, 1.6, 48.3),
                           components=[mesh("Box", "Glass", shadows=False)]))
    c.kicker(0, 252, 22, 14, 3.5, 12)
    c.slab((0, 262, 20.5), (0, 337, 4), 16)
    c.slab((0, 335, 4), (0, 430, 4), 16)
    c.finish(0, 410, 4, 14)
    c.coin_line(0, 60, 0, 85, 3 + 9 * (72.5 - 40) / 62, 3)
    c.coin_line(0, 212, 0, 236, 22, 3)
    c.jump_coins(0, 252, 25.5, 3)
    c.fail(-40, 40, -35, 440, -1, 1.6)
    c.waypoint(0, 60, 3, 55)
    c.waypoint(0, 150, 12, 55)
    c.waypoint(0, 215, 22, 55)
    c.waypoint(0, 320, 10, 75)
    c.waypoint(0, 420, 4, 45)
    return c


def cone_loops():
    """Level 5: a plateau over the northern fields, gates of cones to weave through, a loop
    round a ring of cones and a sprint to the finish; the edges drop away."""
    c = Course(5, (-250.0, 0.0, 615.0), 90.0)
    H = 4.0
    c.set_start(0, 8, H, 60)
    c.slab((0, -24, H), (0, 300, H), 60, thick=H, supports=None)
    gates = [(-12, 60), (12, 100), (-12, 140)]
    for k, (x, z) in enumerate(gates):
        c.cone(x - 4, z, H)
        c.cone(x + 4, z, H)
        flag = "FlagBlue" if k % 2 == 0 else "FlagRed"
        c.flag(x - 5.5, z, H, flag)
        c.flag(x + 5.5, z, H, flag)
    ring = (0, 200, 9.0)
    # The loop is painted on the plateau: a white ring the way round the cones.
    c.parts.append(obj("Loop paint", (ring[0], H + 0.01, ring[1]), scale=(37, 0.02, 37),
                       components=[mesh("Cylinder", "RoadLine", shadows=False)]))
    c.parts.append(obj("Loop inner", (ring[0], H + 0.02, ring[1]), scale=(31, 0.02, 31),
                       components=[mesh("Cylinder", "Deck", shadows=False)]))
    for k in range(14):
        a = 2 * math.pi * k / 14
        c.cone(ring[0] + ring[2] * math.sin(a), ring[1] + ring[2] * math.cos(a), H)
    c.finish(0, 285, H, 20)
    for x, z in gates:
        c.coin(x, z, H + 1.2)
    for deg in (270, 0, 90):
        a = math.radians(deg)
        c.coin(ring[0] + 17 * math.sin(a), ring[1] + 17 * math.cos(a), H + 1.2)
    c.coin_line(-4, 258, 0, 278, H, 3)
    c.fail(-45, 45, -40, 315, -1, H - 1.5)
    for x, z in gates:
        c.waypoint(x, z, H, 45)
    # Once and a quarter round the ring, clockwise seen from above, from its south point, 17 m
    # out from its centre; then north past its west side to the finish.
    r = 17.0
    for deg in range(180, 180 + 450 + 1, 45):
        a = math.radians(deg)
        c.waypoint(ring[0] + r * math.sin(a), ring[1] + r * math.cos(a), H, 38)
    c.waypoint(-8, 245, H, 55)
    c.waypoint(0, 292, H, 55)
    return c


def courses():
    return [causeway(), sky_bridge(), pontoons(), stunt_tower(), cone_loops()]


COURSES = courses()
ROUTES = [c.routed() for c in COURSES]


def objects():
    handler = obj("Level Handler", components=[comp("LevelHandler", LevelsData=[
        {"Level": ref(f"Levels/Level {n + 1}"), "StartPoint": ref(f"Missions/Start point {n + 1}")}
        for n in range(len(COURSES))])])
    missions = obj("Missions", children=[marker(n) for n in range(len(COURSES))])
    levels = obj("Levels", children=[c.template() for c in COURSES])
    return [handler, missions, levels]


def write_prefabs(content):
    """Writes the prefabs the levels and mission markers place to CONTENT/prefabs/Levels/."""
    folder = os.path.join(content, "prefabs")
    write_prefab(folder, START_POINT, start_point())
    write_prefab(folder, LEVEL_COIN_PREFAB, obj("Coin", components=[
        mesh("CoinDisc", "Gold"), comp("SphereCollider", radius=1.6, isTrigger=True),
        comp("Coins", _score=LEVEL_COIN, _clip="audio/Coin.wav"),
        comp("Spinner")]))


def write_routes(content):
    """Writes the autopilot's routes to CONTENT/levels/LevelRoutes.json."""
    folder = os.path.join(content, "levels")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "LevelRoutes.json")
    with open(path, "w") as f:
        json.dump({"levels": ROUTES}, f, indent=1)
        f.write("\n")
    print(f"levels: wrote {path} ({len(ROUTES)} routes)")


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_routes(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content"))
