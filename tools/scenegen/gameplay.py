"""The gameplay scene ("Gameplay"): the camera, the game manager, and the parts built by ui.py,
garage.py and levels.py.

The camera starts where the garage wants it (the showroom's "Camera Init"), with its follow
behaviour off: the menu and the garage look at the showroom, and GameManager.ActiveVehicle turns
the follow camera on behind the player's car when driving starts."""
import garage
import levels
import ui
from common import comp, find, obj


def main_camera(init):
    pose = {}
    if init:
        t = init.get("transform", {})
        pose = {"pos": t.get("position", (0, 0, 0)), "rot": t.get("rotation", (0, 0, 0))}
    else:
        pose = {"pos": (100, 4, -160), "rot": (12, 0, 0)}
    return obj("Main Camera", **pose,
               components=[comp("Camera", fieldOfView=60, isMain=True, farClip=3200),
                           comp("FollowCamera", enabled=False, distance=6.5, height=2.6,
                                lookHeight=1.0)])


def world_pose(objects, path):
    """The world position and rotation of the object at `path` (parents' offsets added; the
    generators use unrotated, unscaled groups)."""
    head, pos, rot = [], [0.0, 0.0, 0.0], [0.0, 0.0, 0.0]
    for part in path.split("/"):
        head.append(part)
        o = find(objects, "/".join(head))
        if o is None:
            return None
        t = o.get("transform", {})
        pos = [a + b for a, b in zip(pos, t.get("position", (0, 0, 0)))]
        rot = list(t.get("rotation", (0, 0, 0)))
    return {"transform": {"position": pos, "rotation": rot}}


def game_manager(has_init):
    fields = {"mainCamera": "Main Camera"}
    if has_init:
        fields["cameraInitPos"] = "Showroom/Camera Init"
    # The shared source: the music loop (started by the manager when the setting is on, switched
    # by the music button, its volume set by the settings scrollbar) and the coins' pickup sound.
    music = comp("AudioSource", clip="audio/Music.wav", loop=True, playOnAwake=False, volume=0.6)
    return obj("Game Manager",
               components=[music, comp("GameManager", **fields), comp("WorldEntry")])


def scene():
    showroom = garage.objects()
    init = world_pose(showroom, "Showroom/Camera Init")
    return ([main_camera(init), game_manager(init is not None)] + levels.objects() + showroom +
            [ui.canvas()])
