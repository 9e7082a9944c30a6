#!/usr/bin/env python3
"""Renders per second from Python against the command line's.

    PYTHONPATH=build/python python3 python/bench/renders.py [--bin build/bin] [--lines 2000] [--rounds 5]

Like is compared with like: the same lines of Code 128 drawn to PNG files in
a fresh folder, by
  - `linovarx batch -i LINES -o DIR/{n}.png` (one process, the whole batch),
  - linovarx.batch(lines, DIR/{n}.png) with one job,
  - a Python loop of Barcode.save(DIR/{n}.png),
  - a Python loop of Barcode.render("png") (bytes in memory, no file),
  - linovarx.batch with jobs = the number of cores.
The runs alternate, round after round; each figure is the median of the
rounds with the lowest and highest in brackets, and each ratio is taken
against the command line within the same round.
"""

import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import tempfile
import time

import linovarx


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default="build/bin")
    ap.add_argument("--lines", type=int, default=2000)
    ap.add_argument("--rounds", type=int, default=5)
    args = ap.parse_args()
    exe = pathlib.Path(args.bin) / "linovarx"
    lines = [f"ITEM-{k:06d}" for k in range(args.lines)]
    jobs = os.cpu_count() or 1
    work = pathlib.Path(tempfile.mkdtemp(prefix="lsk-bench-"))
    (work / "lines.txt").write_text("\n".join(lines) + "\n")

    def fresh():
        out = work / "out"
        shutil.rmtree(out, ignore_errors=True)
        out.mkdir()
        return out

    def cli(out):
        subprocess.run([str(exe), "batch", "--type", "CODE128", "-i", str(work / "lines.txt"), "-o", str(out / "{n}.png")],
                       check=True, stderr=subprocess.DEVNULL)

    def py_batch(out):
        linovarx.batch(lines, out / "{n}.png", type="CODE128")

    def py_batch_jobs(out):
        linovarx.batch(lines, out / "{n}.png", type="CODE128", jobs=jobs)

    def py_save(out):
        b = linovarx.Barcode(type="CODE128")
        for n, text in enumerate(lines, 1):
            b.text = text
            b.save(out / f"{n}.png")

    def py_render(out):
        b = linovarx.Barcode(type="CODE128")
        for text in lines:
            b.text = text
            b.render("png")

    cases = [("command line batch", cli), ("Python batch(), 1 job", py_batch), ("Python Barcode.save() loop", py_save),
             ("Python Barcode.render() loop", py_render), (f"Python batch(), {jobs} jobs", py_batch_jobs)]
    rates = {name: [] for name, _ in cases}
    for _ in range(args.rounds):
        for name, fn in cases:
            out = fresh()
            start = time.perf_counter()
            fn(out)
            rates[name].append(len(lines) / (time.perf_counter() - start))
    shutil.rmtree(work, ignore_errors=True)

    base = rates[cases[0][0]]
    print(f"{len(lines)} Code 128 lines to PNG, {args.rounds} alternating rounds")
    for name, _ in cases:
        r = rates[name]
        ratio = [a / b for a, b in zip(r, base)]
        print(f"  {name:32s} {statistics.median(r):8.0f}/s  [{min(r):.0f} .. {max(r):.0f}]"
              f"   x{statistics.median(ratio):.2f} of the command line [{min(ratio):.2f} .. {max(ratio):.2f}]")


if __name__ == "__main__":
    main()
