"""The garage: its screen on the canvas, the showroom and the drivable vehicles.

The showroom stands on the spawn street (Street 2, z = -150) just east of the spawn crossing
(100, 0, -150): six display bays in a row along the street, each a low pad with a turntable, a
backdrop wall with neon along the south kerb, two spot lights and a start beacon on the crossing.
The garage runs in spawn-point mode: each car stands on its own bay and the camera slides along
the row (x + 1, height 1.7, 5.5 m in front) with the fixed rotation of "Showroom/Camera Init".
Play leaves the car on its bay as the player's car, so the run starts right on the street.

The pads carry their own colliders, so the displayed car stands before the Day Scene's ground
arrives. Only vehicle 0 is active in the file; every other car waits inactive, and the garage
keeps exactly one of them shown (and so one active player vehicle) at a time.

Clear of the world: Avenue 3 (x 93..107) stays open, the bays stop short of path 2's and path
5's first guide at x 162.5 (car 6 stands beyond it), and the backdrop keeps to the verge
between the road (z > -157) and the city block (buildings from z -168).

The screen's controls, by path (the autopilot and the scripts press them):
  Canvas/Garage/Back, Canvas/Garage/Previous, Canvas/Garage/Next        browse and leave
  Canvas/Garage/Play ("DRIVE"), Canvas/Garage/Buy, Canvas/Garage/Unlock Video
                                           whichever fits the car on show (only one is shown)
  Canvas/Garage/Upgrade, Canvas/Garage/Unlock Paints                     rewarded videos
  Canvas/Garage/Colour Plate/Paint 1..8                                  the paint swatches
  Canvas/Garage/Power 1..3                                               the power test
  Canvas/Garage/Insufficient Cash                                        the refusal panel
Vehicle 1 ("Viper RS") is the first car for sale; vehicle 3 ("Nightshade") unlocks by video.

Besides the scene objects the module writes the garage's own materials
(content/materials/garage/*.json) when the scenes are generated: each car's body material is its
own file, because painting recolours the shared material of the catalogue entry.
"""
import json
import math
import os

import sys

import uikit
from common import bind, comp, obj, vec

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "worldgen"))
sys.path.insert(0, os.path.join(HERE, "..", "modelgen"))
import worldgen  # noqa: E402
import cars  # noqa: E402  the cars' models and wheel layouts (tools/modelgen)


SPAWN = worldgen.SPAWN             # the spawn crossing; the showroom's origin
BAY_X0, BAY_STEP = 14.0, 11.0      # bay k stands at x = SPAWN.x + BAY_X0 + k * BAY_STEP
PAD_TOP = 0.08                     # the pads' top above the road
DISPLAY_YAW = 70.0                 # cars face east, turned to show their front three quarters
START_YAW = 90.0                   # in the file the cars face east straight down the spawn street:
                                   # a fresh world's first drive starts on its bay, square to the road
SCREEN = "Canvas/Garage"

# The catalogue and the paints are data a designer edits: content/garage/Vehicles.json. One
# palette for every car (the swatches on the colour plate show it in this order); each car's stats
# (speed, acceleration, handling), price, video unlock and tuning. Vehicle 0 is the free starter.
# Each car is drawn by its model (content/models/cars/<model>.glb, tools/modelgen/cars.py), which
# also gives its size, its paint's first colour and its wheel layout.
def read_catalogue():
    path = os.path.join(HERE, "..", "..", "content", "garage", "Vehicles.json")
    with open(path) as f:
        data = json.load(f)
    palette = [(p["name"], p["colour"]) for p in data["palette"]]
    vehicles = [dict(v, stats=tuple(v["stats"])) for v in data["vehicles"]]
    return palette, vehicles


PALETTE, VEHICLES = read_catalogue()
MODELS = {c["name"]: c for c in cars.CARS}
for _k, _v in enumerate(VEHICLES):
    _m = MODELS[_v["model"]]
    _v["wheel"] = _m["wheel"]
    _v["colour"] = list(_m["colour"])
    # The model draws its body with the catalogue entry's own paint material.
    assert _m["paint"] == f"garage/Body{_k + 1}", (_v["name"], _m["paint"])

