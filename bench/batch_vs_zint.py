#!/usr/bin/python3
"""Whole-process benchmark: `linovarx batch` against `zint --batch`.

Both draw the same 10,000 EAN-13 and 10,000 Code 128 lines as BMP files at
one pixel per module with the human-readable text, each into a folder of its
own. Reports each side's wall time, files per second and peak memory (the
child's maximum resident set), and the ratio, from one run.

    bench/batch_vs_zint.py [--bin build/bin/linovarx] [--lines 10000] [--keep]
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time


def make_inputs(folder, lines):
    rnd = random.Random(20260101)
    ean = os.path.join(folder, "ean13.txt")
    with open(ean, "w") as f:
        for _ in range(lines):
            f.write("".join(rnd.choice("0123456789") for _ in range(12)) + "\n")
    c128 = os.path.join(folder, "code128.txt")
    alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    with open(c128, "w") as f:
        for _ in range(lines):
            f.write("".join(rnd.choice(alphabet) for _ in range(rnd.randint(6, 14))) + "\n")
    return {"EAN-13": ean, "Code 128": c128}


def run(argv):
    """Runs argv once; returns (wall seconds, peak RSS in MiB, exit status, stderr tail)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    return wall, usage.ru_maxrss / 1024.0, proc.returncode, err.decode(errors="replace")[-500:]


def count(folder):
    return sum(1 for name in os.listdir(folder) if name.lower().endswith(".bmp"))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(here, "..", "build", "bin", "linovarx"))
    parser.add_argument("--lines", type=int, default=10000)
    parser.add_argument("--keep", action="store_true", help="keep the output folder")
    args = parser.parse_args()
    if not os.access(args.bin, os.X_OK):
        sys.exit(f"no linovarx binary at {args.bin} (build it, or pass --bin)")
    zint = shutil.which("zint")

    work = tempfile.mkdtemp(prefix="linovarx-bench-")
    try:
        inputs = make_inputs(work, args.lines)
        sides = {
            # symbology: (linovarx barType, zint symbology number)
            "EAN-13": ("EAN13", "13"),
            "Code 128": ("CODE128", "20"),
        }
        rows = []
        for name, (bar_type, zint_type) in sides.items():
            out = os.path.join(work, "linovarx-" + bar_type)
            os.mkdir(out)
            res = run([args.bin, "batch", "--type", bar_type, "--set", "Xsize=1",
                       "-i", inputs[name], "-o", os.path.join(out, "{n}.bmp")])
            rows.append((name, "linovarx batch", res, count(out)))
            if zint:
                zout = os.path.join(work, "zint-" + bar_type)
                os.mkdir(zout)
                # zint's raster scale 0.5 is one pixel per module; text is on by default.
                res = run([zint, "--batch", "--barcode=" + zint_type, "--filetype=BMP", "--scale=0.5",
                           "-i", inputs[name], "-o", os.path.join(zout, "~~~~~~.bmp")])
                rows.append((name, "zint --batch", res, count(zout)))

        print(f"{args.lines} lines per symbology, BMP at one pixel per module with text")
        print(f"{'symbology':<10} {'program':<16} {'wall s':>8} {'files/s':>9} {'peak MiB':>9} {'files':>7} status")
        for name, program, (wall, rss, status, _), files in rows:
            print(f"{name:<10} {program:<16} {wall:8.2f} {files / wall:9.0f} {rss:9.1f} {files:7d} {status}")
        for name, program, (_, _, status, err), files in rows:
            if status != 0 or files != args.lines:
                print(f"note: {program} on {name}: status {status}, {files} files; {err.strip()}")
        if zint:
            for name in sides:
                ours = next(r for r in rows if r[0] == name and r[1].startswith("linovarx"))
                theirs = next(r for r in rows if r[0] == name and r[1].startswith("zint"))
                print(f"{name}: linovarx takes {ours[2][0] / theirs[2][0]:.1f}x zint's wall time "
                      f"and {ours[2][1] / theirs[2][1]:.1f}x its peak memory")
            print("(zint writes 1-bit BMPs, linovarx 24-bit ones through its drawing surface)")
        else:
            print("zint is not installed: linovarx alone")
        if args.keep:
            print(f"output kept in {work}")
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
