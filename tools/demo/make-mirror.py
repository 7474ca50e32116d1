#!/usr/bin/env python3
"""Writes the demo mirror: a version list of three versions, their descriptors and client
jars (a tiny Java game of ours, compiled here), a library, Linux natives, an asset index
with a few objects, and the launcher's version text.

Usage: python3 tools/demo/make-mirror.py <mirror folder> <launcher version>
"""
import hashlib
import json
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

GAME = Path(__file__).resolve().parent / "game"
VERSIONS = [("demo-1.2", "release"), ("demo-1.3-pre", "snapshot"), ("demo-1.1", "release")]
ASSETS = {"sounds/step.ogg": b"a step on grass", "textures/grass.png": b"green, mostly",
          "lang/zh_CN.lang": "方块=方块\n".encode()}


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data if isinstance(data, bytes) else data.encode())


def jar(path, items):
    path.parent.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in items.items():
            archive.writestr(name, data)


def compile_game():
    classes = Path(tempfile.mkdtemp(prefix="vorlane-demo-"))
    sources = [str(GAME / "Main.java"), str(GAME / "demo" / "Library.java")]
    subprocess.run(["javac", "--release", "8", "-d", str(classes), *sources], check=True)
    compiled = {p.relative_to(classes).as_posix(): p.read_bytes() for p in classes.rglob("*.class")}
    shutil.rmtree(classes)
    return compiled


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    mirror, launcher_version = Path(sys.argv[1]), sys.argv[2]
    if mirror.exists():
        shutil.rmtree(mirror)
    classes = compile_game()
    game = {name: data for name, data in classes.items() if not name.startswith("demo/")}
    library = {name: data for name, data in classes.items() if name.startswith("demo/")}

    jar(mirror / "libs/org/demo/demo/1.0/demo-1.0.jar", library)
    jar(mirror / "libs/org/demo/demo-natives/1.0/demo-natives-1.0-natives-linux.jar",
        {"libdemo.so": b"stands in for a native library"})

    objects = {}
    for name, data in ASSETS.items():
        digest = hashlib.sha1(data).hexdigest()
        write(mirror / "objects" / digest[:2] / digest, data)
        objects[name] = {"hash": digest, "size": len(data)}
    write(mirror / "indexes/demo.json", json.dumps({"objects": objects}, ensure_ascii=False))

    listed = []
    for version, kind in VERSIONS:
        descriptor = {
            "id": version, "type": kind, "assets": "demo", "mainClass": "Main",
            # The demo game is compiled by this machine's Java 17.
            "javaVersion": {"component": "java-runtime-gamma", "majorVersion": 17},
            "minecraftArguments": "--username ${auth_player_name} --version ${version_name} "
                                  "--gameDir ${game_directory} --assetsDir ${assets_root} "
                                  "--assetIndex ${assets_index_name} --accessToken ${auth_access_token}",
            "libraries": [{"name": "org.demo:demo:1.0"},
                          {"name": "org.demo:demo-natives:1.0", "natives": {"linux": "natives-linux"}}],
        }
        write(mirror / "versions" / version / (version + ".json"), json.dumps(descriptor, indent=2))
        jar(mirror / "versions" / version / (version + ".jar"), game)
        listed.append({"id": version, "type": kind, "time": "2026-12-01T00:00:00+00:00",
                       "releaseTime": "2026-12-01T00:00:00+00:00"})
    write(mirror / "versions/versions.json", json.dumps(
        {"latest": {"release": VERSIONS[0][0], "snapshot": VERSIONS[1][0]}, "versions": listed}, indent=2))
    write(mirror / "launcher/version.txt", launcher_version)
    print(f"demo mirror in {mirror}: {len(VERSIONS)} versions, {len(ASSETS)} assets")


if __name__ == "__main__":
    main()
