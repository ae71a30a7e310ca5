"""The garage: its screen on the canvas, the showroom and the drivable vehicles."""
from common import comp, obj  # noqa: F401

# Bindings for the menu's garage button (the menu is built in ui.py).
OPEN_GARAGE = []


def screen():
    """The "Garage" screen, placed under "Canvas" by ui.py."""
    return None


def objects():
    """Top-level objects: the showroom and the vehicles."""
    return []
