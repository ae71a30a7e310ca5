"""Building blocks for the scene generators: objects, components, references and bindings,
written the way content/scenes/README.md describes them."""
import json
import os


def vec(*v):
    return [round(float(x), 3) for x in v]


def header(o, pos, rot, scale, active):
    """Adds an object's active flag and transform to `o`, where they differ from the defaults."""
    if not active:
        o["active"] = False
    t = {}
    if any(pos):
        t["position"] = vec(*pos)
    if any(rot):
        t["rotation"] = vec(*rot)
    if tuple(scale) != (1, 1, 1):
        t["scale"] = vec(*scale)
    if t:
        o["transform"] = t
    return o


def obj(name, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), components=(), children=(),
        active=True):
    """A scene object. Only what differs from the defaults is written."""
    assert "/" not in name, name
    o = header({"name": name}, pos, rot, scale, active)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def instance(prefab, name, pos=(0, 0, 0), rot=(0, 0, 0), active=True, fields=None):
    """An instance of the prefab at content path `prefab` ("prefabs/World/Coin.json"). Its name,
    active flag and pose replace the prefab root's (prefab roots stand at the origin, unturned);
    `fields` = {component type: {field: value}} changes fields of the root's components, with
    references written from the top of the scene."""
    o = header({"prefab": prefab, "name": name}, pos, rot, (1, 1, 1), active)
    if fields:
        o["overrides"] = [{"path": "", "components": [
            {"type": type_, "fields": values} for type_, values in fields.items()]}]
    return o


def write_prefab(prefabs, path, root):
    """Writes the prefab `root` (an object) for content path PATH ("prefabs/World/Coin.json")
    into the prefabs folder PREFABS (content/prefabs)."""
    assert path.startswith("prefabs/"), path
    out = os.path.join(prefabs, path[len("prefabs/"):])
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        json.dump({"root": root}, f, indent=1)
        f.write("\n")


def comp(type_, enabled=True, **fields):
    """A component; keyword arguments are its fields."""
    c = {"type": type_}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def ref(path, component=None):
    """A component reference to a specific component type on the object at `path`."""
    return {"path": path, "component": component} if component else path


def bind(target, component, method, **argument):
    """A button or scrollbar binding: bind("Canvas", "UIManager", "ActivateScreen",
    object="Canvas/Menu"); the single keyword names the argument kind."""
    b = {"target": target, "component": component, "method": method}
    if argument:
        (kind, value), = argument.items()
        b["argument"] = {kind: value}
    return b


def find(objects, path):
    """The object at `path` in a list of top-level objects, or None."""
    head, _, rest = path.partition("/")
    for o in objects:
        if o["name"] == head:
            return find(o.get("children", []), rest) if rest else o
    return None
