#!/usr/bin/env python3
"""Labels from a CSV file on a Dask cluster: one picture per line, the files
`linovarx batch -i LABELS.csv -o OUT/{n}.png` writes.

    python3 dask_labels.py LABELS.csv OUT [--workers 4] [--partition 5000]
                           [--column 0] [--header] [--type CODE128]
                           [--set PROPERTY=VALUE]... [--format png]

A dask.distributed.LocalCluster of worker processes (one thread each) draws
the file in partitions. A partition is a range of lines, (first line number,
byte offset of that line, number of lines), not a list of texts: each worker
reads its own lines from the file, so what goes over the wire stays small
however long the file. Each partition configures one control, a copy of the
template Barcode that the client scatters to the workers once (controls
pickle), and reuses it for every label: setting `barcode` on a reused control
and saving costs a fraction of making a new Barcode per label (see the README
for the figures).

Line n (from 1) of the file becomes OUT/{n}.FORMAT, n zero-padded to the width
of the number of lines; empty lines are skipped, and with --header the first
line is. The label's text is field --column of the line, read as CSV (one
label per line: quoted fields may hold commas, not line ends). A line that
cannot be drawn is reported with its number and the rest go on; the exit
status is then 1. At the end the script prints the labels drawn and the
rate, in labels per second, from the first partition handed out to the last
file written.

On another cluster, pass the scheduler's address (--scheduler tcp://HOST:PORT)
and a folder that every worker can read and write.
"""

import argparse
import copy
import csv
import io
import logging
import os
import pathlib
import sys
import time

import linovarx


def partitions(path, size):
    """(first line number, byte offset, line count) for every `size` lines of the file, and the line count."""
    ranges = []
    offset = 0
    line = 0
    with open(path, "rb") as f:
        for raw in f:
            if line % size == 0:
                ranges.append([line + 1, offset, 0])
            ranges[-1][2] += 1
            offset += len(raw)
            line += 1
    return [tuple(r) for r in ranges], line


def draw_partition(part, path, out, width, extension, column, skip_first, template):
    """Draws the lines of one partition with one control; returns (drawn, [(line, message), ...])."""
    first, offset, count = part
    control = copy.copy(template)  # the scattered template is shared by the tasks of a worker
    drawn = 0
    failed = []
    with open(path, "rb") as f:
        f.seek(offset)
        for n in range(first, first + count):
            raw = f.readline()
            if n == 1 and skip_first:
                continue
            text = raw.decode("utf-8").rstrip("\n").rstrip("\r")
            if not text:
                continue
            try:
                fields = next(csv.reader(io.StringIO(text)))
                control.barcode = fields[column] if column < len(fields) else ""
                control.save(os.path.join(out, f"{n:0{width}d}.{extension}"))
                drawn += 1
            except (linovarx.Error, ValueError, csv.Error) as e:
                failed.append((n, str(e)))
    return drawn, failed


def parse_args(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("labels", help="CSV file, one label per line")
    ap.add_argument("out", help="folder of the pictures (made when missing)")
    ap.add_argument("--workers", type=int, default=os.cpu_count() or 1, help="worker processes (default: the cores)")
    ap.add_argument("--partition", type=int, default=5000, help="lines per partition (default 5000)")
    ap.add_argument("--column", type=int, default=0, help="the CSV field of the label's text (default 0)")
    ap.add_argument("--header", action="store_true", help="the first line is a header")
    ap.add_argument("--type", default="CODE128", help="barType (default CODE128)")
    ap.add_argument("--set", action="append", default=[], metavar="PROPERTY=VALUE",
                    help="any other property, as the command line's --set (numbers as numbers)")
    ap.add_argument("--format", default="png", choices=["png", "bmp", "svg", "pdf"])
    ap.add_argument("--scheduler", help="address of a running scheduler (default: a LocalCluster)")
    args = ap.parse_args(argv)
    if args.workers < 1 or args.partition < 1 or args.column < 0:
        ap.error("--workers and --partition take 1 or more, --column 0 or more")
    return args


def template_of(args):
    """The configured control every partition copies."""
    properties = {}
    for item in args.set:
        name, sep, value = item.partition("=")
        if not sep:
            raise SystemExit(f"dask_labels: --set takes PROPERTY=VALUE, not {item!r}")
        try:
            properties[name] = int(value, 0)
        except ValueError:
            try:
                properties[name] = float(value)
            except ValueError:
                properties[name] = value
    return linovarx.Barcode(type=args.type, **properties)


def main(argv=None):
    args = parse_args(argv)
    from dask.distributed import Client, LocalCluster

    template = template_of(args)
    pathlib.Path(args.out).mkdir(parents=True, exist_ok=True)
    labels = os.path.abspath(args.labels)
    out = os.path.abspath(args.out)

    if args.scheduler:
        cluster, client = None, Client(args.scheduler)
    else:
        # Processes, one thread each: every worker draws with a control of its
        # own. No dashboard, and the scheduler on a free port.
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None, scheduler_port=0, silence_logs=logging.ERROR)
        client = Client(cluster)
    try:
        start = time.perf_counter()
        ranges, lines = partitions(labels, args.partition)
        width = len(str(lines))
        shared = client.scatter(template, broadcast=True)
        futures = client.map(draw_partition, ranges, path=labels, out=out, width=width, extension=args.format,
                             column=args.column, skip_first=args.header, template=shared, pure=False)
        drawn = 0
        failed = []
        for part_drawn, part_failed in client.gather(futures):
            drawn += part_drawn
            failed += part_failed
        seconds = time.perf_counter() - start
    finally:
        client.close()
        if cluster:
            cluster.close()

    for n, message in sorted(failed):
        print(f"dask_labels: line {n}: {message}", file=sys.stderr)
    rate = drawn / seconds if seconds > 0 else 0.0
    print(f"{drawn} labels in {seconds:.2f} s on {args.workers} workers: {rate:,.0f} labels/s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
