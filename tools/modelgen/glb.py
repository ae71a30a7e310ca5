"""A small glTF 2.0 binary (.glb) writer on the standard library alone.

Geometry is given in the game's frame (left-handed: +X right, +Y up, +Z forward) with triangles
whose corners run clockwise seen from outside, as the engine's meshes are; the writer converts
to glTF's frame (right-handed, +X left) by mirroring x and reversing each triangle, which is
what the game's loader undoes. Output is deterministic: the same model gives the same bytes.
"""
import json
import struct

FLOAT, UINT16, UINT32, UBYTE = 5126, 5123, 5125, 5121
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963


class Primitive:
    """Triangles of one material: flat lists of positions, normals, uvs, colours (RGBA 0..1)."""

    def __init__(self, material):
        self.material = material
        self.positions, self.normals, self.uvs, self.colors = [], [], [], []
        self.indices = []

    def vertex(self, p, n, uv=(0.0, 0.0), color=(1.0, 1.0, 1.0, 1.0)):
        self.positions.append(tuple(float(c) for c in p))
        self.normals.append(tuple(float(c) for c in n))
        self.uvs.append((float(uv[0]), float(uv[1])))
        self.colors.append(tuple(float(c) for c in color))
        return len(self.positions) - 1

    def triangle(self, a, b, c):
        self.indices.extend((a, b, c))

    def empty(self):
        return not self.indices


class Node:
    def __init__(self, name, translation=(0.0, 0.0, 0.0), primitives=(), children=()):
        self.name = name
        self.translation = tuple(float(c) for c in translation)
        self.primitives = [p for p in primitives if not p.empty()]
        self.children = list(children)


def _round(v):
    # Six decimals keep files small and byte-stable across platforms.
    return round(v, 6)


def write(path, roots, materials, generator="stuntdrive modelgen"):
    """Writes the node trees `roots` to `path`. `materials` maps a material name to
    dict(color=(r, g, b, a), unlit=bool); primitives name their material."""
    data = build(roots, materials, generator)
    with open(path, "wb") as f:
        f.write(data)


def build(roots, materials, generator="stuntdrive modelgen"):
    gltf = {"asset": {"version": "2.0", "generator": generator},
            "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [],
            "materials": [], "accessors": [], "bufferViews": [], "buffers": []}
    blob = bytearray()
    material_index = {}
    used_unlit = False

    def material(name):
        nonlocal used_unlit
        if name not in material_index:
            m = materials.get(name, {})
            entry = {"name": name, "pbrMetallicRoughness": {
                "baseColorFactor": [_round(c) for c in m.get("color", (1, 1, 1, 1))],
                "metallicFactor": 0.0, "roughnessFactor": 0.6}}
            if m.get("unlit"):
                entry["extensions"] = {"KHR_materials_unlit": {}}
                used_unlit = True
            material_index[name] = len(gltf["materials"])
            gltf["materials"].append(entry)
        return material_index[name]

    def view(payload, target):
        while len(blob) % 4:
            blob.append(0)
        gltf["bufferViews"].append({"buffer": 0, "byteOffset": len(blob),
                                    "byteLength": len(payload), "target": target})
        blob.extend(payload)
        return len(gltf["bufferViews"]) - 1

    def accessor(payload, target, component, count, kind, extra=None):
        a = {"bufferView": view(payload, target), "componentType": component, "count": count,
             "type": kind}
        a.update(extra or {})
        gltf["accessors"].append(a)
        return len(gltf["accessors"]) - 1

    def primitive(p):
        # Into glTF's frame: x mirrored, corners reversed.
        pos = [(-_round(x), _round(y), _round(z)) for x, y, z in p.positions]
        nor = [(-_round(x), _round(y), _round(z)) for x, y, z in p.normals]
        lo = [min(v[i] for v in pos) for i in range(3)]
        hi = [max(v[i] for v in pos) for i in range(3)]
        attributes = {
            "POSITION": accessor(b"".join(struct.pack("<3f", *v) for v in pos), ARRAY_BUFFER,
                                 FLOAT, len(pos), "VEC3", {"min": lo, "max": hi}),
            "NORMAL": accessor(b"".join(struct.pack("<3f", *v) for v in nor), ARRAY_BUFFER,
                               FLOAT, len(nor), "VEC3"),
            "TEXCOORD_0": accessor(b"".join(struct.pack("<2f", _round(u), _round(1 - v))
                                            for u, v in p.uvs), ARRAY_BUFFER, FLOAT,
                                   len(p.uvs), "VEC2"),
        }
        if any(c != (1.0, 1.0, 1.0, 1.0) for c in p.colors):
            attributes["COLOR_0"] = accessor(
                b"".join(struct.pack("<4B", *(max(0, min(255, int(round(c * 255)))) for c in col))
                         for col in p.colors), ARRAY_BUFFER, UBYTE, len(p.colors), "VEC4",
                {"normalized": True})
        idx = []
        for t in range(0, len(p.indices), 3):
            a, b, c = p.indices[t:t + 3]
            idx.extend((a, c, b))
        wide = len(pos) > 65535
        payload = struct.pack(f"<{len(idx)}{'I' if wide else 'H'}", *idx)
        indices = accessor(payload, ELEMENT_ARRAY_BUFFER, UINT32 if wide else UINT16, len(idx),
                           "SCALAR")
        return {"attributes": attributes, "indices": indices, "material": material(p.material),
                "mode": 4}

    def node(n):
        entry = {"name": n.name}
        if any(n.translation):
            entry["translation"] = [-_round(n.translation[0]), _round(n.translation[1]),
                                    _round(n.translation[2])]
        index = len(gltf["nodes"])
        gltf["nodes"].append(entry)
        if n.primitives:
            gltf["meshes"].append({"name": n.name,
                                   "primitives": [primitive(p) for p in n.primitives]})
            entry["mesh"] = len(gltf["meshes"]) - 1
        if n.children:
            entry["children"] = [node(c) for c in n.children]
        return index

    gltf["scenes"][0]["nodes"] = [node(r) for r in roots]
    if used_unlit:
        gltf["extensionsUsed"] = ["KHR_materials_unlit"]
    while len(blob) % 4:
        blob.append(0)
    gltf["buffers"] = [{"byteLength": len(blob)}]
    for key in ("meshes", "materials", "accessors", "bufferViews"):
        if not gltf[key]:
            del gltf[key]
    text = json.dumps(gltf, separators=(",", ":"), sort_keys=True).encode()
    while len(text) % 4:
        text += b" "
    out = bytearray(struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(text) + 8 + len(blob)))
    out += struct.pack("<I4s", len(text), b"JSON") + text
    out += struct.pack("<I4s", len(blob), b"BIN\x00") + blob
    return bytes(out)
