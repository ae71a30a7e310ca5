"""The gameplay canvas: the screen manager (UIManager) on "Canvas" and every screen but the
garage's, which garage.screen() builds and this module places as "Canvas/Garage".

Screens are direct children of "Canvas"; their buttons are direct children of the screens.
Screens change through UIManager.ActivateScreen (the instant switch under the fade overlay
"Canvas/Fade"); the panels that open over the game without a transition (mission offer, pause,
reward received) are shown and hidden through their PanelSwitch.

Flow, as the player (and the autopilot) takes it; each step is a button path to press:

  first launch only:  Canvas/Privacy/Accept            -> menu (later launches open the menu)
  menu into driving:  Canvas/Menu/Play                 -> mode screen
                      Canvas/Mode/Free Ride            -> map screen (Canvas/Mode/Missions too)
                      Canvas/Level/Day City            -> loading screen; GameManager.LoadSceneButton
                                                          (through WorldEntry.Enter, which skips it
                                                          when the world is already open)
                                                          adds the "Day Scene" 1 s later, which
                                                          opens the gameplay HUD (the button's
                                                          routine opens it again 3 s after the
                                                          press); the camera goes behind the car
  driving:            Canvas/Gameplay/Controls/{Throttle, Brake, Left, Right, Boost, Handbrake}
                      (held, not pressed: scripts drive with their "drive" step instead)
                      Canvas/Gameplay/Pause            -> pause panel over the frozen game:
                      Canvas/Pause/Resume, Canvas/Pause/Home (reloads the scene: the menu);
                      Esc (a gamepad's Start) presses Pause, and Resume while the panel is up
                      Canvas/Gameplay/Reset            -> car back on the road (GameManager.ResetVehicle)
                      Canvas/Gameplay/Garage           -> the garage (garage.OPEN_GARAGE); a level
                                                          being played is left first
                                                          (LevelHandler.LeaveLevel)
  a mission:          (drive into a marker)            -> Canvas/Mission (it holds the car, as
                                                          Complete and Fail do, and any screen
                                                          switch closes it), then
                      Canvas/Mission/Accept            -> the level starts (countdown), or
                      Canvas/Mission/Close             -> keep driving
  level won:          Canvas/Complete/Claim Reward     -> rewarded video pays the score again and,
                                                          once it has paid, back to driving
                      Canvas/Complete/Next             -> free driving (LevelHandler.NextLevel)
  level lost:         Canvas/Fail/Restart              -> the same level from its start
                      Canvas/Fail/Next                 -> free driving
  menu extras:        Canvas/Menu/Garage               -> the garage (garage.OPEN_GARAGE)
                      Canvas/Menu/Settings             -> settings; Canvas/Settings/Close -> menu
                      Canvas/Settings/Privacy Choices  -> the consent form again
                      Canvas/Menu/Rewarded Offer       -> offer; Canvas/Rewarded/Watch plays a
                                                          rewarded video, 1000 cash and
                                                          Canvas/Reward Received (its
                                                          Canvas/Reward Received/Collect closes it);
                                                          Canvas/Rewarded/Close -> menu

The menu is reached only at start-up (and through Home, which reloads the whole scene), so the
world is added exactly once per load of the gameplay scene.
"""
import sys

import garage
import levels
from common import bind, comp, obj
from uikit import (BLUE, COIN, DISC, DISC_FULL, GOLD, GREEN, HAZARD, INK, MUTED, NAVY, NAVY_LIGHT, ORANGE,
                   PURPLE, RED, SHADE, SKY, SLATE, WHITE, box, card, pill, rect, round_button,
                   screen, show, sound, stretch, text)

UI = "Canvas"
GM = "Game Manager"
LH = "Level Handler"

TOGGLE_ON = "textures/ToggleOn.png"
TOGGLE_OFF = "textures/ToggleOff.png"
ROUNDED = "textures/RoundedPanel.png"


def ui(method, **arg):
    return bind(UI, "UIManager", method, **arg)


def gm(method, **arg):
    return bind(GM, "GameManager", method, **arg)


def lh(method):
    return bind(LH, "LevelHandler", method)


def panel(path, method):
    return bind(path, "PanelSwitch", method)


