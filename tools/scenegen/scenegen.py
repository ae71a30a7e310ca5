#!/usr/bin/env python3
"""Writes the boot and gameplay scenes, content/scenes/Boot.json and content/scenes/Gameplay.json.

The output is committed; the game only ever reads the JSON. Run it after changing any module:
tools/scenegen/scenegen.py [CONTENT_DIR]; it also writes the autopilot's level routes,
content/levels/LevelRoutes.json. Each module builds one part of the scenes:

  boot.py      the boot scene (ad start-up, loader, version text, idle close)
  ui.py        the gameplay canvas: the screen manager and every screen but the garage's
  garage.py    the garage screen, the showroom and the drivable vehicles
  levels.py    the level handler, the mission start points and the level templates
  gameplay.py  the rest of the gameplay scene (camera, light, game manager) and the composition
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import boot  # noqa: E402
import garage  # noqa: E402
import gameplay  # noqa: E402
import levels  # noqa: E402


def write(path, objects):
    with open(path, "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")
    print(f"scenegen: wrote {path} ({len(objects)} top-level objects)")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content")
    scenes = os.path.join(content, "scenes")
    write(os.path.join(scenes, "Boot.json"), boot.scene())
    write(os.path.join(scenes, "Gameplay.json"), gameplay.scene())
    levels.write_routes(content)
    levels.write_prefabs(content)
    garage.write_materials(content)


if __name__ == "__main__":
    main()
