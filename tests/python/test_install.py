"""The module installed under a prefix works from there alone: the one-line
use of the README, run in a fresh interpreter, draws a barcode that
zxing-cpp reads."""

import os
import pathlib
import subprocess
import sys

import pytest
import zxingcpp
import numpy as np

from conftest import read_bmp


def test_installed_module_draws_a_readable_barcode(tmp_path):
    build = os.environ["LSK_BUILD_DIR"]
    prefix = tmp_path / "prefix"
    subprocess.run([os.environ["CMAKE_COMMAND"], "--install", build, "--prefix", str(prefix)], check=True,
                   capture_output=True)
    site = prefix / os.environ["LSK_PYTHON_INSTALL_DIR"]
    assert (site / "linovarx" / "__init__.pyi").exists()
    if not list(prefix.glob("lib*/liblinovarx.so*")):
        pytest.skip("the libraries are not installed by this build")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "PYTHONPATH": str(site), "HOME": str(tmp_path)}
    line = ("import linovarx; open('a.png','wb').write(linovarx.Barcode(type='CODE128', text='Hello').render('png')); "
            "open('a.bmp','wb').write(linovarx.Barcode(type='CODE128', text='Hello').render('bmp')); "
            "print(linovarx.__file__)")
    done = subprocess.run([sys.executable, "-c", line], cwd=tmp_path, env=env, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert pathlib.Path(done.stdout.strip()).parent == site / "linovarx"
    assert (tmp_path / "a.png").read_bytes().startswith(b"\x89PNG")
    image = read_bmp((tmp_path / "a.bmp").read_bytes())
    result = zxingcpp.read_barcode(np.ascontiguousarray(image[..., ::-1]))
    assert result is not None and result.text == "Hello"
