"""Interface building blocks for boot.py and ui.py: rectangles, panels, texts, pill buttons and
rounded cards in the game's house style.

Layout is in canvas units: the canvas is 1920 x 1080 on a 16:9 landscape screen (a 1280 x 720
phone screen shows it at two thirds), positions relative to the parent rectangle's centre, y up.
On wider or taller screens the canvas grows along that axis, so anything that belongs to an edge
or a corner is anchored there (anchor="tl", "br", ...) and keeps its distance from it.

Rounded shapes are built from plain rectangles and the generated disc sprite (the renderer has no
nine-slice sprites, and a stretched rounded-square sprite would bend its corners).
"""
from common import bind, comp, obj

W, H = 1920, 1080

# House colours.
INK = "#0B1222"        # screen backdrop
NAVY = "#16213A"       # cards
NAVY_LIGHT = "#22304F"  # rows and wells inside cards
SLATE = "#3A4763"      # secondary buttons
WHITE = "#FFFFFF"
MUTED = "#A8B3CC"
ORANGE = "#FF8A1F"
GOLD = "#FFC83D"
GREEN = "#27B865"
BLUE = "#2F7BFF"
RED = "#E5484D"
PURPLE = "#8B5CF6"
SHADE = "#00000099"    # dimming behind panels that open over the game

BOLD = "Bold"
DISC = "textures/Disc.png"
COIN = "textures/Coin.png"
SKY = "textures/Sky.png"
HAZARD = "textures/Hazard.png"
LOCK = "textures/Lock.png"
ARROW = "textures/Arrow.png"

# The disc sprite's circle spans 0.96 of its square: a disc drawn to meet a rectangle's edge is
# drawn that much larger.
DISC_FULL = 1 / 0.96

ANCHORS = {"c": (0.5, 0.5), "t": (0.5, 1), "b": (0.5, 0), "l": (0, 0.5), "r": (1, 0.5),
           "tl": (0, 1), "tr": (1, 1), "bl": (0, 0), "br": (1, 0)}
ALIGN = {"l": "MiddleLeft", "c": "MiddleCenter", "r": "MiddleRight"}


def rect(pos=(0, 0), size=(100, 100), anchor="c"):
    f = {"anchoredPosition": [pos[0], pos[1]], "sizeDelta": [size[0], size[1]]}
    if anchor != "c":
        a = list(ANCHORS[anchor])
        f["anchorMin"] = a
        f["anchorMax"] = a
    return comp("RectTransform", **f)


def stretch():
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])


def image(color=WHITE, sprite=None, raycast=True, **more):
    f = {"color": color}
    if sprite:
        f["sprite"] = sprite
    if not raycast:
        f["raycastTarget"] = False
    f.update(more)
    return comp("Image", **f)


def label(text, size=40, color=WHITE, align="c", bold=True):
    f = {"text": text, "fontSize": size, "color": color, "alignment": ALIGN.get(align, align),
         "raycastTarget": False}
    if bold:
        f["font"] = BOLD
    return comp("Text", **f)


def text(name, s, pos=(0, 0), size=(600, 60), font=40, color=WHITE, align="c", bold=True,
         anchor="c", components=(), active=True):
    """A text element; its rectangle is where it is aligned (texts neither wrap nor clip)."""
    return obj(name, active=active, components=[rect(pos, size, anchor),
                                                label(s, font, color, align, bold),
                                                *components])


def box(name, pos=(0, 0), size=(100, 100), color=WHITE, sprite=None, anchor="c", raycast=False,
        components=(), children=(), active=True, **more):
    """A plain rectangle (or sprite) element."""
    return obj(name, active=active,
               components=[rect(pos, size, anchor), image(color, sprite, raycast, **more),
                           *components],
               children=list(children))


def rounded(name, pos, size, color, radius=28, anchor="c", raycast=True, components=(),
            children=(), active=True):
    """A rounded rectangle: its own image is the middle band; the other band and the four
    corner discs are its first children, drawn before `children`."""
    w, h = size
    r = min(radius, w / 2, h / 2)
    shape = [box("Band", size=(w - 2 * r, h), color=color, raycast=raycast)]
    for i, (sx, sy) in enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1))):
        shape.append(box(f"Corner {i + 1}", pos=(sx * (w / 2 - r), sy * (h / 2 - r)),
                         size=(2 * r * DISC_FULL, 2 * r * DISC_FULL), color=color, sprite=DISC,
                         raycast=raycast))
    return obj(name, active=active,
               components=[rect(pos, (w, h - 2 * r), anchor), image(color, None, raycast),
                           *components],
               children=shape + list(children))


def card(name, pos, size, color=NAVY, radius=36, anchor="c", active=True):
    """A rounded panel drawn behind the elements that follow it among its siblings."""
    return rounded(name, pos, size, color, radius, anchor, True, active=active)


def pill(name, caption, pos, size, color, on_click, font=None, anchor="c", caption_color=WHITE,
         icon=None, icon_size=None, components=(), extra=()):
    """A button shaped as a pill: a middle rectangle (the button's own image) with a round cap at
    each end and a centred caption. `icon` puts a sprite left of the caption."""
    w, h = size
    d = h * DISC_FULL
    caps = [box("Cap Left", pos=(-(w - h) / 2, 0), size=(d, d), color=color, sprite=DISC,
                raycast=True),
            box("Cap Right", pos=((w - h) / 2, 0), size=(d, d), color=color, sprite=DISC,
                raycast=True)]
    font = font or int(h * 0.36)
    kids = caps
    if icon:
        s = icon_size or h * 0.62
        kids.append(box("Icon", pos=(-w / 2 + h * 0.55, 0), size=(s, s), sprite=icon))
        kids.append(text("Label", caption, pos=(h * 0.25, 0), size=(w - h, h), font=font,
                         color=caption_color))
    else:
        kids.append(text("Label", caption, size=(w, h), font=font, color=caption_color))
    kids += list(extra)
    return obj(name, components=[rect(pos, (w - h, h), anchor), image(color),
                                 comp("Button", onClick=list(on_click)), *components],
               children=kids)


def round_button(name, glyph, pos, diameter, color, on_click, font=None, anchor="c",
                 glyph_color=WHITE, sprite=None, components=(), extra=()):
    """A round button with a glyph (a character of the UI font) or a sprite in the middle."""
    kids = []
    if sprite:
        s = diameter * 0.55
        kids.append(box("Icon", size=(s, s), sprite=sprite))
    elif glyph:
        kids.append(text("Glyph", glyph, size=(diameter, diameter),
                         font=font or int(diameter * 0.48), color=glyph_color))
    kids += list(extra)
    return obj(name, components=[rect(pos, (diameter, diameter), anchor),
                                 image(color, DISC),
                                 comp("Button", onClick=list(on_click)), *components],
               children=kids)


def screen(name, children, backdrop=INK, components=(), sprite=None):
    """A full-screen panel (image, rectangle stretched over the canvas, canvas group), inactive
    until the screen manager shows it. backdrop=None: a see-through panel that takes no touches."""
    if backdrop is None:
        img = image("#00000000", raycast=False)
    else:
        img = image(backdrop, sprite)
    return obj(name, active=False,
               components=[stretch(), img, comp("CanvasGroup"), *components],
               children=list(children))


def sound():
    """The click sound binding (the screen manager's default click)."""
    return bind("Canvas", "UIManager", "ButtonSound")


def show(path):
    return bind("Canvas", "UIManager", "ActivateScreen", object=path)
