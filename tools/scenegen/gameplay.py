"""The gameplay scene ("Gameplay"): the camera, the light, the game manager, and the parts built
by ui.py, garage.py and levels.py."""
import garage
import levels
import ui
from common import comp, obj


def main_camera():
    return obj("Main Camera", pos=(100, 4, -160),
               components=[comp("Camera", fieldOfView=60, isMain=True, farClip=1500),
                           comp("FollowCamera", distance=6.5, height=2.6, lookHeight=1.0)])


def game_manager():
    return obj("Game Manager", components=[comp("GameManager", mainCamera="Main Camera")])


def scene():
    return ([main_camera(), game_manager()] + levels.objects() + garage.objects() + [ui.canvas()])