POWERS = [("Nitro", [1.0, 0.55, 0.1, 1]), ("Turbo", [0.3, 0.8, 1.0, 1]),
          ("Burnout", [0.85, 0.85, 0.85, 0.8])]

# --- materials -----------------------------------------------------------------------------------

MATERIALS = {
    "Glass": {"colors": {"_Color": [0.22, 0.28, 0.38, 1]}},
    "Tyre": {"colors": {"_Color": [0.07, 0.07, 0.08, 1]}},
    "Rim": {"colors": {"_Color": [0.82, 0.84, 0.88, 1]}},
    "Grille": {"colors": {"_Color": [0.03, 0.03, 0.04, 1]}},
    "Trim": {"colors": {"_Color": [0.09, 0.09, 0.10, 1]}},
    "Headlight": {"shader": "Unlit", "colors": {"_Color": [1.0, 0.97, 0.85, 1]}},
    "Taillight": {"shader": "Unlit", "colors": {"_Color": [0.55, 0.03, 0.03, 1]}},
    "BrakeLight": {"shader": "Unlit", "colors": {"_Color": [1.0, 0.12, 0.08, 1]}},
    "Beam": {"shader": "Unlit", "colors": {"_Color": [1.0, 0.95, 0.7, 0.35]}},
    "Stripe": {"colors": {"_Color": [1, 1, 1, 1]}, "textures": {"_MainTex": "textures/Checker.png"}},
    "Pad": {"colors": {"_Color": [0.10, 0.11, 0.13, 1]}},
    "Turntable": {"colors": {"_Color": [0.55, 0.58, 0.64, 1]}, "textures": {"_MainTex": "textures/Grid.png"}},
    "Wall": {"colors": {"_Color": [0.09, 0.10, 0.14, 1]}},
    "Panel": {"colors": {"_Color": [0.18, 0.20, 0.26, 1]}},
    "NeonCyan": {"shader": "Unlit", "colors": {"_Color": [0.15, 0.9, 1.0, 1]}},
    "NeonPink": {"shader": "Unlit", "colors": {"_Color": [1.0, 0.2, 0.65, 1]}},
    "NeonGold": {"shader": "Unlit", "colors": {"_Color": [1.0, 0.78, 0.2, 1]}},
    "LightBox": {"shader": "Unlit", "colors": {"_Color": [0.95, 0.96, 1.0, 1]}},
}


def mat(name):
    return f"materials/garage/{name}.json"


def body_material(k):
    return mat(f"Body{k + 1}")


def write_materials(content):
    """Writes the garage's materials to CONTENT/materials/garage/."""
    folder = os.path.join(content, "materials", "garage")
    os.makedirs(folder, exist_ok=True)
    files = dict(MATERIALS)
    for k, v in enumerate(VEHICLES):
        # The paint colour: "_DiffuseColor" is what painting sets and what the renderer draws.
        files[f"Body{k + 1}"] = {"colors": {"_DiffuseColor": v["colour"]},
                                 "floats": {"_Glossiness": 0.8}}
    for name, m in files.items():
        m = {"shader": m.get("shader", "Standard"), **{k: v for k, v in m.items() if k != "shader"}}
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump(m, f)
            f.write("\n")


# --- small builders ------------------------------------------------------------------------------

def mesh(name, material, shadows=True):
    f = {"mesh": name, "material": material}
    if not shadows:
        f["castShadows"] = False
    return comp("MeshRenderer", **f)


def part(name, mesh_name, material, pos, scale, rot=(0, 0, 0), shadows=True, components=()):
    return obj(name, pos=pos, rot=rot, scale=scale,
               components=[mesh(mesh_name, material, shadows)] + list(components))


