#!/usr/bin/python3
"""One fixed filter run must give the same bits from every build.

Runs `pelvaro run` with the same documents (a JSON mosaic and the same mosaic
as SVG), seeds and parameters in the native release build, the Win64 build
(under wine64), the static 32-bit x86 build (under qemu) and the Win32 CLI
loading the shipped dist/Pelvaro.aip (under 32-bit Wine), and the same job
through the WebAssembly engine's runJob() under node; and compares the output
files byte for byte. When they differ it names each value that differs, with
its float bits in every build (JSON), or the first lines that differ (SVG).

Usage: compare_builds.py SOURCE_DIR [WORK_DIR]
"""

import json
import os
import struct
import subprocess
import sys
import tempfile


def builds(root):
    """Name, runner, executable, options and environment of each build."""
    toolchains = os.path.join(root, "cmake", "toolchains")
    build = os.path.join(root, "build")
    return [
        ("native", [], os.path.join(build, "release", "bin", "pelvaro"), [], {}),
        ("win64", [os.path.join(toolchains, "wine64-run.sh")],
         os.path.join(build, "win64", "bin", "pelvaro.exe"), [],
         {"WINEPREFIX": os.path.join(build, "win64", "wineprefix")}),
        ("linux32", ["/usr/bin/qemu-i386-static"],
         os.path.join(build, "linux32", "bin", "pelvaro"), [], {}),
        # The file a user installs, loaded by name as a user would.
        ("shipped", [os.path.join(toolchains, "wine32-run.sh")],
         os.path.join(build, "wine32", "bin", "pelvaro.exe"),
         ["--plugin", os.path.join(root, "dist", "Pelvaro.aip")],
         {"WINEPREFIX": os.path.join(build, "wine32", "wineprefix")}),
        # The page's engine: the same job through runJob() (wasm/runEngine.mjs).
        ("wasm", ["/usr/bin/node", "--no-experimental-fetch",
                  os.path.join(root, "wasm", "runEngine.mjs")],
         os.path.join(build, "wasm", "bin", "pelvaro-engine.js"), [], {}),
    ]


def engine_options(options):
    """The CLI's options of a run as runJob()'s options JSON."""
    names = {"--seed": ("seed", int), "--range": ("moveRange", float),
             "--gray-min": ("grayMin", float), "--gray-max": ("grayMax", float)}
    result = {}
    words = iter(options)
    for word in words:
        if word in names:
            key, kind = names[word]
            result[key] = kind(next(words))
        elif word == "--weld":
            result["weld"] = True
            result["tolerance"] = float(next(words))
        elif word in ("--fill", "--no-fill"):
            result["randomFill"] = word == "--fill"
        else:
            raise ValueError(f"no runJob() option for {word}")
    return json.dumps(result)


def command(name, runner, exe, plugin, document, target, options):
    if name == "wasm":
        return runner + [exe, document, target, engine_options(options)]
    return runner + [exe, "run", document, "-o", target] + plugin + options


# Each run: seed and options. Large ranges and both fill settings, so that the
# offsets' cos and sin and the random grays all reach the output.
RUNS = [
    ("defaults", ["--seed", "1"]),
    ("wide", ["--seed", "4294967295", "--range", "37.5", "--gray-min", "12.5",
              "--gray-max", "87.5", "--fill"]),
    ("no-fill", ["--seed", "20240229", "--range", "0.75", "--no-fill"]),
    ("extremes", ["--seed", "99", "--range", "1000", "--gray-min", "0", "--gray-max", "100"]),
    ("welded", ["--seed", "7", "--range", "9", "--weld", "0.3"]),
]


def mosaic():
    """Squares and triangles that share edges and corners, on quarter points so
    that positions fall on the halves of the one-decimal position text."""
    art = []
    size = 10.25
    for row in range(12):
        for col in range(12):
            x0, y0 = col * size - 61.5, row * size - 61.75
            x1, y1 = x0 + size, y0 + size
            gray = {"gray": round((row * 12 + col) / 143, 4)}
            if (row + col) % 3 == 0:
                # Two triangles over the square's diagonal, one filled.
                art.append({"fill": gray, "segments": [{"p": [x0, y0]}, {"p": [x1, y0]},
                                                       {"p": [x1, y1]}]})
                art.append({"segments": [{"p": [x0, y0]}, {"p": [x1, y1]}, {"p": [x0, y1]}]})
            else:
                fill = gray if (row * col) % 2 == 0 else {"rgb": [0.25, 0.5, 0.75]}
                art.append({"fill": fill, "segments": [
                    {"p": [x0, y0], "out": [x0 + 2.5, y0 - 1.25], "corner": False},
                    {"p": [x1, y0], "in": [x1 - 2.5, y0 + 1.25]},
                    {"p": [x1, y1]}, {"p": [x0, y1]}]})
    art.append({"selected": False, "segments": [{"p": [0.05, 0.15]}, {"p": [5.25, 0.35]}]})
    return {"art": art}