def banner_ads(on_enable=True):
    """The top banner while the screen is up (the controller decides whether one is loaded)."""
    return comp("ShowAds", banner={"showBannerOnEnable": on_enable, "bannerAdPosition": "Top"})


def backdrop(tint="#31487A"):
    """The menus' backdrop: the sky gradient darkened, a hazard stripe at the foot."""
    return [obj("Sky", components=[stretch(), comp("Image", color=tint, sprite=SKY,
                                                   raycastTarget=False)]),
            box("Stripe", pos=(0, 14), size=(1920, 28), sprite=HAZARD, anchor="b",
                color="#FFFFFFCC")]


def heading(s, y=330):
    return text("Heading", s, pos=(0, y), size=(1400, 110), font=84)


def back_button(target):
    return round_button("Back", "\u25C0", (100, -100), 120, SLATE, [sound(), show(target)],
                        anchor="tl", font=50)


# --- screens --------------------------------------------------------------------------------


# The end of every route from the menu into driving: the loading screen while the game manager
# adds the world (1 s) and then opens the gameplay HUD; the camera goes behind the player's car.
# The entry (WorldEntry on the game manager's object) adds the world only when it is not open
# yet, as when the player comes back to the menu from the garage: then it opens the HUD at once.
INTO_THE_WORLD = [show("Canvas/Loading"), bind(GM, "WorldEntry", "Enter"), gm("ActiveVehicle")]


def privacy():
    body = ("We use your device's advertising identifier to show ads that keep\n"
            "Stunt Drive free, and we store your progress on this device.\n"
            "Tap Accept to agree, or read how we handle your data.")
    return screen("Privacy", backdrop() + [
        card("Card", (0, 0), (1320, 640)),
        text("Heading", "YOUR PRIVACY", pos=(0, 210), size=(1100, 100), font=72),
        text("Body", body, pos=(0, 40), size=(1200, 200), font=34, color=MUTED, bold=False),
        pill("Accept", "ACCEPT", (230, -190), (420, 120), GREEN,
             [sound(), ui("PrivacyAccept")]),
        pill("Read Policy", "READ POLICY", (-230, -190), (420, 120), SLATE,
             [sound(), ui("PrivacyRead")]),
    ])


def cash_chip(name_prefix, text_name, pos, anchor, components=()):
    """A cash display: a dark rounded chip, a coin and the figure (the figure's own object is
    `text_name`, so widgets can write it)."""
    x, y = pos
    return [
        card(f"{name_prefix}Chip", (x, y), (360, 96), NAVY, radius=48, anchor=anchor),
        box(f"{name_prefix}Coin", pos=(x - 130, y), size=(72, 72), sprite=COIN, anchor=anchor),
        text(text_name, "0", pos=(x + 30, y), size=(240, 90), font=50, color=GOLD, align="l",
             anchor=anchor, components=components),
    ]


def menu():
    return screen("Menu", backdrop() + [
        text("Title Shadow", "STUNT DRIVE", pos=(7, 233), size=(1500, 200), font=170,
             color="#00000080"),
        text("Title", "STUNT DRIVE", pos=(0, 240), size=(1500, 200), font=170),
        text("Tagline", "OPEN WORLD STUNTS", pos=(0, 110), size=(1000, 60), font=42, color=GOLD),
        *cash_chip("Cash ", "Cash", (220, -80), "tl",
                   [comp("Score", textMesh="Canvas/Menu/Cash")]),
        pill("Play", "PLAY  \u25B6", (0, -70), (600, 170), GREEN, [sound(), show("Canvas/Mode")],
             font=78),
        pill("Garage", "GARAGE", (-340, -290), (460, 130), ORANGE,
             [sound()] + list(garage.OPEN_GARAGE), font=52),
        pill("Rewarded Offer", "FREE 1000", (340, -290), (460, 130), GOLD,
             [sound(), show("Canvas/Rewarded")], font=52, caption_color=INK, icon=COIN),
        round_button("Settings", "\u2699", (-100, -100), 130, SLATE,
                     [sound(), show("Canvas/Settings")], anchor="tr", font=76),
    ], components=[banner_ads(), comp("AppRating")])


def mode_card(name, title, lines, x, color):
    return [
        card(f"{name} Card", (x, 0), (640, 480), NAVY),
        box(f"{name} Badge", pos=(x, 140), size=(150, 150), color=color, sprite=DISC),
        text(f"{name} Title", title, pos=(x, 20), size=(600, 80), font=56),
        text(f"{name} Text", lines, pos=(x, -70), size=(600, 100), font=30, color=MUTED,
             bold=False),
    ]