def sparks(name, pos, rot, colour, burst=0, rate=0.0, speed=6.0, size=0.25, life=1.2,
           cone=30.0, gravity=0.5, looping=False, play=False, duration=1.0, active=True):
    return obj(name, pos=pos, rot=rot, active=active, components=[comp(
        "ParticleSystem", duration=duration, looping=looping, playOnAwake=play,
        startLifetime=life, startSpeed=speed, startSize=size, startColor=colour,
        emissionRate=rate, burstCount=burst, coneAngle=cone, gravity=gravity,
        maxParticles=400)])


# --- the vehicles --------------------------------------------------------------------------------

def ride_height(v):
    # Origin above the ground at rest: connection 0.1 below it, 0.35 of spring, the wheel, less
    # the static sag of about 5 cm (the same for every mass: the springs scale with it).
    return 0.1 + 0.35 + v["wheel"] - 0.05


def display_point(k):
    """Bay k's display point for vehicle k, in world coordinates."""
    v = VEHICLES[k]
    x = SPAWN[0] + BAY_X0 + k * BAY_STEP
    return (x, PAD_TOP + ride_height(v) + 0.01, SPAWN[2])


def tuned(v):
    """The tuning with the model's wheel layout filled in."""
    m = MODELS[v["model"]]
    layout = {k: m[k] for k in ("halfTrack", "frontAxle", "rearAxle")}
    return {**layout, **v["tuning"]}


def power_effects(v):
    """What the power test shows: "SuperPower1" nitro flames, "SuperPower2" turbo sparks,
    "SuperPower3" a burnout's smoke, each from the tail while its parameter is on."""
    half = MODELS[v["model"]]["length"] / 2
    y = -ride_height(v) + 0.45
    nitro, turbo, smoke = POWERS
    return obj("Powers", children=[
        sparks("Nitro", (0, y, -half - 0.1), (0, 180, 0), nitro[1], rate=160, speed=7, size=0.22,
               life=0.35, cone=8, gravity=0, looping=True, play=True, active=False),
        sparks("Turbo", (0, y + 0.3, -half + 0.3), (-60, 180, 0), turbo[1], rate=180, speed=5,
               size=0.18, life=0.5, cone=35, gravity=0.8, looping=True, play=True, active=False),
        sparks("Burnout", (0, -ride_height(v) + 0.15, -half + 0.8), (-10, 180, 0), smoke[1], rate=70,
               speed=2.5, size=0.9, life=1.6, cone=45, gravity=-0.05, looping=True, play=True,
               active=False),
    ])


def cabin_box(m):
    """The cabin's collider from the model's design: size and centre, ground frame."""
    k = m["cabin"]
    base = max(s[1] for s in m["stations"]) - 0.05
    z0, z1 = k["front"], k["rear"]
    if "cargo" in m["extras"]:
        z1 = m["stations"][-1][0]  # the cargo box stands behind the cab
    return ((2 * k["belt"] - 0.1, k["roof"] - base, z0 - z1 - 0.1),
            (0, (k["roof"] + base) / 2, (z0 + z1) / 2))


