"""The boot scene ("Boot", build index 0): the ad controller with its identifiers, the loader
canvas and the idle close.

Start-up: the ad controller's first run chooses its identifiers, runs the consent step when
online and then enables the canvas's SceneLoader, which is held disabled until then. The loader
writes "V " + the application version, fills its bar over sceneSwitchTime (0.5 s) and replaces
the boot scene with "Gameplay". The boot screen stands while the consent step runs, so its own
countdown is short: a returning player reaches the menu about two seconds after launch. The ad
controller ("Ads Controller", with its banner backdrop canvas as a child) and the idle watcher
("Idle Close") are top-level objects of their own: each moves its whole top-level object into
the engine's persistent scene when created, so they survive the switch while the loader canvas
goes with the boot scene.
"""
import json
import os

from common import comp, obj, ref
from uikit import (GOLD, HAZARD, MUTED, NAVY_LIGHT, ORANGE, SKY, WHITE, box, rounded, stretch,
                   text)

GAMEPLAY_SCENE = "Gameplay"
SWITCH_SECONDS = 0.5

ADS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "ads",
                        "ads.json")


def ads_ids():
    """The production identifier sets of content/ads/ads.json, written into the scene as the
    controller's AdsIDs (empty slots stay at their defaults)."""
    with open(ADS_FILE) as f:
        ids = json.load(f)["identifiers"]

    def present(d):
        return {k: v for k, v in d.items() if v is not None}
    return {"isTestAd": False, "androidIDs": present(ids["android"]),
            "iOSIDs": present(ids["ios"])}


def ads_controller():
    # The backdrop behind the top banner: the controller shows it with the banner and hides it
    # with it. The simulated banner is 320 x 50 points on a screen 360 points high, so it covers
    # 960 x 150 units of a canvas that scales with the screen's height, at the top centre; the
    # backdrop frames it in a window of any shape.
    backdrop = obj("Banner Backdrop", active=False,
                   components=[comp("Canvas", sortingOrder=20, matchHeight=True)],
                   children=[box("Frame", pos=(0, -84), size=(1000, 168), color="#0B1222E6",
                                 anchor="t")])
    return obj("Ads Controller",
               components=[comp("AdsController", adsIDs=ads_ids(),
                                canvas="Ads Controller/Banner Backdrop",
                                sceneLoader=ref("Canvas", "SceneLoader"))],
               children=[backdrop])


def idle_close():
    return obj("Idle Close", components=[comp("CloseOnIdle")])


def loader_canvas():
    bar_w, bar_h = 960, 34
    bar = rounded("Loading Bar", (0, -330), (bar_w + 16, bar_h + 16), NAVY_LIGHT, radius=25,
                  raycast=False,
                  children=[box("Fill", size=(bar_w, bar_h), color=ORANGE, type="Filled",
                                fillMethod="Horizontal", fillOrigin=0, fillAmount=0)])
    return obj("Canvas", components=[
        comp("Canvas"),
        comp("SceneLoader", enabled=False, SceneName=GAMEPLAY_SCENE, versionText="Canvas/Version",
             sceneSwitchTime=SWITCH_SECONDS, fillBar="Canvas/Loading Bar/Fill"),
    ], children=[
        obj("Background", components=[stretch(), comp("Image", color="#3B5488", sprite=SKY)]),
        obj("Shade", components=[stretch(), comp("Image", color="#0B122280")]),
        box("Stripe Top", pos=(0, -18), size=(1920, 36), color="#FFFFFF", sprite=HAZARD,
            anchor="t"),
        box("Stripe Bottom", pos=(0, 18), size=(1920, 36), color="#FFFFFF", sprite=HAZARD,
            anchor="b"),
        text("Title Shadow", "STUNT DRIVE", pos=(8, 112), size=(1600, 220), font=190,
             color="#00000080"),
        text("Title", "STUNT DRIVE", pos=(0, 120), size=(1600, 220), font=190, color=WHITE),
        text("Tagline", "OPEN WORLD  \u2022  RAMPS  \u2022  DRIFTS  \u2022  MISSIONS",
             pos=(0, -10), size=(1400, 70), font=44, color=GOLD),
        bar,
        text("Loading", "LOADING", pos=(-bar_w / 2 + 200, -275), size=(400, 50), font=34, color=WHITE,
             align="l"),
        text("Tip", "Tip: hold BOOST on the ramp for the longest jumps", pos=(0, -405),
             size=(1400, 50), font=32, color=MUTED, bold=False),
        text("Version", "", pos=(-40, 70), size=(400, 50), font=30, color=MUTED, align="r",
             anchor="br"),
    ])


def scene():
    return [ads_controller(), idle_close(), loader_canvas()]