def mode():
    free = mode_card("Free Ride", "FREE RIDE",
                     "Roam the city: jump, drift and\ncollect cash at your own pace", -360, BLUE)
    missions = mode_card("Missions", "MISSIONS",
                         "Find the markers and beat\nfive stunt levels for big rewards", 360,
                         ORANGE)
    free.append(text("Free Ride Glyph", "\u221E", pos=(-360, 142), size=(150, 150), font=96))
    missions.append(text("Missions Glyph", "\u2605", pos=(360, 142), size=(150, 150), font=86))
    return screen("Mode", backdrop() + [heading("SELECT MODE")] + free + missions + [
        pill("Free Ride", "SELECT", (-360, -180), (380, 110), BLUE,
             [sound(), ui("ModeButton", int=0), show("Canvas/Level")]),
        pill("Missions", "SELECT", (360, -180), (380, 110), ORANGE,
             [sound(), ui("ModeButton", int=1), show("Canvas/Level")]),
        back_button("Canvas/Menu"),
    ], components=[banner_ads()])


def level():
    return screen("Level", backdrop() + [
        heading("SELECT MAP"),
        card("Map Card", (0, -10), (1180, 520), NAVY),
        box("Map Picture", pos=(-270, 0), size=(520, 400), sprite=SKY, color="#FFFFFF"),
        box("Map Ground", pos=(-270, -120), size=(520, 160), color="#3E7B3A"),
        box("Map Road", pos=(-270, -150), size=(520, 44), color="#3B3F47"),
        box("Map Ramp", pos=(-190, -105), size=(200, 26), color=ORANGE),
        text("Map Name", "DAY CITY", pos=(290, 130), size=(520, 90), font=64, align="l"),
        text("Map Facts", "1.4 km open world\nramps, drift pad, speed zones\n5 missions",
             pos=(290, 10), size=(520, 150), font=32, color=MUTED, align="l", bold=False),
        pill("Day City", "DRIVE  \u25B6", (420, -170), (420, 120), GREEN,
             [sound()] + INTO_THE_WORLD),
        back_button("Canvas/Mode"),
    ], components=[banner_ads()])


def loading():
    ring = 300
    radial = obj("Radial", components=[rect((0, 40), (ring, ring)),
                                       comp("RadialProgressBar",
                                            image="Canvas/Loading/Radial/Ring",
                                            loadingpercent="Canvas/Loading/Radial/Percent")],
                 children=[
                     box("Track", size=(ring, ring), color=NAVY_LIGHT, sprite=DISC),
                     box("Ring", size=(ring, ring), color=ORANGE, sprite=DISC, type="Filled",
                         fillMethod="Radial360", fillOrigin=0, fillAmount=0),
                     box("Hole", size=(ring - 56, ring - 56), color=INK, sprite=DISC),
                     text("Percent", "0%", size=(ring, 100), font=64),
                 ])
    return screen("Loading", backdrop("#24365E") + [
        radial,
        text("Heading", "LOADING DAY CITY", pos=(0, -200), size=(1400, 90), font=60),
        text("Tip", "Tip: hold the handbrake through a turn to drift for cash", pos=(0, -290),
             size=(1400, 60), font=32, color=MUTED, bold=False),
    ])


def control(name, kind, glyph, pos, size, anchor, color="#FFFFFF40", sprite=DISC, font=None):
    return obj(name, components=[rect(pos, size, anchor), comp("Image", color=color, sprite=sprite),
                                 comp("TouchDriveControl", control=kind)],
               children=[text("Glyph", glyph, size=size, font=font or int(size[1] * 0.36))])


def floating(name, accent):
    return obj(name, active=False,
               components=[rect((0, -285), (760, 120)), comp("Image", color="#0B1222D9",
                                                             raycastTarget=False)],
               children=[box("Accent", pos=(-373, 0), size=(14, 120), color=accent),
                         text("Text", "", size=(720, 110), font=54, color=WHITE)])


MAP_RADIUS = 150
MAP_ROADS, MAP_MARKERS, MAP_GUIDES, MAP_COINS = 40, 8, 6, 24


