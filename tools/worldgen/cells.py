#!/usr/bin/env python3
"""Cuts a world scene into square cells for streaming.

Reads the world's scene files (--world, as often as there are parts: content/scenes/DayScene.json
by default) and writes, under OUT:
  cells/index.json      the cell index (cell size, and per cell its bounds, file and far file)
  cells/Base.json       what is never streamed: objects wider than a cell (long roads, the lake),
                        objects without a place (the sun) and groups whose objects refer to one
                        another by path (the chains of path guides), so no reference crosses cells
  cells/Cell X Z.json   the objects whose centre lies in cell (X, Z), under copies of the groups
                        they sit in, so paths inside a cell read as they do in the world
  cells/Far X Z.json    the cell's low-detail version: its larger meshes only (no markings, kerbs
                        or crossings), no colliders, no behaviour, no prefab instances (coins,
                        props) and no detail children; its
                        groups are named "<group> (far)", so a look-up of a group by name ("Roads")
                        finds the full cells' only
  cells/World.json      the scene that streams it: one object with a WorldStreamer on the index,
                        showing far versions out to --far metres (where the haze has hidden all)

--tile N lays N x N copies of the world side by side (every --period metres, centred on the
origin) to make a large world for benchmarks; --drop leaves out top-level groups (the boundary
fence, which would wall the copies off from each other). Cells are whole: an object belongs to
the cell its centre is in, and a cell's bounds grow to cover what sticks out of it.

  tools/worldgen/cells.py [--world FILE ...] [--cell 250] [--far 2600] [--tile N] [--drop NAME ...] OUT
"""
import argparse
import json
import math
import os

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")

# An object without components but with more children than this is a group to look into (a
# fence or a row of road markings); smaller ones (a tree, a ramp) travel whole.
GROUP_CHILDREN = 8
# Meshes narrower than this (metres, on the ground plane) are left out of the far versions, and
# so are flat ones (under FLAT metres high: markings, kerbs, crossings) unless they are at least
# FAR_FLAT_WIDTH across and FAR_FLAT_LENGTH long (the roads themselves, pads, the ground).
FAR_MIN_SIZE = 16.0
FLAT = 0.5
FAR_FLAT_WIDTH, FAR_FLAT_LENGTH = 8.0, 30.0
FAR_KEEP = ("MeshRenderer",)


def rotate(euler, v):
    """v turned by Euler degrees (x, y, z), applied z, then x, then y."""
    x, y, z = v
    ax, ay, az = (math.radians(a) for a in euler)
    x, y = x * math.cos(az) - y * math.sin(az), x * math.sin(az) + y * math.cos(az)
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
    return (x, y, z)


def transform_of(o):
    t = o.get("transform", {})
    return (tuple(t.get("position", (0, 0, 0))), tuple(t.get("rotation", (0, 0, 0))),
            tuple(t.get("scale", (1, 1, 1))))


def world_point(chain, o):
    """The world position of `o` under the groups in `chain` (outermost first)."""
    p = transform_of(o)[0]
    for g in reversed(chain):
        gp, gr, gs = transform_of(g)
        p = rotate(gr, (p[0] * gs[0], p[1] * gs[1], p[2] * gs[2]))
        p = (p[0] + gp[0], p[1] + gp[1], p[2] + gp[2])
    return p


def ground_size(chain, o):
    """The object's width and depth on the ground, taking its mesh as a unit shape; a solid one
    that is not drawn (a fence's collider) is as wide as its box."""
    comps = o.get("components", [])
    s = transform_of(o)[2]
    if not any(c["type"] == "MeshRenderer" for c in comps):
        box = next((c.get("fields", {}).get("size") for c in comps if c["type"] == "BoxCollider"), None)
        if not box:
            return (0.0, 0.0)
        s = (s[0] * box[0], s[1] * box[1], s[2] * box[2])
    for g in chain:
        gs = transform_of(g)[2]
        s = (s[0] * gs[0], s[1] * gs[1], s[2] * gs[2])
    yaw = math.radians(transform_of(o)[1][1])
    w = abs(s[0] * math.cos(yaw)) + abs(s[2] * math.sin(yaw))
    d = abs(s[0] * math.sin(yaw)) + abs(s[2] * math.cos(yaw))
    return (w, d)


