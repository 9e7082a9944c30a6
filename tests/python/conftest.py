"""Shared fixtures: the module built in the tree, the command-line programs
beside it, and small readers for what they write."""

import json
import os
import pathlib
import struct
import subprocess

import numpy as np
import pytest

import linovarx

BIN = pathlib.Path(os.environ.get("LSK_BIN_DIR", ""))


def run_cli(program, *args, check=True):
    """Runs linovarx or stelo from the build; returns the completed process."""
    exe = BIN / program
    if not exe.exists():
        pytest.skip(f"{exe} is not built")
    done = subprocess.run([str(exe), *map(str, args)], capture_output=True, text=True)
    if check and done.returncode != 0:
        pytest.fail(f"{program} {' '.join(map(str, args))}: status {done.returncode}\n{done.stderr}")
    return done


def read_bmp(data: bytes) -> np.ndarray:
    """A 24-bit uncompressed BMP as an RGB array (height, width, 3)."""
    assert data[:2] == b"BM"
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    bits, = struct.unpack_from("<H", data, 28)
    assert bits == 24, f"{bits}-bit BMP"
    stride = (width * 3 + 3) // 4 * 4
    rows = np.frombuffer(data, dtype=np.uint8, count=stride * abs(height), offset=offset).reshape(abs(height), stride)
    bgr = rows[:, : width * 3].reshape(abs(height), width, 3)
    if height > 0:
        bgr = bgr[::-1]
    return np.ascontiguousarray(bgr[..., ::-1])


@pytest.fixture
def cli():
    return run_cli


@pytest.fixture
def cli_state(tmp_path):
    def state(*args):
        out = run_cli("linovarx", "render", *args, "--state", "-o", tmp_path / "state.png").stdout
        return json.loads(out)

    return state
