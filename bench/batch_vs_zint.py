#!/usr/bin/python3
"""Whole-process benchmark: `linovarx batch` against `zint --batch`.

Both sides draw the same lines (EAN-13 and Code 128, 10,000 each by default;
QR Code with --symbologies "QR Code", without text and with the 4-module quiet
zone on both sides) at the same pixels per module with the human-readable text: zint's
`--scale=1` is 2 pixels per module (at `--scale=0.5` zint leaves the text
out), so linovarx draws with `Xsize=2`. Each format (BMP, PNG, SVG) is run
several times, linovarx and zint alternating, each run into a new empty
folder; linovarx at `--jobs 1` and at its default number of jobs when it has
the option. Prints each side's median wall time, files per second and peak
memory (the child's maximum resident set), and the ratio of wall times
(ours / zint: below 1 is faster) as the median with the lowest and highest
of the runs' ratios, pairing each of our runs with the zint run beside it.

    bench/batch_vs_zint.py [--bin build/bin/linovarx] [--lines 10000] [--runs 5]
                           [--formats bmp,png,svg] [--symbologies EAN-13,Code 128]
                           [--dir /dev/shm] [--taskset 2,3] [--mono]

--mono draws linovarx's labels in two colours (`batch --mono`: text without
antialiasing, 1-bit BMP and PNG, as zint's bitmap font gives).

The machine is shared: run it when the load is low, or pin both sides to the
same cores with --taskset (which also caps linovarx's default jobs at those
cores).
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SYMBOLOGIES = {
    # name: (linovarx barType, zint symbology number)
    "EAN-13": ("EAN13", "13"),
    "Code 128": ("CODE128", "20"),
    "Code 39": ("BAR39", "8"),
    "QR Code": ("QRCODE", "58"),
}

# The same picture on both sides where the defaults differ: zint draws QR
# codes without text and, unless asked, without their quiet zone; linovarx
# then leaves out its text and margins (the 4-module quiet zone stays), and
# zint is held to level M (it raises the level where the symbol has room).
EXTRA = {
    "QR Code": (["--set", "bardrawText=False", "--set", "barleftMargin=0", "--set", "bartopMargin=0"],
                ["--quietzones", "--secure=2"]),
}


def make_input(folder, name, lines):
    rnd = random.Random(20260101)
    path = os.path.join(folder, name.replace(" ", "") + ".txt")
    if name == "EAN-13":
        alphabet, lo, hi = "0123456789", 12, 12
    elif name == "Code 39":
        alphabet, lo, hi = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 6, 10
    elif name == "QR Code":
        # web addresses with a serial number, 30 to 60 characters
        with open(path, "w") as f:
            for _ in range(lines):
                tail = "".join(rnd.choice("abcdefghijklmnopqrstuvwxyz0123456789") for _ in range(rnd.randint(10, 40)))
                f.write("https://example.com/p/" + tail + "\n")
        return path
    else:
        alphabet, lo, hi = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 6, 14
    with open(path, "w") as f:
        for _ in range(lines):
            f.write("".join(rnd.choice(alphabet) for _ in range(rnd.randint(lo, hi))) + "\n")
    return path


def run(argv):
    """Runs argv once; returns (wall seconds, peak RSS in MiB, exit status, stderr tail).

    The peak comes from /usr/bin/time: a child forked from this Python process
    would report Python's own resident set as its peak."""
    with tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name, *argv], stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
        kib = peak.read().strip().splitlines()
    rss = int(kib[-1]) / 1024.0 if kib and kib[-1].isdigit() else float("nan")
    return wall, rss, proc.returncode, proc.stderr.decode(errors="replace")[-500:]


def count(folder, ext):
    return sum(1 for name in os.listdir(folder) if name.lower().endswith(ext))