def vehicle(k):
    v = VEHICLES[k]
    m = MODELS[v["model"]]
    name = v["name"]
    path = f"Vehicles/{name}"
    t = tuned(v)
    tuning = dict(t)
    tuning["wheelRadius"] = v["wheel"]
    y0 = -ride_height(v)
    half = m["length"] / 2
    beam_y = y0 + m["stations"][1][1] - 0.15
    size, centre = cabin_box(m)
    model = f"{path}/Model"
    children = [
        # The car as drawn: the body (which leans) and the four wheels the car poses.
        {"prefab": f"models/cars/{v['model']}.glb", "name": "Model",
         "transform": {"position": vec(0, y0, 0)}},
        # The cabin's collider, as on every car the game builds.
        obj("Cabin", pos=(0, y0 + centre[1], centre[2]),
            components=[comp("BoxCollider", size=vec(*size))]),
        obj("Low Beam", active=False, children=[
            part("Glow L", "Box", mat("Beam"), (-0.62, beam_y, half + 0.6), (0.9, 0.05, 1.2),
                 shadows=False),
            part("Glow R", "Box", mat("Beam"), (0.62, beam_y, half + 0.6), (0.9, 0.05, 1.2),
                 shadows=False)]),
        power_effects(v),
    ]
    x, y, z = display_point(k)
    return obj(name, pos=(x, y, z), rot=(0, START_YAW, 0), active=(k == 0), components=[
        comp("RigidBody", mass=t.get("mass", 1200), angularDrag=0.1, interpolate=True),
        comp("BoxCollider", size=vec(m["width"] - 0.2, 0.6, m["length"] - 0.3), center=vec(0, 0.05, 0)),
        comp("CarController", tuning=tuning, lowBeam=f"{path}/Low Beam",
             wheelVisuals=[f"{model}/Wheel FL", f"{model}/Wheel FR", f"{model}/Wheel RL",
                           f"{model}/Wheel RR"]),
        comp("CarVisuals", body=f"{model}/Body", brakeLights=f"{model}/Body/Brake Lights"),
        comp("CheckTriggers"),
        comp("HandleTyreGrip"),
        comp("Animator", parameters=[{"name": f"SuperPower{n + 1}", "value": False}
                                     for n in range(len(POWERS))]),
        comp("PowerShow", effects=[f"{path}/Powers/{p}" for p, _ in POWERS]),
        # Drag-to-turn is the showroom's: the garage switches it on while the car is on show.
        comp("TouchRotateObject", enabled=False, rotateSpeed=5),
        comp("CarColor", carBody=[f"{model}/Body/Livery"],
             carTexture=["textures/Checker.png", "textures/Hazard.png", "textures/Grid.png"]),
    ], children=children)


def vehicles():
    return obj("Vehicles", children=[vehicle(k) for k in range(len(VEHICLES))])


def catalogue():
    out = []
    for k, v in enumerate(VEHICLES):
        out.append({
            "VehicleName": v["name"],
            "Vehicle": f"Vehicles/{v['name']}",
            "spawnPoint": f"Showroom/Bay {k + 1}/Display Point",
            "VehiclePrice": v["price"],
            "UnlockWithVideo": v["video"],
            "specificationValues": dict(zip(("Specs1", "Specs2", "Specs3"), v["stats"])),
            "vehicleMat": body_material(k),
            "vehicleColor": [c for _, c in PALETTE],
        })
    return out


# --- the showroom --------------------------------------------------------------------------------

def bay(k):
    x = BAY_X0 + k * BAY_STEP
    dy = display_point(k)[1]
    studs = []
    for n in range(12):
        a = 2 * math.pi * n / 12
        studs.append(part(f"Stud {n + 1}", "Box", mat("NeonCyan"),
                          (2.75 * math.cos(a), 0.025, 2.75 * math.sin(a)), (0.18, 0.02, 0.18),
                          shadows=False))
    return obj(f"Bay {k + 1}", pos=(x, 0, 0), children=[
        obj("Pad", components=[comp("BoxCollider", size=vec(6.2, PAD_TOP, 6.2),
                                    center=vec(0, PAD_TOP / 2, 0))],
            children=[part("Base", "Cylinder", mat("Pad"), (0, PAD_TOP / 2 - 0.01, 0),
                           (6.6, PAD_TOP - 0.02, 6.6)),
                      part("Rim", "Cylinder", mat("NeonGold"), (0, 0.02, 0), (6.8, 0.03, 6.8),
                           shadows=False)]),
        obj("Turntable", pos=(0, PAD_TOP - 0.01, 0),
            components=[comp("Rotation", axis="Y", speedRot=14)],
            children=[part("Disc", "Cylinder", mat("Turntable"), (0, 0, 0), (6.0, 0.02, 6.0))] + studs),
        obj("Display Point", pos=(0, dy, 0), rot=(0, DISPLAY_YAW, 0)),
        sparks("Confetti Gold", (0, 0.3, 0), (-90, 0, 0), [1.0, 0.82, 0.2, 1], burst=90, speed=8,
               size=0.18, life=1.6, cone=40, gravity=0.7, duration=0.5),
        sparks("Confetti Cyan", (0, 0.3, 0), (-90, 0, 0), [0.3, 0.9, 1.0, 1], burst=70, speed=7,
               size=0.15, life=1.5, cone=50, gravity=0.7, duration=0.5),
    ])