def ground_rect(chain, o):
    """x0, z0, x1, z1 that the object covers on the ground: its own shape and, for one drawn by
    its children (a ramp's wedge and slab, a mountain's rock), theirs."""
    p = world_point(chain, o)
    w, d = ground_size(chain, o)
    rect = [p[0] - w / 2, p[2] - d / 2, p[0] + w / 2, p[2] + d / 2]
    children = o.get("children", [])
    if not children or w or d:
        return rect
    rects = [ground_rect(chain + [o], c) for c in children]
    return [min(r[0] for r in rects), min(r[1] for r in rects), max(r[2] for r in rects),
            max(r[3] for r in rects)]


def object_paths(objects):
    paths = set()

    def walk(o, prefix):
        path = prefix + o["name"]
        paths.add(path)
        for c in o.get("children", []):
            walk(c, path + "/")

    for o in objects:
        walk(o, "")
    return paths


def field_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from field_strings(v)
    elif isinstance(value, dict):
        for v in value.values():
            yield from field_strings(v)


def refers_by_path(o, paths):
    """Whether any component of `o` or below names an object of the scene by path."""
    for c in o.get("components", []):
        if any(s in paths for s in field_strings(c.get("fields", {}))):
            return True
    for ov in o.get("overrides", []):
        for c in ov.get("components", []):
            if any(s in paths for s in field_strings(c.get("fields", {}))):
                return True
    return any(refers_by_path(c, paths) for c in o.get("children", []))


def renamed_refs(value, old, new, paths):
    """`value` with every object path under top-level group `old` moved under `new`."""
    if isinstance(value, str) and value in paths and (value == old or value.startswith(old + "/")):
        return new + value[len(old):]
    if isinstance(value, list):
        return [renamed_refs(v, old, new, paths) for v in value]
    if isinstance(value, dict):
        return {k: renamed_refs(v, old, new, paths) for k, v in value.items()}
    return value


def is_global(o):
    """A top-level object with behaviour but nothing drawn or solid (the sun): it has no place."""
    comps = o.get("components", [])
    return bool(comps) and "prefab" not in o and not any(
        c["type"] == "MeshRenderer" or c["type"].endswith("Collider") for c in comps)


def shell(o):
    """A copy of a group without its children."""
    return {k: v for k, v in o.items() if k != "children"}


def far_version(o, size, shape):
    """The low-detail copy of one object (`size` its footprint on the ground, `shape` its own
    width, height and length before it is turned), or None when it is too small or draws
    nothing."""
    if "prefab" in o or max(size) < FAR_MIN_SIZE:
        return None
    w, h, l = shape
    if h < FLAT and (min(w, l) < FAR_FLAT_WIDTH or max(w, l) < FAR_FLAT_LENGTH):
        return None
    comps = [c for c in o.get("components", []) if c["type"] in FAR_KEEP]
    if not comps:
        return None
    f = {k: v for k, v in o.items() if k not in ("children", "components")}
    f["components"] = comps
    return f


class Cutter:
    def __init__(self, cell):
        self.cell = cell
        self.base = []
        self.cells = {}   # (X, Z) -> {"objects": [...], "far": [...], "bounds": [x0, z0, x1, z1]}

    def key(self, p):
        return (math.floor(p[0] / self.cell), math.floor(p[2] / self.cell))

    def cell_entry(self, k):
        if k not in self.cells:
            x0, z0 = k[0] * self.cell, k[1] * self.cell
            self.cells[k] = {"objects": [], "far": [], "bounds": [x0, z0, x0 + self.cell, z0 + self.cell]}
        return self.cells[k]

    @staticmethod
    def place(tree, chain, o):
        """Adds `o` to an object list under copies of the groups in `chain`."""
        level = tree
        for g in chain:
            found = next((x for x in level if x["name"] == g["name"] and x.get("_group")), None)
            if found is None:
                found = dict(shell(g), children=[], _group=True)
                level.append(found)
            level = found["children"]
        level.append(o)

    def add(self, chain, o, depth):
        comps = o.get("components", [])
        children = o.get("children", [])
        if not comps and "prefab" not in o and children and (depth == 0 or len(children) > GROUP_CHILDREN):
            for c in children:
                self.add(chain + [o], c, depth + 1)
            return
        if depth == 0 and (("transform" not in o and not comps) or is_global(o)):
            self.base.append(o)
            return
        x0, z0, x1, z1 = ground_rect(chain, o)
        p = ((x0 + x1) / 2, 0.0, (z0 + z1) / 2)
        w, d = x1 - x0, z1 - z0
        if max(w, d) > self.cell:
            self.place(self.base, chain, o)
            return
        e = self.cell_entry(self.key(p))
        self.place(e["objects"], chain, o)
        b = e["bounds"]
        b[0], b[1] = min(b[0], p[0] - w / 2), min(b[1], p[2] - d / 2)
        b[2], b[3] = max(b[2], p[0] + w / 2), max(b[3], p[2] + d / 2)
        shape = transform_of(o)[2]
        for g in chain:
            gs = transform_of(g)[2]
            shape = (shape[0] * gs[0], shape[1] * gs[1], shape[2] * gs[2])
        far = far_version(o, (w, d), tuple(abs(v) for v in shape))
        if far is not None:
            self.place(e["far"], chain, far)


