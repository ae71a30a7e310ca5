"""The level handler, the mission start points in the open world and the level templates."""
from common import comp, obj  # noqa: F401


def objects():
    return []