def backdrop():
    """The wall behind the bays with its neon, pillars and light boxes, on the south verge."""
    x0, x1 = BAY_X0 - 6, BAY_X0 + (len(VEHICLES) - 1) * BAY_STEP + 6
    cx, length = (x0 + x1) / 2, x1 - x0
    z = -12.5
    kids = [
        part("Wall", "Box", mat("Wall"), (cx, 3.5, z), (length, 7, 0.5),
             components=[comp("BoxCollider")]),
        part("Neon Low", "Box", mat("NeonCyan"), (cx, 0.5, z + 0.3), (length, 0.08, 0.05), shadows=False),
        part("Neon High", "Box", mat("NeonPink"), (cx, 6.2, z + 0.3), (length, 0.12, 0.05), shadows=False),
        part("Sign", "Box", mat("Panel"), (cx, 8.2, z), (22, 2.2, 0.4)),
        part("Sign Glow", "Box", mat("NeonGold"), (cx, 8.2, z + 0.22), (20, 1.4, 0.05), shadows=False),
    ]
    for k in range(len(VEHICLES)):
        x = BAY_X0 + k * BAY_STEP
        # A glowing frame behind each bay: light bars over and under a dark panel.
        kids.append(part(f"Frame {k + 1}", "Box", mat("Panel"), (x, 3.4, z + 0.26), (8.4, 4.2, 0.05)))
        kids.append(part(f"Light Bar {k + 1}", "Box", mat("LightBox"), (x, 5.35, z + 0.3),
                         (8.0, 0.18, 0.05), shadows=False))
        kids.append(part(f"Glow Bar {k + 1}", "Box", mat("NeonGold"), (x, 1.45, z + 0.3),
                         (8.0, 0.08, 0.05), shadows=False))
    for k in range(len(VEHICLES) + 1):
        x = BAY_X0 - BAY_STEP / 2 + k * BAY_STEP
        kids.append(part(f"Pillar {k + 1}", "Box", mat("Panel"), (x, 3.5, z + 0.5), (0.6, 7, 0.6),
                         components=[comp("BoxCollider")]))
        kids.append(part(f"Pillar Neon {k + 1}", "Box", mat("NeonCyan"), (x, 3.5, z + 0.82),
                         (0.08, 6.4, 0.05), shadows=False))
    return obj("Backdrop", children=kids)


def showroom():
    first_x = BAY_X0
    children = [
        # The camera's starting pose: high and to the right; it slides in to the first car.
        obj("Camera Init", pos=(first_x + 9, 4.2, 13), rot=(13, 192, 0)),
        # Where the reset button puts the player's car: on the crossing, facing north.
        obj("Spawn Point", pos=(0, 0.9, 0)),
        obj("Lights", children=[
            obj("Spot West", pos=(BAY_X0 + 1.0 * BAY_STEP, 9, 4), rot=(62, 180, 0),
                components=[comp("Light", type="Spot", color=[1.0, 0.93, 0.82, 1], intensity=1.6,
                                 range=26, spotAngle=100)]),
            obj("Spot East", pos=(BAY_X0 + 4.0 * BAY_STEP, 9, 4), rot=(62, 180, 0),
                components=[comp("Light", type="Spot", color=[0.85, 0.92, 1.0, 1], intensity=1.6,
                                 range=26, spotAngle=100)]),
        ]),
        # Played on Play: a green fountain on the crossing, where the path guides start.
        sparks("Start Beacon", (0, 0.2, 0), (-90, 0, 0), [0.25, 1.0, 0.45, 1], burst=120, rate=40,
               speed=9, size=0.3, life=1.4, cone=12, gravity=0.6, duration=2.5),
        backdrop(),
    ] + [bay(k) for k in range(len(VEHICLES))]
    # Drive from a garage opened in the menu adds the world the car is about to drive into.
    return obj("Showroom", pos=SPAWN, components=[comp("LoadMissingScene", sceneName="Day Scene")],
               children=children)


