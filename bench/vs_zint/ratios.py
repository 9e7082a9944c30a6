#!/usr/bin/python3
"""Runs bench_vs_zint with repetitions interleaved at random (so a slow phase
of the machine does not fall on one side) and prints, per symbology and with
or without text, each side's median time and our time over zint's as the
median [lowest-highest] of the repetitions' ratios, pairing each of our
repetitions with zint's of the same index.

    bench/vs_zint/ratios.py [--bin build/bin/bench_vs_zint] [--repetitions 7]
                            [--min-time 0.3] [--taskset CORE]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(here, "..", "..", "build", "bin", "bench_vs_zint"))
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--min-time", default="0.3")
    parser.add_argument("--taskset", help="run on this core (a taskset -c list)")
    args = parser.parse_args()
    if not os.access(args.bin, os.X_OK):
        sys.exit(f"no benchmark at {args.bin} (build with LSK_BUILD_BENCH=ON, or pass --bin)")
    argv = ["taskset", "-c", args.taskset] if args.taskset else []
    argv += [args.bin, f"--benchmark_repetitions={args.repetitions}", "--benchmark_enable_random_interleaving=true",
             f"--benchmark_min_time={args.min_time}", "--benchmark_format=json"]
    out = subprocess.run(argv, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    times = {}  # (side, case) -> {repetition: ns}
    labels = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        side, case = b["run_name"].split("/", 1)
        times.setdefault((side, case), {})[b.get("repetition_index", 0)] = b["real_time"]
        labels[(side, case)] = b.get("label", "")
    print(f"{args.repetitions} interleaved repetitions{', core ' + args.taskset if args.taskset else ''}; "
          f"load average {os.getloadavg()[0]:.1f}")
    print("ours: a control on a surface; api: one BarcodeImage reused (pixelRows); fresh: a new BarcodeImage "
          "per label")
    print(f"{'side':<6} {'case':<16} {'us':>7} {'zint us':>8}  /zint: median [min-max]   picture ours / zint")
    cases = sorted({c for _, c in times}, key=lambda c: (c.endswith("notext"), c))
    for side in ("ours", "api", "fresh"):
        for case in cases:
            ours, zint = times.get((side, case)), times.get(("zint", case))
            if not ours or not zint:
                continue
            ratios = [ours[k] / zint[k] for k in ours if k in zint]
            print(f"{side:<6} {case:<16} {statistics.median(ours.values()) / 1000:7.1f} "
                  f"{statistics.median(zint.values()) / 1000:8.1f}"
                  f"  {statistics.median(ratios):.2f} [{min(ratios):.2f}-{max(ratios):.2f}]"
                  f"   {labels[(side, case)]} / {labels[('zint', case)]}")
    # A new control per label against one reused, repetition by repetition.
    for case in cases:
        fresh, api = times.get(("fresh", case)), times.get(("api", case))
        if fresh and api:
            ratios = [fresh[k] / api[k] for k in fresh if k in api]
            print(f"fresh/api {case:<16} {statistics.median(ratios):.2f} [{min(ratios):.2f}-{max(ratios):.2f}]")


if __name__ == "__main__":
    main()
