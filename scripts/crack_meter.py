#!/usr/bin/env python3
"""Counts the cracks a run opened in a map: white places between regions.

    scripts/crack_meter.py BEFORE.svg AFTER.svg [--range R] [--width PX] [--keep DIR]

Both documents are rendered with rsvg-convert, every path and shape filled
black without a stroke, PX pixels wide (4000 by default). A crack pixel is
white after the run (lighter than mid-gray, so the faint seams anti-aliasing
draws along a shared border do not count) and deep inside the regions before
it: further inside the black of BEFORE than the run moves any anchor (half of
R, the move range, 6 by default), so the coast moving in or out is no crack.
Crack pixels that touch (8 neighbours) are one crack place; places smaller
than a few pixels are anti-aliasing noise and are left out. Prints one line,
'crack places: N (P pixels)' and the first places in document units; with
--keep, the renders and a picture with the cracks in red go into DIR.
Exit status 0 whatever it counts; 2 on bad input.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

import numpy
from PIL import Image

# Every path and shape black, nothing stroked, whatever the document's own style says.
BLACK = ("<style>path,rect,circle,ellipse,polygon,polyline,line{fill:#000 !important;"
         "fill-opacity:1 !important;stroke:none !important;opacity:1 !important;"
         "visibility:visible !important}</style>")
# Places smaller than this many pixels are anti-aliasing noise.
SMALLEST_PLACE = 4


def fail(message):
    sys.stderr.write("crack_meter: " + message + "\n")
    sys.exit(2)


def blackened(path):
    """The document's text with the black style right after the root's start tag."""
    with open(path, encoding="utf-8-sig") as f:
        text = f.read()
    root = re.search(r"<(?:svg:)?svg\b[^>]*>", text)
    if not root:
        fail("%s: no <svg> element" % path)
    end = root.end()
    if text[root.start():end].endswith("/>"):
        fail("%s: the <svg> element is empty" % path)
    return text[:end] + BLACK + text[end:]


def view_box(path, text):
    """The root's view box (x, y, width, height): where the pixels lie in document units."""
    root = re.search(r"<(?:svg:)?svg\b[^>]*>", text).group(0)
    box = re.search(r'viewBox\s*=\s*["\']([^"\']*)["\']', root)
    if box:
        values = [float(v) for v in re.split(r"[\s,]+", box.group(1).strip())]
        if len(values) == 4 and values[2] > 0 and values[3] > 0:
            return values
    sizes = [re.search(r'\b%s\s*=\s*["\']([\d.]+)(px)?["\']' % name, root) for name in ("width", "height")]
    if all(sizes):
        return [0.0, 0.0, float(sizes[0].group(1)), float(sizes[1].group(1))]
    fail("%s: the root has neither a viewBox nor width and height in user units" % path)


def render(text, width, png):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", encoding="utf-8", delete=False) as f:
        f.write(text)
    try:
        done = subprocess.run(["rsvg-convert", "-w", str(width), "-b", "white", "-f", "png",
                               "-o", png, f.name], capture_output=True, text=True)
    finally:
        os.unlink(f.name)
    if done.returncode != 0:
        fail("rsvg-convert failed: " + done.stderr.strip())
    return numpy.asarray(Image.open(png).convert("L"))


def eroded(mask, depth):
    """The pixels whose whole square of side 2*depth+1 lies in mask."""
    if depth <= 0:
        return mask.copy()
    padded = numpy.pad(mask.astype(numpy.int32), depth + 1)
    total = padded.cumsum(0).cumsum(1)
    side = 2 * depth + 1
    h, w = mask.shape
    window = (total[side:side + h, side:side + w] - total[0:h, side:side + w]
              - total[side:side + h, 0:w] + total[0:h, 0:w])
    return window == side * side


def places(crack):
    """Connected places of crack pixels (8 neighbours): a list of pixel lists."""
    ys, xs = numpy.nonzero(crack)
    left = set(zip(ys.tolist(), xs.tolist()))
    found = []
    while left:
        start = left.pop()
        stack, pixels = [start], [start]
        while stack:
            y, x = stack.pop()
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    n = (y + dy, x + dx)
                    if n in left:
                        left.remove(n)
                        stack.append(n)
                        pixels.append(n)
        found.append(pixels)
    found.sort(key=lambda p: min(p))
    return found


def measure(before_path, after_path, move_range, width, keep=None):
    before_text, after_text = blackened(before_path), blackened(after_path)
    x0, y0, box_width, _ = view_box(before_path, before_text)
    scale = width / box_width  # pixels per document unit
    with tempfile.TemporaryDirectory() as scratch:
        where = keep or scratch
        before = render(before_text, width, os.path.join(where, "before.png"))
        after = render(after_text, width, os.path.join(where, "after.png"))
    if before.shape != after.shape:
        fail("the two documents render to different sizes: %s and %s" % (before.shape, after.shape))
    depth = int(numpy.ceil(move_range / 2 * scale)) + 2
    crack = eroded(before < 128, depth) & (after >= 128)
    found = [p for p in places(crack) if len(p) >= SMALLEST_PLACE]
    if keep:
        picture = numpy.stack([after] * 3, axis=-1).copy()
        for pixels in found:
            for y, x in pixels:
                picture[y, x] = (255, 0, 0)
        Image.fromarray(picture).save(os.path.join(keep, "cracks.png"))
    centres = []
    for pixels in found:
        y = sum(p[0] for p in pixels) / len(pixels)
        x = sum(p[1] for p in pixels) / len(pixels)
        centres.append((x0 + x / scale, y0 + y / scale))
    return found, centres


def main():
    parser = argparse.ArgumentParser(description="Counts the cracks a run opened in a map.")
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--range", type=float, default=6.0, help="the run's move range")
    parser.add_argument("--width", type=int, default=4000, help="render width in pixels")
    parser.add_argument("--keep", help="a directory for the renders and the crack picture")
    args = parser.parse_args()
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    found, centres = measure(args.before, args.after, args.range, args.width, args.keep)
    line = "crack places: %d (%d pixels)" % (len(found), sum(len(p) for p in found))
    if centres:
        line += ", at " + "; ".join("%.1f,%.1f" % c for c in centres[:5])
        if len(centres) > 5:
            line += ", ..."
    print(line)


if __name__ == "__main__":
    main()