def unlock_particles():
    out = []
    for k in range(len(VEHICLES)):
        out += [f"Showroom/Bay {k + 1}/Confetti Gold", f"Showroom/Bay {k + 1}/Confetti Cyan"]
    return out


# --- the screen ----------------------------------------------------------------------------------

PANEL = "textures/RoundedPanel.png"
DISC = "textures/Disc.png"
WHITE = [1, 1, 1, 1]
INK = [0.06, 0.07, 0.10, 0.78]
GOLD = [1.0, 0.78, 0.18, 1]


def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None):
    f = {"anchoredPosition": list(pos), "sizeDelta": list(size), "anchorMin": list(amin),
         "anchorMax": list(amax if amax else amin)}
    return comp("RectTransform", **f)


def image(colour, sprite=None, raycast=False, **extra):
    """The canvas kit's image, passing touches through unless asked (most of the garage's
    images are decoration over its buttons)."""
    return uikit.image(colour, sprite, raycast, **extra)


def text(value, size=40, colour=WHITE, align="MiddleCenter", bold=True):
    return uikit.label(value, size, colour, align, bold)


def label(name, value, pos, size, font=40, colour=WHITE, align="MiddleCenter", amin=(0.5, 0.5),
          bold=True):
    return obj(name, components=[rect(pos, size, amin), text(value, font, colour, align, bold)])


def icon(name, sprite, pos, size, colour=WHITE, rot=0):
    return obj(name, rot=(0, 0, rot), components=[rect(pos, size), image(colour, sprite)])


def button(name, pos, size, colour, bindings, caption=None, font=44, amin=(0.5, 0.5),
           children=(), active=True, sprite=PANEL):
    kids = list(children)
    if caption:
        kids.append(label("Label", caption, (0, 0), size, font))
    return obj(name, active=active, components=[
        rect(pos, size, amin), image(colour, sprite, raycast=True),
        comp("Button", onClick=bindings)], children=kids)


def garage(method, **argument):
    return bind(SCREEN, "VehicleSelection", method, **argument)


def click():
    return bind("Canvas", "UIManager", "ButtonSound")


def stats_panel():
    rows = []
    for n, title in enumerate(["SPEED", "ACCELERATION", "HANDLING"]):
        y = 20 - n * 78
        rows += [
            label(f"Label {n + 1}", title, (0, y + 22), (380, 30), 24, [0.75, 0.8, 0.9, 1], "MiddleLeft"),
            obj(f"Bar Back {n + 1}", components=[rect((0, y - 8), (380, 22)),
                                                 image([1, 1, 1, 0.12], PANEL)]),
            obj(f"Bar {n + 1}", components=[rect((0, y - 8), (380, 22)), image(
                [0.2, 0.85, 1.0, 1] if n != 1 else [1.0, 0.72, 0.15, 1], PANEL, type="Filled",
                fillMethod="Horizontal", fillOrigin=0, fillAmount=0.5)]),
        ]
    return obj("Stats", components=[rect((270, 90), (440, 400), (0, 0.5)), image(INK, PANEL)],
               children=[
                   label("Name", "Falcon GT", (0, 150), (420, 70), 44, WHITE),
                   obj("Price Tag", components=[rect((0, 88), (390, 52)), image([1, 1, 1, 0.1], PANEL)],
                       children=[icon("Coin", "textures/Coin.png", (-162, 0), (40, 40)),
                                 label("Price", "Open", (20, 0), (320, 52), 32, GOLD)]),
               ] + rows)


def colour_plate():
    swatches = []
    for n, (name, c) in enumerate(PALETTE):
        col, row = n % 2, n // 2
        swatches.append(button(f"Paint {n + 1}", (-52 + col * 104, 110 - row * 96), (84, 84), c,
                               [garage("SetVehicleColor", int=n), click()], sprite=DISC,
                               children=[icon("Ring", DISC, (0, 0), (96, 96), [1, 1, 1, 0.25])]))
    return obj("Colour Plate", components=[rect((-150, 100), (230, 470), (1, 0.5)), image(INK, PANEL)],
               children=[label("Title", "PAINT", (0, 200), (220, 50), 34, WHITE)] + swatches)


