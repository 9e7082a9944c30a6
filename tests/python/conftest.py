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
    """An uncompressed BMP (1, 4 or 8 bits with a palette, or 24 bits) as an RGB array (height, width, 3)."""
    assert data[:2] == b"BM"
    offset, = struct.unpack_from("<I", data, 10)
    header, width, height = struct.unpack_from("<Iii", data, 14)
    bits, = struct.unpack_from("<H", data, 28)
    assert bits in (1, 4, 8, 24), f"{bits}-bit BMP"
    stride = (width * bits + 31) // 32 * 4
    rows = np.frombuffer(data, dtype=np.uint8, count=stride * abs(height), offset=offset).reshape(abs(height), stride)
    if bits == 24:
        bgr = rows[:, : width * 3].reshape(abs(height), width, 3)
    else:
        colours, = struct.unpack_from("<I", data, 46)
        colours = colours or 1 << bits
        palette = np.frombuffer(data, dtype=np.uint8, count=4 * colours, offset=14 + header).reshape(colours, 4)[:, :3]
        if bits == 8:
            index = rows[:, :width]
        elif bits == 4:
            index = np.stack([rows >> 4, rows & 15], axis=2).reshape(abs(height), -1)[:, :width]
        else:
            index = np.unpackbits(rows, axis=1)[:, :width]
        bgr = palette[index]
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
