#!/usr/bin/python3
"""Whole-process benchmark of one label: `linovarx render` against `zint`.

Runs one EAN-13 with its text (linovarx Xsize=2 against zint --scale=1, the
same pixels per module) as a shell loop runs it: a new process per label,
written as BMP into a tmpfs. The two sides alternate, run after run, and the
ratio (ours / zint: below 1 is faster) is given as the median with the lowest
and highest of the pairs' ratios. Also runs linovarx without text, and
`linovarx --version` (loading alone), and reports what the dynamic loader
says of each program (LD_DEBUG=statistics: objects, relocations).

    bench/startup_vs_zint.py [--bin build/bin/linovarx] [--runs 60] [--taskset 3]
                             [--before OTHER_LINOVARX]

--before adds another linovarx (an older build) to the alternation.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_vs_zint import spread  # noqa: E402


def wall(argv):
    start = time.perf_counter()
    proc = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if proc.returncode != 0:
        sys.exit(f"failed ({proc.returncode}): {' '.join(argv)}")
    return time.perf_counter() - start


def loader(argv):
    """Objects loaded and relocations done, from LD_DEBUG=statistics and LD_DEBUG=files."""
    env = dict(os.environ, LD_DEBUG="statistics,files")
    err = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE).stderr.decode(errors="replace")
    objects = len(set(re.findall(r"file=(\S+) \[0\];  generating link map", err)))
    relocations = re.findall(r"final number of relocations: (\d+)", err) or re.findall(r"number of relocations: (\d+)", err)
    cycles = re.findall(r"total startup time in dynamic loader: (\d+)", err)
    return objects, int(relocations[-1]) if relocations else -1, int(cycles[0]) if cycles else -1


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(here, "..", "build", "bin", "linovarx"))
    parser.add_argument("--before", help="another linovarx to run alongside (an older build)")
    parser.add_argument("--runs", type=int, default=60)
    parser.add_argument("--taskset", help="run every side on these cores (a taskset -c list)")
    args = parser.parse_args()
    zint = shutil.which("zint")
    if not zint:
        sys.exit("zint is not installed (Debian package zint)")
    prefix = ["taskset", "-c", args.taskset] if args.taskset else []
    work = tempfile.mkdtemp(prefix="linovarx-start-", dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    label = ["render", "--type", "EAN13", "--text", "590123412345", "--set", "Xsize=2"]
    sides = {
        "ours": [args.bin, *label, "-o", os.path.join(work, "ours.bmp")],
        "ours, no text": [args.bin, *label, "--set", "bardrawText=False", "-o", os.path.join(work, "plain.bmp")],
        "ours --version": [args.bin, "--version"],
        "zint": [zint, "-b", "13", "-d", "590123412345", "--scale=1", "-o", os.path.join(work, "zint.bmp")],
    }
    if args.before:
        sides["before"] = [args.before, *label, "-o", os.path.join(work, "before.bmp")]
    load_before = os.getloadavg()[0]
    try:
        times = {name: [] for name in sides}
        names = list(sides)
        for r in range(args.runs):
            # A different side first each run, so a slow phase of the machine
            # does not fall on one side.
            order = names[r % len(names):] + names[:r % len(names)]
            for name in order:
                times[name].append(wall(prefix + sides[name]))
        print(f"{args.runs} alternating runs{', cores ' + args.taskset if args.taskset else ''}; "
              f"{os.cpu_count()} cores, load average {load_before:.1f} before and {os.getloadavg()[0]:.1f} after")
        print(f"{'side':<16} {'ms median [min-max]':<24} {'/ zint median [min-max]':<26} objects relocations loader-cycles")
        for name in names:
            t = spread([1000 * x for x in times[name]])
            ratio = spread([a / b for a, b in zip(times[name], times["zint"])])
            objects, relocations, cycles = loader(sides[name])
            print(f"{name:<16} {t[0]:6.2f} [{t[1]:.2f}-{t[2]:.2f}]{'':<6} {ratio[0]:5.2f} [{ratio[1]:.2f}-{ratio[2]:.2f}]"
                  f"{'':<12} {objects:7} {relocations:11} {cycles:13}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