def minimap():
    """The round map under the cash and the timer: the car's heading up, the roads, the
    markers, the garage, the live path guides and the coins near by (the Minimap component
    places and hides the parts)."""
    r = MAP_RADIUS
    parts = [box("Rim", size=(2 * r + 16, 2 * r + 16), color="#FFFFFFCC", sprite=DISC),
             box("Face", size=(2 * r * DISC_FULL, 2 * r * DISC_FULL), color="#1E3A2BE6",
                 sprite=DISC)]
    parts += [box(f"Road {i + 1}", size=(10, 7), color="#5D6B80") for i in range(MAP_ROADS)]
    parts += [box(f"Coin {i + 1}", size=(9, 9), color=GOLD, sprite=DISC)
              for i in range(MAP_COINS)]
    parts += [box(f"Guide {i + 1}", size=(20, 20), color="#3DDCFF", sprite=DISC)
              for i in range(MAP_GUIDES)]
    parts += [box(f"Marker {i + 1}", size=(28, 28), color=ORANGE, sprite=DISC)
              for i in range(MAP_MARKERS)]
    parts += [box("Garage", size=(30, 30), color=BLUE, sprite=ROUNDED),
              text("Car", "\u25B2", size=(40, 40), font=34, color=WHITE),
              text("North", "MAP", pos=(0, r - 22), size=(80, 30), font=20, color=MUTED)]
    return obj("Minimap", components=[rect((190, -430), (2 * r, 2 * r), "tl"),
                                      comp("Minimap", radius=r - 6, range=260)],
               children=parts)


def speedometer():
    """The speed read-out above the steering buttons, clear of the car behind which the camera
    follows: a dial that fills with the speed and the number of km/h."""
    size = 200  # between the map above and the steering buttons below
    return obj("Speedometer", components=[
        rect((285, 392), (size, size), "bl"),
        comp("Speedometer", readout="Canvas/Gameplay/Speedometer/Speed",
             dial="Canvas/Gameplay/Speedometer/Dial", fullScaleKmh=250),
    ], children=[
        box("Track", size=(size, size), color=NAVY_LIGHT, sprite=DISC),
        box("Dial", size=(size, size), color=ORANGE, sprite=DISC, type="Filled",
            fillMethod="Radial360", fillOrigin=0, fillAmount=0),
        box("Hole", size=(size - 36, size - 36), color=INK, sprite=DISC),
        text("Speed", "0", pos=(0, 14), size=(size, 90), font=72),
        text("Unit", "KM/H", pos=(0, -50), size=(size, 40), font=28, color=MUTED),
    ])


def particles(name, **fields):
    """An emitter of the driving effects, placed by DrivingEffects each frame."""
    f = {"playOnAwake": False, "looping": True, "gravity": 0, "coneAngle": 30}
    f.update(fields)
    return obj(name, components=[comp("ParticleSystem", **f)])


def driving_effects():
    """Tyre smoke, skid marks, landing dust and the nitro flame of the player's car, the speed
    lines of slow motion (a ring of streaks at the screen's edge), and the car's sounds: the
    engine's three bands, the tyres' squeal, and landings and knocks."""
    E = "Canvas/Gameplay/Driving Effects"
    smoke = dict(startLifetime=1.6, startSpeed=1.2, startSize=0.7, endSize=3.2,
                 startColor="#E8E8E8B0", coneAngle=70, gravity=-0.05, maxParticles=200)
    skid = dict(startLifetime=7, startSpeed=0, startSize=0.38, startColor="#1A1A1AD0",
                maxParticles=600)
    def loop(name, clip):
        return obj(name, components=[comp("AudioSource", clip=clip, loop=True, playOnAwake=False,
                                          volume=0)])
    sounds = comp("DrivingAudio", engineLow=f"{E}/Engine Low", engineMid=f"{E}/Engine Mid",
                  engineHigh=f"{E}/Engine High", squeal=f"{E}/Squeal", knocks=f"{E}/Knocks",
                  effects=E, landingClip="audio/Landing.wav", impactClip="audio/Impact.wav")
    return obj("Driving Effects", components=[sounds, comp("DrivingEffects", **{
        "smokeLeft": f"{E}/Smoke Left", "smokeRight": f"{E}/Smoke Right",
        "skidLeft": f"{E}/Skid Left", "skidRight": f"{E}/Skid Right",
        "dust": f"{E}/Dust", "flame": f"{E}/Flame",
        "speedLines": "Canvas/Gameplay/Speed Lines"})], children=[
        particles("Smoke Left", **smoke), particles("Smoke Right", **smoke),
        particles("Skid Left", **skid), particles("Skid Right", **skid),
        obj("Dust", rot=(-90, 0, 0), components=[comp("ParticleSystem", playOnAwake=False,
            looping=False, duration=0.1, burstCount=60, emissionRate=0, startLifetime=1.1,
            startSpeed=5, startSize=0.8, endSize=2.6, startColor="#C9B48AC0", coneAngle=85,
            gravity=0.6, maxParticles=120)]),
        loop("Engine Low", "audio/EngineLow.wav"), loop("Engine Mid", "audio/EngineMid.wav"),
        loop("Engine High", "audio/EngineHigh.wav"), loop("Squeal", "audio/Squeal.wav"),
        obj("Knocks", components=[comp("AudioSource", playOnAwake=False)]),
        particles("Flame", startLifetime=0.22, startSpeed=9, startSize=0.55, endSize=0.1,
                  startColor="#FF9A2EE0", coneAngle=8, maxParticles=80),
    ])


