#!/usr/bin/env python3
"""Labels per second of python/examples/dask_labels.py against
`linovarx batch --jobs N`, and the cost of one label on a reused control
against a new Barcode per label.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/dask_labels.py [--bin build/bin]
        [--lines 50000] [--rounds 5] [--workers 2,4] [--out DIR]

Both sides draw the same Code 128 lines to PNG files in a fresh folder
(--out, default a temporary one: put it on tmpfs to leave the disk out). The
runs alternate, round after round; each figure is the median of the rounds
with the lowest and highest in brackets. The Dask side is timed as its
script reports it (from the first partition handed out to the last file
written; the cluster's start is left out) and as the whole process.
"""

import argparse
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import linovarx

EXAMPLE = pathlib.Path(__file__).resolve().parents[1] / "examples" / "dask_labels.py"


def spread(values):
    return f"{statistics.median(values):,.0f} [{min(values):,.0f}-{max(values):,.0f}]"


def per_label_cost(work, lines, rounds):
    """Microseconds a label, saved as a PNG file and as PNG bytes: one reused control, and a new Barcode each."""
    cost = {("save", "reused"): [], ("save", "new"): [], ("render", "reused"): [], ("render", "new"): []}

    def timed(key, step):
        start = time.perf_counter()
        for k, text in enumerate(lines):
            step(k, text)
        cost[key].append((time.perf_counter() - start) / len(lines) * 1e6)

    for _ in range(rounds):
        b = linovarx.Barcode(type="CODE128")

        def reuse(text):
            b.barcode = text
            return b

        timed(("save", "reused"), lambda k, t: reuse(t).save(work / f"r{k % 100}.png"))
        timed(("save", "new"), lambda k, t: linovarx.Barcode(type="CODE128", text=t).save(work / f"f{k % 100}.png"))
        timed(("render", "reused"), lambda k, t: reuse(t).render("png"))
        timed(("render", "new"), lambda k, t: linovarx.Barcode(type="CODE128", text=t).render("png"))
    return cost


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default="build/bin")
    ap.add_argument("--lines", type=int, default=50000)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--workers", default="2,4")
    ap.add_argument("--out")
    args = ap.parse_args()
    exe = pathlib.Path(args.bin) / "linovarx"
    workers = [int(w) for w in args.workers.split(",")]
    work = pathlib.Path(tempfile.mkdtemp(prefix="lsk-dask-", dir=args.out))
    try:
        labels = work / "labels.csv"
        labels.write_text("".join(f"ITEM-{k:06d}\n" for k in range(args.lines)))
        batch = {w: [] for w in workers}
        dask_inner = {w: [] for w in workers}
        dask_whole = {w: [] for w in workers}
        for _ in range(args.rounds):
            for w in workers:
                out = work / "out"
                shutil.rmtree(out, ignore_errors=True)
                start = time.perf_counter()
                subprocess.run([exe, "batch", "--type", "CODE128", "--jobs", str(w), "-i", labels, "-o",
                                out / "{n}.png"], check=True)
                batch[w].append(args.lines / (time.perf_counter() - start))
                shutil.rmtree(out, ignore_errors=True)
                start = time.perf_counter()
                done = subprocess.run([sys.executable, EXAMPLE, labels, out, "--workers", str(w)], check=True,
                                      capture_output=True, text=True)
                dask_whole[w].append(args.lines / (time.perf_counter() - start))
                dask_inner[w].append(float(re.search(r"([0-9,]+) labels/s", done.stdout).group(1).replace(",", "")))
        print(f"{args.lines} Code 128 labels to PNG, {args.rounds} rounds, load average {os.getloadavg()[0]:.1f}")
        print("labels/s, median [lowest-highest]")
        for w in workers:
            print(f"  {w} workers: linovarx batch --jobs {w} {spread(batch[w])}; dask_labels.py {spread(dask_inner[w])}"
                  f" (whole process, cluster start included: {spread(dask_whole[w])})")
        cost = per_label_cost(work, [f"ITEM-{k:06d}" for k in range(min(args.lines, 5000))], args.rounds)
        for how in ("save", "render"):
            print(f"one label, one thread, {how}: reused control {spread(cost[how, 'reused'])} us, "
                  f"new Barcode {spread(cost[how, 'new'])} us")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
