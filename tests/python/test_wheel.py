"""The Python package as pip builds and installs it, offline: built once from
a copy of the tree (pip install --no-build-isolation . in a venv, then
python3 -m build --wheel --no-isolation on the same CMake build), the wheel
holds the project's libraries beside the extension with RUNPATH $ORIGIN and
needs nothing else but the system's cairo, pango and zlib; installed into a
fresh venv of its own (no system site packages) it draws a barcode that
zxing-cpp, read here, decodes."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import zipfile

import numpy as np
import zxingcpp

from conftest import read_bmp

SOURCE = pathlib.Path(__file__).resolve().parents[2]

# Sonames the wheel may leave to the system: cairo, pango (with the glib,
# gobject and harfbuzz it is built on), zlib, the C and C++ run-times; and the
# 2-D encoders (libqrencode, libdmtx, libzint).
SYSTEM = re.compile(r"lib(cairo|pango-1\.0|pangocairo-1\.0|glib-2\.0|gobject-2\.0|harfbuzz|z|stdc\+\+|m|gcc_s|c"
                    r"|qrencode|dmtx|zint)\.so(\.[0-9]+)+$|ld-linux-x86-64\.so\.2$")


def run(*args, **kwargs):
    done = subprocess.run([str(a) for a in args], capture_output=True, text=True, **kwargs)
    assert done.returncode == 0, f"{' '.join(map(str, args))}: status {done.returncode}\n{done.stdout[-3000:]}\n{done.stderr[-3000:]}"
    return done


def dynamic(path, tag):
    out = run("readelf", "-d", path).stdout
    return re.findall(rf"\({tag}\)\s+.*\[(.*)\]", out)


def copy_of_the_tree(to):
    ignore = shutil.ignore_patterns(".git", "build", "build-*", "out", "demo-out", "*.egg-info", "__pycache__", "tests")
    shutil.copytree(SOURCE, to, ignore=ignore)
    return to


def test_wheel_builds_offline_installs_alone_and_draws(tmp_path):
    tree = copy_of_the_tree(tmp_path / "tree")
    env = dict(os.environ, LSK_WHEEL_BUILD_DIR=str(tmp_path / "cmake"), PIP_NO_INDEX="1",
               CMAKE_BUILD_PARALLEL_LEVEL=os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(os.cpu_count() or 1, 4))))
    env.pop("PYTHONPATH", None)

    # pip install . in a venv; the venv sees Debian's setuptools and wheel.
    run(sys.executable, "-m", "venv", "--system-site-packages", tmp_path / "build-venv")
    run(tmp_path / "build-venv/bin/pip", "install", "--no-build-isolation", "--no-index", tree, env=env)
    installed = run(tmp_path / "build-venv/bin/python", "-c", "import linovarx; print(linovarx.__file__)", env=env,
                    cwd=tmp_path).stdout.strip()
    assert pathlib.Path(installed).is_relative_to(tmp_path / "build-venv")

    # python3 -m build on the same CMake build: nothing is compiled again.
    run(sys.executable, "-m", "build", "--wheel", "--no-isolation", "--outdir", tmp_path / "dist", tree, env=env)
    wheel, = (tmp_path / "dist").glob("linovarx-*-cp3*-linux_*.whl")

    with zipfile.ZipFile(wheel) as z:
        names = set(z.namelist())
        z.extractall(tmp_path / "unpacked")
    shared = sorted(p for p in (tmp_path / "unpacked" / "linovarx").iterdir() if ".so" in p.name)
    assert {p.name.split(".")[0] for p in shared} == {"_linovarx", "liblinovarx", "libstelo", "liblsk"}
    assert {"linovarx/__init__.py", "linovarx/__init__.pyi", "linovarx/py.typed"} <= names
    carried = {p.name for p in shared}
    for lib in shared:
        assert dynamic(lib, "RUNPATH") == ["$ORIGIN"], lib.name
        outside = [n for n in dynamic(lib, "NEEDED") if n not in carried and not SYSTEM.match(n)]
        assert outside == [], f"{lib.name} needs {outside}"

    # A fresh venv of its own: the wheel alone, then draw.
    run(sys.executable, "-m", "venv", tmp_path / "venv")
    run(tmp_path / "venv/bin/pip", "install", "--no-index", wheel, env=env)
    line = ("import linovarx; b = linovarx.Barcode(type='EAN13', text='590123412345', Xsize=2); b.save('a.bmp'); "
            "b.save('a.png'); print(linovarx.__file__)")
    done = run(tmp_path / "venv/bin/python", "-c", line, cwd=tmp_path, env=env)
    assert pathlib.Path(done.stdout.strip()).is_relative_to(tmp_path / "venv")
    assert (tmp_path / "a.png").read_bytes().startswith(b"\x89PNG")
    image = read_bmp((tmp_path / "a.bmp").read_bytes())
    result = zxingcpp.read_barcode(np.ascontiguousarray(image[..., ::-1]))
    assert result is not None and result.text == "5901234123457"