def speed_lines(count=28):
    import math
    lines = []
    for i in range(count):
        a = 360.0 * i / count + (7 if i % 2 else 0)
        r = 700 + (i * 37) % 180
        x, y = math.cos(math.radians(a)) * r, math.sin(math.radians(a)) * r * 0.62
        lines.append(obj(f"Streak {i + 1}", rot=(0, 0, a),
                         components=[rect((x, y), (260 + (i * 53) % 200, 5)),
                                     comp("Image", color="#FFFFFFB0", raycastTarget=False)]))
    return obj("Speed Lines", components=[stretch(), comp("CanvasGroup", alpha=0)],
               children=lines)


def gameplay():
    controls = obj("Controls", components=[stretch()], children=[
        control("Left", "Left", "\u25C0", (160, 160), (220, 220), "bl"),
        control("Right", "Right", "\u25B6", (410, 160), (220, 220), "bl"),
        control("Brake", "Brake", "BRAKE", (-400, 150), (180, 240), "br", sprite=ROUNDED,
                font=34),
        control("Throttle", "Throttle", "GAS", (-170, 185), (190, 310), "br", sprite=ROUNDED,
                font=44),
        control("Boost", "Boost", "NITRO", (-170, 450), (170, 170), "br", color="#2F7BFF80",
                font=34),
        control("Handbrake", "Handbrake", "DRIFT", (-400, 400), (150, 150), "br",
                color="#E5484D80", font=30),
    ])
    return screen("Gameplay", [
        *cash_chip("Cash ", "Cash", (220, -80), "tl"),
        card("Timer Chip", (180, -190), (280, 76), NAVY, radius=38, anchor="tl"),
        text("Timer", "0:0:100", pos=(180, -190), size=(260, 70), font=40, anchor="tl",
             components=[comp("DisplayTimer", timer="Canvas/Gameplay/Timer")]),
        round_button("Pause", "\u275A\u275A", (-85, -85), 120, SLATE,
                     [sound(), gm("PauseButton", bool=True), panel("Canvas/Pause", "Show")],
                     anchor="tr", font=44),
        round_button("Reset", "\u21BB", (-225, -85), 120, SLATE, [sound(), gm("ResetVehicle")],
                     anchor="tr", font=64),
        pill("Garage", "GARAGE", (-155, -220), (260, 96), ORANGE,
             [sound(), lh("LeaveLevel")] + list(garage.OPEN_GARAGE), anchor="tr", font=38),
        driving_effects(),
        speed_lines(),
        minimap(),
        controls,
        speedometer(),
        floating("Speed Message", BLUE),
        floating("Jump Message", ORANGE),
        floating("Drift Message", PURPLE),
        text("Countdown", "3", pos=(0, 80), size=(600, 360), font=300, color=GOLD, active=False,
             components=[comp("Counter")]),
    ], backdrop=None, components=[banner_ads(),
                                  comp("PauseKey", pauseButton="Canvas/Gameplay/Pause",
                                       resumeButton="Canvas/Pause/Resume")])


