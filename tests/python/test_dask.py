"""python/examples/dask_labels.py on a LocalCluster of 2 worker processes:
2,000 labels of a CSV file, drawn in partitions of line ranges, are the very
files `linovarx batch` writes for the same lines."""

import os
import pathlib
import subprocess
import sys

from conftest import run_cli

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "python" / "examples" / "dask_labels.py"


def test_dask_labels_are_the_batch_files(tmp_path):
    lines = [f"LSK-{k:05d}-{k * 7919 % 1000:03d}" for k in range(2000)]
    lines[1234] = ""  # an empty line: skipped by both, and still counted
    labels = tmp_path / "labels.csv"
    labels.write_text("\n".join(lines) + "\n")
    args = ["--type", "CODE128", "--set", "Xsize=2", "--set", "barForeColor=#102040"]
    done = subprocess.run([sys.executable, EXAMPLE, labels, tmp_path / "dask", "--workers", "2", "--partition", "300",
                           *args], capture_output=True, text=True, timeout=240, cwd=tmp_path, env=os.environ)
    assert done.returncode == 0, done.stderr[-3000:]
    assert done.stdout.startswith("1999 labels in ") and "on 2 workers" in done.stdout
    run_cli("linovarx", "batch", "-i", labels, "-o", tmp_path / "batch" / "{n}.png", *args, "--jobs", "2")
    ours = sorted(p.name for p in (tmp_path / "dask").iterdir())
    assert ours == sorted(p.name for p in (tmp_path / "batch").iterdir())
    assert len(ours) == 1999 and ours[0] == "0001.png" and "1235.png" not in ours
    different = [n for n in ours if (tmp_path / "dask" / n).read_bytes() != (tmp_path / "batch" / n).read_bytes()]
    assert different == []
