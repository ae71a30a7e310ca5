"""The gameplay canvas: the screen manager on "Canvas" and every screen but the garage's."""
from common import comp, obj  # noqa: F401


def canvas():
    return obj("Canvas", components=[comp("Canvas")])