def over_game_panel(name, children, components=()):
    """A panel that opens over the game without a transition: it dims the whole screen and
    takes every touch while it is up."""
    return obj(name, active=False,
               components=[stretch(), comp("Image", color=SHADE), comp("CanvasGroup"),
                           comp("PanelSwitch"), comp("SetLastSibling"), *components],
               children=list(children))


def mission():
    # The mission marker writes "<number>: <title>" into the first child.
    return obj("Mission", active=False,
               components=[rect((0, 30), (1920, 470)), comp("Image", color="#0B1222E6"),
                           comp("CanvasGroup"), comp("PanelSwitch"), comp("SetLastSibling"),
                           comp("HoldPlayerCar")],
               children=[
                   text("Title", "1: Mission", pos=(0, 40), size=(1700, 110), font=76),
                   text("Number", "NEW MISSION", pos=(0, 150), size=(1000, 60), font=40,
                        color=GOLD),
                   box("Accent Top", pos=(0, 229), size=(1920, 12), sprite=HAZARD),
                   box("Accent Bottom", pos=(0, -229), size=(1920, 12), sprite=HAZARD),
                   pill("Accept", "START  \u25B6", (210, -120), (380, 116), GREEN,
                        [sound(), lh("AcceptLevelButton"), panel("Canvas/Mission", "Hide")]),
                   pill("Close", "LATER", (-210, -120), (380, 116), SLATE,
                        [sound(), panel("Canvas/Mission", "Hide")]),
               ])


def pause():
    return over_game_panel("Pause", [
        card("Card", (0, 0), (760, 520)),
        text("Heading", "PAUSED", pos=(0, 160), size=(700, 100), font=80),
        pill("Resume", "RESUME", (0, 20), (480, 120), GREEN,
             [sound(), gm("PauseButton", bool=False), panel("Canvas/Pause", "Hide")]),
        pill("Home", "MAIN MENU", (0, -140), (480, 120), SLATE,
             [sound(), gm("PauseButton", bool=False), ui("Reset")]),
    ], components=[banner_ads()])


def toggle_row(name, caption, y, method):
    return [
        card(f"{name} Row", (0, y), (820, 120), NAVY_LIGHT, radius=30),
        text(f"{name} Label", caption, pos=(-190, y), size=(400, 100), font=44, align="l"),
        obj(name, components=[rect((280, y), (176, 88)),
                              comp("Image", color=WHITE, sprite=TOGGLE_ON),
                              comp("Button", onClick=[sound(), ui(method)])]),
    ]


def settings():
    volume_y = -160
    return screen("Settings", backdrop() + [
        card("Card", (0, -20), (1000, 820)),
        text("Heading", "SETTINGS", pos=(0, 320), size=(900, 100), font=76),
        *toggle_row("Vibration", "Vibration", 170, "Vibration"),
        *toggle_row("Music", "Music", 30, "MusicButton"),
        card("Volume Row", (0, volume_y + 30), (820, 170), NAVY_LIGHT, radius=30),
        text("Volume Label", "Music volume", pos=(-190, volume_y + 70), size=(400, 60), font=40,
             align="l"),
        obj("Volume", components=[
            rect((0, volume_y), (700, 26)), comp("Image", color="#0B1222"),
            comp("Scrollbar", value=0.8, size=0.08, handleRect="Canvas/Settings/Volume/Handle",
                 onValueChanged=[bind("Canvas/Settings/Volume", "SoundController",
                                      "SoundVolume")]),
            comp("SoundController", slider="Canvas/Settings/Volume")],
            children=[box("Handle", size=(56, 64), color=ORANGE, sprite=DISC)]),
        pill("Privacy Policy", "PRIVACY POLICY", (-315, -330), (300, 96), SLATE,
             [sound(), ui("PrivacyRead")], font=27),
        # The consent form tells the player the choice can be changed here.
        pill("Privacy Choices", "PRIVACY CHOICES", (0, -330), (300, 96), SLATE,
             [sound(), ui("PrivacyChoices")], font=27),
        pill("Rate", "RATE US  \u2605", (315, -330), (300, 96), BLUE,
             [sound(), bind("Canvas/Menu", "AppRating", "DirectlyOpen")], font=27),
        round_button("Close", "\u2715", (440, 330), 100, RED, [sound(), show("Canvas/Menu")],
                     font=48),
    ], components=[banner_ads()])


