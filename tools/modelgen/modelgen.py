#!/usr/bin/env python3
"""Writes the game's generated models (content/models/), glTF 2.0 binary files.

  tools/modelgen/modelgen.py [CONTENT_DIR]          write them
  tools/modelgen/modelgen.py --check [CONTENT_DIR]  compare them with the files there; exits 1
                                                    naming each file that differs or is missing

Procedural and deterministic: no downloads, no randomness, the same bytes every run. An artist's
model can replace any of these files (keep its node names and material names, see cars.py).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import cars  # noqa: E402
import glb  # noqa: E402
import loop  # noqa: E402


def models():
    """Content path -> bytes, for every generated model."""
    out = {}
    for c in cars.CARS:
        nodes, materials = cars.build(c)
        out[f"models/cars/{c['name']}.glb"] = glb.build(nodes, materials)
    for path, (nodes, materials) in loop.models().items():
        out[path] = glb.build(nodes, materials)
    return out


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    content = args[0] if args else os.path.join(HERE, "..", "..", "content")
    differ = []
    for path, data in models().items():
        file = os.path.join(content, path)
        if check:
            try:
                with open(file, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                differ.append(path)
            continue
        os.makedirs(os.path.dirname(file), exist_ok=True)
        with open(file, "wb") as f:
            f.write(data)
        print(f"modelgen: wrote {path} ({len(data)} bytes)")
    if differ:
        for path in differ:
            print(f"modelgen: {path} differs from what tools/modelgen/modelgen.py makes "
                  "(run it and commit the result)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