def has_jobs(binary):
    out = subprocess.run([binary, "help", "batch"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return b"--jobs" in out.stdout


def file_system(path):
    """The type of the file system `path` is on (tmpfs, ext4, overlay ...), from /proc/mounts."""
    path = os.path.realpath(path)
    best, kind = "", "unknown"
    try:
        with open("/proc/mounts") as mounts:
            for line in mounts:
                fields = line.split()
                if len(fields) < 3:
                    continue
                point = fields[1].replace("\\040", " ")
                inside = path == point or path.startswith(point.rstrip("/") + "/")
                if inside and len(point) >= len(best):
                    best, kind = point, fields[2]
    except OSError:
        pass
    return kind


def spread(values):
    return statistics.median(values), min(values), max(values)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(here, "..", "build", "bin", "linovarx"))
    parser.add_argument("--lines", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--formats", default="bmp,png,svg")
    parser.add_argument("--symbologies", default="EAN-13,Code 128")
    parser.add_argument("--dir", default="/dev/shm" if os.path.isdir("/dev/shm") else None,
                        help="where the output folders go (default: /dev/shm, a tmpfs)")
    parser.add_argument("--taskset", help="run both sides on these cores (a taskset -c list)")
    parser.add_argument("--mono", action="store_true", help="linovarx batch --mono (1-bit BMP and PNG)")
    args = parser.parse_args()
    if not os.access(args.bin, os.X_OK):
        sys.exit(f"no linovarx binary at {args.bin} (build it, or pass --bin)")
    zint = shutil.which("zint")
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("needs /usr/bin/time (Debian package time) for the peak memory")
    if not zint:
        sys.exit("zint is not installed (Debian package zint)")
    prefix = ["taskset", "-c", args.taskset] if args.taskset else []
    formats = [f.strip().lower() for f in args.formats.split(",") if f.strip()]
    names = [s.strip() for s in args.symbologies.split(",") if s.strip()]
    for n in names:
        if n not in SYMBOLOGIES:
            sys.exit(f"unknown symbology {n!r} (know {', '.join(SYMBOLOGIES)})")
    modes = [["--jobs", "1"], []] if has_jobs(args.bin) else [[]]
    if args.mono:
        modes = [["--mono", *m] for m in modes]

    work = tempfile.mkdtemp(prefix="linovarx-bench-", dir=args.dir)
    load_before = os.getloadavg()[0]
    try:
        inputs = {n: make_input(work, n, args.lines) for n in names}
        results = []  # (symbology, format, our mode, our runs, zint runs)
        problems = []
        for name in names:
            bar_type, zint_type = SYMBOLOGIES[name]
            for fmt in formats:
                for mode in modes:
                    ours, theirs = [], []
                    for r in range(args.runs):
                        # Alternate which side goes first, so a slow phase of the
                        # machine does not always fall on the same side.
                        order = ("ours", "zint") if r % 2 == 0 else ("zint", "ours")
                        for side in order:
                            out = tempfile.mkdtemp(prefix=side + "-", dir=work)
                            if side == "ours":
                                argv = prefix + [args.bin, "batch", *mode, "--type", bar_type, "--set", "Xsize=2",
                                                 *EXTRA.get(name, ([], []))[0], "-i", inputs[name], "-o", os.path.join(out, "{n}." + fmt)]
                            else:
                                argv = prefix + [zint, "--batch", "--barcode=" + zint_type,
                                                 "--filetype=" + fmt.upper(), "--scale=1", *EXTRA.get(name, ([], []))[1],
                                                 "-i", inputs[name],
                                                 "-o", os.path.join(out, "~~~~~~." + fmt)]
                            res = run(argv)
                            files = count(out, "." + fmt)
                            if res[2] != 0 or files != args.lines:
                                problems.append(f"{side} {name} {fmt} {' '.join(mode)}: status {res[2]}, "
                                                f"{files} files; {res[3].strip()}")
                            (ours if side == "ours" else theirs).append(res)
                            shutil.rmtree(out, ignore_errors=True)
                    results.append((name, fmt, " ".join(m for m in mode if m != "--mono") or "default jobs", ours,
                                    theirs))
                    print_row(results[-1], args.lines)

        print()
        print(f"{args.lines} lines per run, {args.runs} alternating runs each, 2 px per module with text "
              f"(linovarx Xsize=2{' --mono' if args.mono else ''}, zint --scale=1)"
              f"{', cores ' + args.taskset if args.taskset else ''}")
        print(f"files written to {file_system(work)} ({work}); {os.cpu_count()} cores, load average "
              f"{load_before:.1f} before and {os.getloadavg()[0]:.1f} after")
        print(f"{'symbology':<9} {'fmt':<4} {'linovarx':<13} {'ours s':>7} {'zint s':>7} {'ours f/s':>9} "
              f"{'zint f/s':>9} {'ours MiB':>8} {'zint MiB':>8}  ours/zint time: median [min-max]")
        for row in results:
            print_row(row, args.lines)
        for p in problems:
            print("note:", p)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def print_row(row, lines):
    name, fmt, mode, ours, theirs = row
    ow = spread([r[0] for r in ours])
    zw = spread([r[0] for r in theirs])
    ratio = spread([o[0] / z[0] for o, z in zip(ours, theirs)])
    orss = max(r[1] for r in ours)
    zrss = max(r[1] for r in theirs)
    print(f"{name:<9} {fmt:<4} {mode:<13} {ow[0]:7.2f} {zw[0]:7.2f} {lines / ow[0]:9.0f} {lines / zw[0]:9.0f} "
          f"{orss:8.1f} {zrss:8.1f}  {ratio[0]:.2f} [{ratio[1]:.2f}-{ratio[2]:.2f}]", flush=True)


if __name__ == "__main__":
    main()