def coin_pile(prefix, target):
    """Ten coins in a loose heap around the screen's centre (their scene layout is where every
    run starts; they fly to `target`)."""
    spots = [(-150, -20), (-60, 40), (40, -10), (130, 30), (-110, -100), (0, -70), (100, -110),
             (-40, 110), (60, 90), (170, -50)]
    return obj(f"{prefix}Coin Pile", components=[rect((0, 0), (500, 240))], children=[
        box(f"Coin {i + 1}", pos=(x * 0.8, y * 0.55), size=(84, 84), sprite=COIN)
        for i, (x, y) in enumerate(spots)])


def complete():
    return screen("Complete", backdrop("#2A5A3E") + [
        card("Card", (0, -10), (1000, 680)),
        text("Heading", "LEVEL COMPLETE", pos=(0, 235), size=(960, 110), font=80, color=GOLD),
        text("Stars", "\u2605 \u2605 \u2605", pos=(0, 130), size=(600, 100), font=80,
             color=GOLD),
        text("Score Label", "REWARD", pos=(0, 30), size=(600, 60), font=36, color=MUTED),
        text("Score", "0", pos=(0, -40), size=(800, 110), font=96),
        pill("Claim Reward", "CLAIM x2", (-220, -200), (400, 120), GOLD,
             [sound(), lh("ClaimReward")], caption_color=INK, icon=COIN),
        pill("Next", "NEXT  \u25B6", (220, -200), (400, 120), GREEN,
             [sound(), lh("NextLevel"), show("Canvas/Gameplay")]),
    ], components=[banner_ads(), comp("LevelOverScreen", returnScreen="Canvas/Gameplay"),
                   comp("HoldPlayerCar")])


def fail():
    return screen("Fail", backdrop("#5A2A35") + [
        card("Card", (0, -10), (1000, 600)),
        text("Heading", "LEVEL FAILED", pos=(0, 180), size=(960, 110), font=84, color=RED),
        text("Body", "Off the track! Try the run again.", pos=(0, 70), size=(900, 70), font=38,
             color=MUTED, bold=False),
        pill("Restart", "RETRY  \u21BB", (-220, -130), (400, 120), ORANGE,
             [sound(), lh("NextLevel"), show("Canvas/Gameplay"), lh("AcceptLevelButton")]),
        pill("Next", "CONTINUE", (220, -130), (400, 120), SLATE,
             [sound(), lh("NextLevel"), show("Canvas/Gameplay")]),
    ], components=[banner_ads(), comp("HoldPlayerCar")])


def rewarded():
    return screen("Rewarded", backdrop() + [
        card("Card", (0, -10), (1000, 640)),
        text("Heading", "FREE CASH", pos=(0, 230), size=(900, 100), font=80, color=GOLD),
        box("Coin", pos=(0, 70), size=(180, 180), sprite=COIN),
        text("Offer", "Watch a short video to get 1000", pos=(0, -70), size=(900, 70), font=40),
        pill("Watch", "WATCH  \u25B6", (220, -210), (400, 120), GREEN,
             [sound(), ui("ShowRewardedAd")]),
        pill("Close", "NO THANKS", (-220, -210), (400, 120), SLATE,
             [sound(), show("Canvas/Menu")]),
    ], components=[banner_ads()])


def reward_received():
    coins = comp("CoinRewardAnimated", pileOfCoins="Canvas/Reward Received/Coin Pile",
                 targetPos="Canvas/Reward Received/Wallet",
                 counter="Canvas/Reward Received/Wallet/Amount", coinsAmount=1000)
    return over_game_panel("Reward Received", [
        card("Card", (0, 0), (900, 700)),
        text("Heading", "REWARD RECEIVED", pos=(0, 260), size=(860, 100), font=66, color=GOLD),
        text("Amount", "+1000", pos=(0, 160), size=(600, 100), font=84),
        obj("Wallet", components=[rect((0, -160), (320, 90)),
                                  comp("Image", color=NAVY_LIGHT, sprite=ROUNDED)],
            children=[box("Coin", pos=(-110, 0), size=(64, 64), sprite=COIN),
                      text("Amount", "CASH", pos=(30, 0), size=(200, 80), font=40,
                           color=GOLD)]),
        coin_pile("", "Canvas/Reward Received/Wallet"),
        pill("Collect", "COLLECT", (0, -270), (400, 110), GREEN,
             [sound(), panel("Canvas/Reward Received", "Hide")]),
    ], components=[coins])