def screen():
    """The "Garage" screen, placed under "Canvas" by ui.py."""
    play_row_y = 95
    power_buttons = [label("Power Title", "TEST POWER", (230, 205), (360, 40), 26,
                           [0.75, 0.8, 0.9, 1], amin=(0, 0))]
    for n, (name, c) in enumerate(POWERS):
        power_buttons.append(button(
            f"Power {n + 1}", (110 + n * 120, 125), (100, 100), [0.08, 0.09, 0.12, 0.85],
            [garage("TestPower", int=n + 1), click()], amin=(0, 0), sprite=DISC,
            children=[icon("Glow", DISC, (0, 0), (64, 64), c),
                      label("Label", name.upper(), (0, -68), (140, 30), 22, WHITE)]))
    return obj("Garage", active=False, components=[
        rect((0, 0), (0, 0), (0, 0), (1, 1)),
        image([0, 0, 0, 0]),
        comp("CanvasGroup"),
        comp("AudioSource", playOnAwake=False),
        comp("VehicleSelection", **{
            "vehiclesList": catalogue(),
            "characterStats": {"VehicleName": f"{SCREEN}/Stats/Name",
                               "SpecsBar1": f"{SCREEN}/Stats/Bar 1",
                               "SpecsBar2": f"{SCREEN}/Stats/Bar 2",
                               "SpecsBar3": f"{SCREEN}/Stats/Bar 3"},
            "totalEarningTxt": f"{SCREEN}/Cash/Amount",
            "vehiclePrice": f"{SCREEN}/Stats/Price Tag/Price",
            "playButton": f"{SCREEN}/Play",
            "BuyButton": f"{SCREEN}/Buy",
            "RewardedButton": f"{SCREEN}/Unlock Video",
            "upgradeButton": f"{SCREEN}/Upgrade",
            "UnlockPaintsButton": f"{SCREEN}/Unlock Paints",
            "nextButtonSound": "audio/Next.wav",
            "backButtonSound": "audio/Back.wav",
            "loseSound": "audio/Lose.wav",
            "insufficientCash": f"{SCREEN}/Insufficient Cash",
            "previousScreen": "Canvas/Menu",
            "Lock": f"{SCREEN}/Lock",
            "ColorPlate": f"{SCREEN}/Colour Plate",
            "useStaticPosition": False,
            "defaultSpawnPoint": "Showroom/Spawn Point",
            "smoothSpeed": 5,
            "unlockParticles": unlock_particles(),
            "directionParticle": "Showroom/Start Beacon",
        }),
    ], children=[
        # The top bar: back, the title, the cash.
        obj("Top Bar", components=[rect((0, -60), (0, 120), (0, 1), (1, 1)),
                                   image([0.04, 0.05, 0.08, 0.72])],
            children=[label("Title", "GARAGE", (330, 0), (320, 100), 56, WHITE, "MiddleLeft",
                            amin=(0, 0.5))]),
        button("Back", (100, -60), (130, 96), [0.9, 0.25, 0.25, 1],
               [garage("Back"), bind("Canvas", "UIManager", "ActivateScreen", object="Canvas/Menu")],
               amin=(0, 1), children=[icon("Arrow", "textures/Arrow.png", (0, 0), (64, 64), WHITE, -90)]),
        obj("Cash", components=[rect((-210, -60), (340, 84), (1, 1)), image([0, 0, 0, 0.55], PANEL)],
            children=[icon("Coin", "textures/Coin.png", (-125, 0), (60, 60)),
                      label("Amount", "0", (30, 0), (240, 84), 46, GOLD, "MiddleLeft")]),
        stats_panel(),
        button("Upgrade", (270, -170), (440, 90), [0.15, 0.62, 0.95, 1],
               [garage("UpgradeVehicle"), click()], amin=(0, 0.5),
               children=[label("Label", "UPGRADE", (30, 0), (360, 90), 40),
                         icon("Video", "textures/Arrow.png", (-160, 0), (46, 46), WHITE, 90)]),
        colour_plate(),
        button("Unlock Paints", (-150, -185), (230, 80), [0.75, 0.25, 0.9, 1],
               [garage("UnlockVehiclePaints"), click()], amin=(1, 0.5),
               children=[label("Label", "ALL PAINTS", (30, 0), (170, 80), 27),
                         icon("Video", "textures/Arrow.png", (-90, 0), (30, 30), WHITE, 90)]),
        # The lock over a car not yet owned.
        obj("Lock", components=[rect((0, 170), (140, 140)), image([1, 1, 1, 0.9], "textures/Lock.png")],
            children=[label("Label", "LOCKED", (0, -105), (300, 50), 38, WHITE)]),
        # The row at the bottom: browse, and play, buy or unlock the car on show.
        button("Previous", (-360, play_row_y), (130, 130), [0.06, 0.07, 0.1, 0.8],
               [garage("PreviousObject")], amin=(0.5, 0), sprite=DISC,
               children=[icon("Arrow", "textures/Arrow.png", (0, 0), (70, 70), WHITE, -90)]),
        button("Next", (360, play_row_y), (130, 130), [0.06, 0.07, 0.1, 0.8],
               [garage("NextObject")], amin=(0.5, 0), sprite=DISC,
               children=[icon("Arrow", "textures/Arrow.png", (0, 0), (70, 70), WHITE, 90)]),
        button("Play", (0, play_row_y), (440, 130), [0.18, 0.78, 0.3, 1],
               [garage("Play"), bind("Showroom", "LoadMissingScene", "LoadIfMissing"),
                bind("Game Manager", "GameManager", "ActiveVehicle")],
               "DRIVE", 60, amin=(0.5, 0)),
        button("Buy", (0, play_row_y), (440, 130), [1.0, 0.6, 0.1, 1], [garage("BuyItem")],
               amin=(0.5, 0), children=[label("Label", "BUY", (30, 0), (300, 130), 60),
                                        icon("Coin", "textures/Coin.png", (-110, 0), (64, 64))]),
        button("Unlock Video", (0, play_row_y), (440, 130), [0.75, 0.25, 0.9, 1],
               [garage("UnlockWithVideo")], amin=(0.5, 0),
               children=[label("Label", "FREE UNLOCK", (40, 0), (340, 130), 42),
                         icon("Video", "textures/Arrow.png", (-178, 0), (48, 48), WHITE, 90)]),
        obj("Drag Hint", components=[rect((0, 250), (600, 40), (0.5, 0)),
                                      text("Drag the car to turn it", 26, [1, 1, 1, 0.6], bold=False)]),
    ] + power_buttons + [
        # Shown for two seconds when a purchase is refused.
        obj("Insufficient Cash", active=False, components=[
            rect((0, 0), (0, 0), (0, 0), (1, 1)), image([0, 0, 0, 0.55])], children=[
            obj("Dialog", components=[rect((0, 0), (760, 330)), image([0.1, 0.11, 0.15, 0.96], PANEL)],
                children=[icon("Coin", "textures/Coin.png", (0, 95), (90, 90)),
                          label("Title", "NOT ENOUGH CASH", (0, 10), (700, 70), 52, GOLD),
                          label("Hint", "Collect coins, jump, drift and win missions to earn more.",
                                (0, -75), (700, 50), 28, [0.85, 0.88, 0.95, 1], bold=False)])]),
    ])


# Bindings for the menu's garage button (the menu is built in ui.py): open the garage screen,
# lay the showroom out and show the first car with the camera on it.
OPEN_GARAGE = [
    bind("Canvas", "UIManager", "ActivateScreen", object=SCREEN),
    garage("SetInitialSettings"),
    garage("SelectObject", int=0),
]


def objects():
    """Top-level objects: the showroom and the vehicles."""
    return [showroom(), vehicles()]
