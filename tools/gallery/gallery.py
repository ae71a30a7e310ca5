#!/usr/bin/env python3
"""Writes the gallery's automation script: the fixed poses that scripts/gallery renders to PNG.

  tools/gallery/gallery.py SCRIPT.json

The script plays a first launch through the real screens: the privacy screen and the menu, fourteen
places in the open world, the loop, the water jump and the districts among them (the car put there,
the follow camera settled behind it), a flight over the water jump and a jump over Small ramp 1 in
slow motion, a drift, each level's start (after its countdown) and its finish gate seen
from its approach, then each car of the garage. Picture names are numbered in that order. The
level poses come from the level generator, so a moved course moves its pictures with it.
"""
import json
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "scenegen"))
sys.path.insert(0, os.path.join(here, "..", "worldgen"))

import levels  # noqa: E402
import stuntareas  # noqa: E402

RIDE = levels.RIDE + 0.1

# Places in the open world: (name, x, z, heading in degrees: 0 is north, +Z; 90 is east, +X).
PLACES = [
    ("spawn-street", 100, -150, 90),
    ("avenue-junction", -140, 60, 0),
    ("ring-road", 520, -300, 0),
    ("lake-shore", -540, 215, 270),
    ("mission-cone-loops", 350, -330, 0),
    ("stunt-loop", 250, -655, 90),
    ("water-jump", -575, 240, 235),
    # The districts round the city and the world's edge.
    ("motorway", 1745, -600, 0),
    ("harbour-quay", -2555, -480, 0),
    ("canyon-park", -1100, -2250, 90),
    ("countryside", -300, 1180, 270),
    ("village", 350, 2330, 0),
    ("world-edge", 2660, 600, 90),
    ("sea-edge", -2540, 300, 270),
]
CARS = 6


def step(verb, value):
    return {verb: value}


def shot(steps, name):
    steps.append(step("screenshot", name))


def put(steps, x, y, z, yaw):
    steps.append(step("move_car", {"position": [round(x, 2), round(y, 2), round(z, 2)],
                                   "rotation": [0, yaw, 0]}))


def settle(steps, seconds=1.5):
    steps.append(step("wait", seconds))


def finish_of(course):
    """Where the course's finish gate stands, in the course's own frame."""
    for p in course.parts:
        if p.get("name") == "Finish":
            return p["transform"]["position"]
    raise SystemExit(f"gallery: level {course.number} has no finish gate")


def script():
    steps = []
    n = 0

    def name(label):
        nonlocal n
        n += 1
        return f"{n:02d}-{label}"

    steps += [step("wait_for", {"path": "Canvas/Privacy/Accept", "seconds": 60}),
              step("press", "Canvas/Privacy/Accept"),
              step("wait_for", "Canvas/Menu")]
    settle(steps, 1.0)
    shot(steps, name("menu"))
    steps += [step("press", "Canvas/Menu/Play"), step("wait", 1.0),
              step("press", "Canvas/Mode/Free Ride"), step("wait", 1.0),
              step("press", "Canvas/Level/Day City"),
              step("wait_for", {"path": "Canvas/Gameplay", "seconds": 30})]
    settle(steps, 2.0)
    for label, x, z, yaw in PLACES:
        put(steps, x, RIDE, z, yaw)
        settle(steps, 2.0)
        shot(steps, name(label))

    # The water jump flat out with the boost from the start of its run-up: in the air over the
    # lake, in slow motion.
    heading = math.radians(stuntareas.JUMP_HEADING)
    lip_x, lip_z = stuntareas.JUMP_LIP
    back = stuntareas.JUMP_RUNUP
    put(steps, lip_x - math.sin(heading) * back, RIDE, lip_z - math.cos(heading) * back,
        stuntareas.JUMP_HEADING)
    settle(steps, 1.0)
    steps.append(step("drive", {"throttle": 1, "boost": True, "seconds": 7.75}))
    shot(steps, name("water-jump-flight"))
    steps.append(step("drive", {"brake": 1, "seconds": 3}))

    # Small ramp 1 rises northward at x = 100 from z = -300: a run-up from 150 m short of it,
    # flat out with the boost, then slow motion for the flight.
    put(steps, 100, RIDE, -450, 0)
    settle(steps, 1.0)
    steps.append(step("drive", {"throttle": 1, "boost": True, "seconds": 6.2}))
    steps.append(step("time_scale", 0.2))
    for k in range(3):
        steps.append(step("drive", {"throttle": 1, "seconds": 0.35}))
        shot(steps, name(f"jump-slow-motion-{k + 1}"))
    steps.append(step("time_scale", 1.0))
    steps.append(step("drive", {"brake": 1, "seconds": 3}))

    # A drift on the spawn street: up to speed, then the handbrake with the wheel turned.
    put(steps, -100, RIDE, -150, 90)
    settle(steps, 1.0)
    steps.append(step("drive", {"throttle": 1, "seconds": 4}))
    steps.append(step("drive", {"throttle": 1, "steer": 0.8, "handbrake": True, "seconds": 0.6}))
    shot(steps, name("drift"))
    steps.append(step("drive", {"brake": 1, "seconds": 3}))

    for course in levels.COURSES:
        k = course.number
        # Into the marker's ring, accept, wait out the countdown.
        steps.append(step("move_car", {"to": f"Missions/Start point {k}"}))
        settle(steps, 0.5)
        steps.append(step("drive", {"throttle": 0.6, "seconds": 2.5}))
        steps += [step("wait_for", {"path": "Canvas/Mission", "seconds": 10}),
                  step("press", "Canvas/Mission/Accept"),
                  step("wait", 0.5),
                  step("wait_for", {"path": "Canvas/Gameplay/Countdown", "active": False,
                                    "seconds": 20})]
        settle(steps, 1.0)
        shot(steps, name(f"level{k}-start"))
        fx, fy, fz = finish_of(course)
        top = fy - 2.5
        x, y, z = course.world(fx, top + RIDE, fz - 35)
        put(steps, x, y, z, course.yaw)
        settle(steps, 2.0)
        shot(steps, name(f"level{k}-finish"))
        # Over the line: the complete screen, Next, and the markers back ten seconds later.
        steps.append(step("drive", {"throttle": 0.7, "seconds": 4}))
        steps += [step("wait_for", {"path": "Canvas/Complete", "seconds": 10}),
                  step("press", "Canvas/Complete/Next"),
                  step("wait_for", "Canvas/Gameplay")]
        settle(steps, 10.5)

    steps += [step("press", "Canvas/Gameplay/Garage"), step("wait_for", "Canvas/Garage")]
    settle(steps, 1.5)
    for k in range(CARS):
        if k:
            steps.append(step("press", "Canvas/Garage/Next"))
            settle(steps, 1.5)
        shot(steps, name(f"garage-car{k + 1}"))
    return {"steps": steps}


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit("usage: gallery.py SCRIPT.json")
    with open(sys.argv[1], "w") as f:
        json.dump(script(), f, indent=1)
        f.write("\n")