def fade():
    # A dip to a translucent dark that lets touches through: the world-loading button opens the
    # driving screen a second time while the player is already driving, and that switch must
    # neither black out the road nor swallow a tap on the controls.
    return obj("Fade", active=False,
               components=[stretch(), comp("Image", color="#0B122299", raycastTarget=False),
                           comp("CanvasGroup"),
                           comp("DisableScreenAfterFadeOut", fadeImage="Canvas/Fade",
                                canvasGroup="Canvas/Fade")])


SCREENS = {
    "privacyScreen": "Privacy", "menuScreen": "Menu", "modeScreen": "Mode",
    "levelScreen": "Level", "loadingScreen": "Loading", "gameplayScreen": "Gameplay",
    "missionScreen": "Mission", "settingScreen": "Settings", "completeScreen": "Complete",
    "failScreen": "Fail", "rewardedScreen": "Rewarded",
    "rewardedReceivedScreen": "Reward Received",
}


def message(name):
    return {"floatingImage": f"Canvas/Gameplay/{name}",
            "floatingText": f"Canvas/Gameplay/{name}/Text"}


def manager():
    fields = {"SceneName": "Gameplay",
              "swoopScreen": {"animationType": "Simple", "fadeTime": 0.35, "easeIn": "InQuad",
                              "easeOut": "OutQuad"}}
    fields.update({k: f"Canvas/{v}" for k, v in SCREENS.items()})
    fields.update({
        "floatingSpeedMessage": message("Speed Message"),
        "floatingJumpMessage": message("Jump Message"),
        "floatingDriftMessage": message("Drift Message"),
        "progressFillBar": "Canvas/Loading/Radial/Ring",
        "progressFillText": "Canvas/Loading/Radial/Percent",
        "disableScreen": "Canvas/Fade",
        "rewardAnimated": "Canvas/Reward Received",
        "disableObjects": ["Canvas/Gameplay/Cash Chip", "Canvas/Gameplay/Timer Chip"],
        "counterText": "Canvas/Gameplay/Countdown",
        "gameplayeScoreText": "Canvas/Gameplay/Cash",
        "levelScoreText": "Canvas/Complete/Score",
        "buttonSound": "audio/Button.wav",
        "screenSound": "audio/Screen.wav",
        "winSound": "audio/Win.wav",
        "failSound": "audio/Fail.wav",
        "vibrateButtonIcon": {"Button": "Canvas/Settings/Vibration",
                              "OnButtonIcon": TOGGLE_ON, "OffButtonIcon": TOGGLE_OFF},
        "soundButtonIcon": {"Button": "Canvas/Settings/Music", "OnButtonIcon": TOGGLE_ON,
                            "OffButtonIcon": TOGGLE_OFF},
    })
    return comp("UIManager", **fields)


def canvas():
    screens = [privacy(), menu(), mode(), level(), loading(), gameplay(), settings(), complete(),
               fail(), rewarded()]
    g = garage.screen()
    if g is not None:
        assert g["name"] == "Garage", g["name"]
        screens.append(g)
    panels = [mission(), pause(), reward_received(), fade()]
    c = obj("Canvas",
            components=[comp("Canvas"), comp("AudioSource", playOnAwake=False), manager()],
            children=screens + panels)
    present = {"Canvas", GM} | {o["name"] for o in levels.objects() + garage.objects()}
    drop_missing_targets(c, present)
    return c


def drop_missing_targets(o, present):
    """Leaves out button bindings whose target's top-level object the scene does not have yet
    (while another module is still being built), and says so."""
    for c in o.get("components", []):
        f = c.get("fields", {})
        for key in ("onClick", "onValueChanged"):
            if key in f:
                kept = [b for b in f[key] if b["target"].split("/")[0] in present]
                for b in f[key]:
                    if b not in kept:
                        print(f"ui: {o['name']}: no \"{b['target']}\" in the scene yet, "
                              f"{b['component']}.{b['method']} left out", file=sys.stderr)
                f[key] = kept
    for child in o.get("children", []):
        drop_missing_targets(child, present)
