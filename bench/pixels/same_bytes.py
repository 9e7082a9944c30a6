#!/usr/bin/python3
"""Before/after check: two builds write the very same bytes.

Draws, with each build's linovarx and stelo: the gallery; the varied batch
lines of same_pixels.py as BMP, PNG and SVG; and bar and pie charts at three
sizes as BMP, PNG and SVG. Then compares every file byte by byte and prints
how many were compared and which differ.

    bench/pixels/same_bytes.py --before OLD_BIN_DIR --after NEW_BIN_DIR
                               [--keep DIR] [--lines-scale F]
"""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import same_pixels  # noqa: E402

CHARTS = [
    ("bar", ["--column", "1:10:#FF0000:Red", "--column", "2:25:#00A000:Green", "--column", "3:7::Third",
             "--column", "4:18:#0000FF:Blue"]),
    ("pie", ["--column", "1:10:#FF0000:Red", "--column", "2:25:#00A000:Green", "--column", "3:7::Third",
             "--column", "4:18:#0000FF:Blue"]),
]
SIZES = ["7290x3990", "300x200px", "4500x6000"]


def draw(bindir, inputs, folder, extra):
    linovarx, stelo = os.path.join(bindir, "linovarx"), os.path.join(bindir, "stelo")
    subprocess.run([linovarx, "gallery", "-o", os.path.join(folder, "gallery")] + extra.get("gallery", []),
                   check=True, stdout=subprocess.DEVNULL)
    for name, path, bar_type, settings in inputs:
        for ext in ("bmp", "png", "svg"):
            out = os.path.join(folder, name + "-" + ext)
            os.makedirs(out)
            argv = [linovarx, "batch", "--type", bar_type]
            for s in settings:
                argv += ["--set", s]
            argv += extra.get("batch", [])
            argv += ["-i", path, "-o", os.path.join(out, "{n}." + ext)]
            with open(os.path.join(out, "stderr.txt"), "w") as err:
                subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=err)
    charts = os.path.join(folder, "charts")
    os.makedirs(charts)
    for kind, columns in CHARTS:
        for size in SIZES:
            for legend in ([], ["--no-legend"]):
                for ext in ("bmp", "png", "svg"):
                    name = f"{kind}-{size}{'-nolegend' if legend else ''}.{ext}"
                    subprocess.run([stelo, "render", "--type", kind, "--size", size] + columns + legend +
                                   extra.get("chart", []) + ["-o", os.path.join(charts, name)],
                                   check=True, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--before", required=True, help="folder of the old build's programs")
    parser.add_argument("--after", required=True, help="folder of the new build's programs")
    parser.add_argument("--keep", help="draw into this folder and keep it")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="linovarx-bytes-")
    try:
        inputs = same_pixels.make_inputs(work)
        before, after = os.path.join(work, "before"), os.path.join(work, "after")
        draw(args.before, inputs, before, {})
        draw(args.after, inputs, after, {})
        compared, differ = 0, []
        for root, _, files in os.walk(before):
            for f in files:
                a = os.path.join(root, f)
                b = os.path.join(after, os.path.relpath(a, before))
                compared += 1
                if not os.path.exists(b) or not filecmp.cmp(a, b, shallow=False):
                    differ.append(os.path.relpath(a, before))
        for root, _, files in os.walk(after):
            for f in files:
                if not os.path.exists(os.path.join(before, os.path.relpath(os.path.join(root, f), after))):
                    differ.append("only after: " + os.path.relpath(os.path.join(root, f), after))
        for d in differ[:20]:
            print("differs:", d)
        print(f"{compared} files compared, {len(differ)} differ")
        sys.exit(1 if differ else 0)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