def strip_marks(objects):
    for o in objects:
        o.pop("_group", None)
        strip_marks(o.get("children", []))
        if "children" in o and not o["children"]:
            del o["children"]
    return objects


def tiles(world, n, period, drop):
    """The world's top-level objects, n x n times, each copy moved and (for n > 1) renamed."""
    objects = [o for o in world["objects"] if o["name"] not in drop]
    if n == 1:
        return objects
    paths = object_paths(objects)
    out = []
    for i in range(n):
        for j in range(n):
            dx, dz = (i - (n - 1) / 2) * period, (j - (n - 1) / 2) * period
            for o in objects:
                if is_global(o):
                    if i == 0 and j == 0:
                        out.append(o)   # the sun: one is enough
                    continue
                name = "%s %d-%d" % (o["name"], i, j)
                c = renamed_refs(o, o["name"], name, paths)
                c["name"] = name
                t = dict(c.get("transform", {}))
                pos = t.get("position", [0, 0, 0])
                t["position"] = [pos[0] + dx, pos[1], pos[2] + dz]
                c["transform"] = t
                out.append(c)
    return out


def cut(world, cell, n=1, period=1400.0, drop=()):
    objects = tiles(world, n, period, set(drop))
    paths = object_paths(objects)
    cutter = Cutter(cell)
    for o in objects:
        if refers_by_path(o, paths):
            cutter.base.append(o)
        else:
            cutter.add([], o, 0)
    return cutter


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("out")
    p.add_argument("--world", action="append", help="a scene file of the world (one per part)")
    p.add_argument("--cell", type=float, default=250.0)
    p.add_argument("--tile", type=int, default=1)
    p.add_argument("--period", type=float, default=1400.0)
    p.add_argument("--far", type=float, default=2600.0, help="how far off far versions are shown")
    p.add_argument("--drop", action="append", default=[], help="a top-level group to leave out")
    args = p.parse_args()
    world = {"objects": []}
    for path in args.world or [os.path.join(CONTENT, "scenes", "DayScene.json")]:
        with open(path) as f:
            world["objects"] += json.load(f)["objects"]
    cutter = cut(world, args.cell, args.tile, args.period, args.drop)
    cells = []
    for (x, z), e in sorted(cutter.cells.items()):
        name = "Cell %d %d" % (x, z)
        far = "Far %d %d" % (x, z)
        write(os.path.join(args.out, "cells", name + ".json"), {"objects": strip_marks(e["objects"])})
        entry = {"name": name, "bounds": [round(v, 3) for v in e["bounds"]], "file": "cells/%s.json" % name}
        if e["far"]:  # a cell with nothing big enough to see from afar has no far version
            for g in e["far"]:
                g["name"] += " (far)"
            write(os.path.join(args.out, "cells", far + ".json"), {"objects": strip_marks(e["far"])})
            entry["far"] = "cells/%s.json" % far
        cells.append(entry)
    # Cells of an earlier cut that this one has not are removed (the web build packs the folder).
    folder = os.path.join(args.out, "cells")
    kept = {os.path.basename(c[k]) for c in cells for k in ("file", "far") if k in c}
    for f in os.listdir(folder):
        if (f.startswith("Cell ") or f.startswith("Far ")) and f.endswith(".json") and f not in kept:
            os.remove(os.path.join(folder, f))
    write(os.path.join(args.out, "cells", "Base.json"), {"objects": strip_marks(cutter.base)})
    write(os.path.join(args.out, "cells", "World.json"),
          {"objects": [{"name": "World streamer", "components": [
              {"type": "WorldStreamer", "fields": {"indexPath": "cells/index.json", "farRadius": args.far}}]}]})
    write(os.path.join(args.out, "cells", "index.json"),
          {"cellSize": args.cell, "base": "cells/Base.json", "cells": cells})
    print("%d cells of %g m in %s" % (len(cells), args.cell, os.path.join(args.out, "cells")))


if __name__ == "__main__":
    main()