def mosaic_svg():
    """The mosaic as an editor saves it, with what the SVG reader computes in
    floats on the way in: a layer transform with a rotation, relative and
    short-hand path commands, an arc, a circle and an ellipse."""
    tiles = []
    for i, art in enumerate(mosaic()["art"]):
        points = [segment["p"] for segment in art["segments"]]
        d = "M " + " ".join(f"{x:g},{y:g}" for x, y in points)
        if art.get("selected") is not False:
            d += " Z"
        fill = art.get("fill")
        if fill is None:
            style = "fill:none;stroke:#000000;stroke-width:0.25"
        elif "gray" in fill:
            level = round(255 * (1 - fill["gray"]))
            style = f"fill:#{level:02x}{level:02x}{level:02x}"
        else:
            style = "fill:#" + "".join(f"{round(255 * c):02x}" for c in fill["rgb"])
        tiles.append(f'    <path id="tile{i}" style="{style}" d="{d}" />')
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160" viewBox="-80 -80 160 160">',
        '  <g id="layer1" transform="translate(1.25,-0.5) rotate(7.5) scale(1.05)">',
        *tiles,
        '    <path id="arcs" d="m -70,70 a 12.5,7.25 30 0 1 20,5 q 4,-6 9.5,0.25 t 8,0 '
        'h 3.75 v -2.5 c 1,1 2,2 3.3,0.7 s 2.2,-1.1 3.1,0 z" style="fill:#336699" />',
        '    <circle id="dot" cx="60.3" cy="-66.6" r="4.45" style="fill:#aa0000" />',
        '    <ellipse id="egg" cx="-62.2" cy="-70.1" rx="6.1" ry="3.05" '
        'transform="rotate(-20)" style="fill:none;stroke:#000" />',
        '  </g>',
        '</svg>',
        ''])


def first_differences(outputs, limit=6):
    """The first lines where the builds' texts differ, for documents whose
    values cannot be compared one by one."""
    texts = {name: data.decode("utf-8", "replace").splitlines() for name, data in outputs.items()}
    reference = texts["native"]
    lines = []
    for name, text in texts.items():
        for number, (mine, theirs) in enumerate(zip(text, reference), 1):
            if mine != theirs:
                lines.append(f"  {name} line {number}: {mine[:160]!r}")
                lines.append(f"  native line {number}: {theirs[:160]!r}")
                break
        else:
            if len(text) != len(reference):
                lines.append(f"  {name}: {len(text)} lines, native {len(reference)}")
        if len(lines) >= limit:
            break
    return lines


def bits(value):
    return struct.unpack("<I", struct.pack("<f", value))[0]


def leaves(node, where=""):
    """Every number in a document, by its place."""
    if isinstance(node, dict):
        for key, value in node.items():
            yield from leaves(value, f"{where}.{key}" if where else key)
    elif isinstance(node, list):
        for i, value in enumerate(node):
            yield from leaves(value, f"{where}[{i}]")
    else:
        yield where, node


def explain(outputs):
    """The values that differ between the builds' documents, one line each."""
    try:
        docs = {name: dict(leaves(json.loads(data))) for name, data in outputs.items()}
    except ValueError as error:
        return [f"  cannot compare values: {error}"]
    names = list(docs)
    places = sorted(set().union(*docs.values()))
    lines = []
    for place in places:
        values = [docs[name].get(place) for name in names]
        if all(v == values[0] for v in values):
            continue
        shown = []
        for name, value in zip(names, values):
            if isinstance(value, float) or isinstance(value, int) and not isinstance(value, bool):
                shown.append(f"{name} {value!r} (0x{bits(float(value)):08X})")
            else:
                shown.append(f"{name} {value!r}")
        lines.append(f"  {place}: " + ", ".join(shown))
    return lines


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__.split("\n\n")[-1])
    root = os.path.abspath(argv[1])
    work = argv[2] if len(argv) == 3 else tempfile.mkdtemp(prefix="pelvaro-samebits-")
    os.makedirs(work, exist_ok=True)
    documents = []
    for extension, text in (("json", json.dumps(mosaic())), ("svg", mosaic_svg())):
        document = os.path.join(work, f"mosaic.{extension}")
        with open(document, "w", encoding="utf-8") as out:
            out.write(text)
        documents.append((extension, document))

    missing = [exe for _, _, exe, _, _ in builds(root) if not os.path.exists(exe)]
    if missing:
        sys.exit("compare_builds: missing " + ", ".join(missing) + "; build the presets "
                 "release, win64, linux32, wine32 and wasm first (make test does)")

    passed = failed = 0
    for extension, document in documents:
        for run, options in RUNS:
            job = f"{run} ({extension})"
            outputs = {}
            for name, runner, exe, plugin, env in builds(root):
                target = os.path.join(work, f"{run}.{name}.{extension}")
                result = subprocess.run(
                    command(name, runner, exe, plugin, document, target, options),
                    env={**os.environ, **env}, capture_output=True, text=True)
                if result.returncode != 0:
                    print(f"FAILED  {job}: {name} exited with {result.returncode}: "
                          f"{result.stderr.strip()}")
                    break
                with open(target, "rb") as produced:
                    outputs[name] = produced.read()
            else:
                reference = outputs["native"]
                differing = [name for name, data in outputs.items() if data != reference]
                if not differing:
                    passed += 1
                    print(f"ok      {job}: {', '.join(outputs)} wrote the same "
                          f"{len(reference)} bytes")
                    continue
                print(f"FAILED  {job}: {', '.join(differing)} differ from native; where:")
                lines = explain(outputs) if extension == "json" else first_differences(outputs)
                print("\n".join(lines) or "  (no value differs: the text does)")
            failed += 1
    print(f"samebits: {passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
