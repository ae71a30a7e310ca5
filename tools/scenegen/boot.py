"""The boot scene: the ad controller with its identifiers, the loader canvas and the idle close."""
from common import comp, obj  # noqa: F401


def scene():
    return []
