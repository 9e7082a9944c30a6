"""The wheel of the Python module linovarx, built by the project's CMake.

pyproject.toml names this file as the setuptools build; see there for the
two offline commands. The one extension, linovarx._linovarx, is built by the
CMake tree with the Python module on and the tests, benchmarks, programs and
Qt off, then installed (component "wheel") into the wheel's folder: the
package linovarx/ with the extension, its stubs and the project's shared
libraries beside it, each finding the others through RUNPATH $ORIGIN, so the
wheel needs only the system's cairo, pango and zlib.

Environment:
  LSK_WHEEL_BUILD_DIR         the CMake build folder (default: under
                              build-wheel/); reused, so a second build is
                              incremental
  CMAKE_BUILD_PARALLEL_LEVEL  jobs of the build (default: every core)
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    """The version set once in project() of CMakeLists.txt."""
    match = re.search(r"project\(\s*lsk\s+VERSION\s+([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())
    if not match:
        raise RuntimeError("no project(lsk VERSION ...) in CMakeLists.txt")
    return match.group(1)


class CMakeBuild(build_ext):
    """Builds and installs the extension with CMake instead of the compiler calls of setuptools."""

    def build_extension(self, ext):
        cmake = shutil.which("cmake")
        if not cmake:
            raise RuntimeError("building linovarx needs CMake 3.25 or later (Debian: cmake)")
        build = pathlib.Path(os.environ.get("LSK_WHEEL_BUILD_DIR") or pathlib.Path(self.build_temp) / "cmake").resolve()
        # The folder that holds the package folder linovarx/ in the wheel.
        destination = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve().parent.parent
        configure = [cmake, "-S", str(ROOT), "-B", str(build),
                     "-DCMAKE_BUILD_TYPE=Release",
                     "-DLSK_BUILD_TESTS=OFF", "-DLSK_BUILD_BENCH=OFF", "-DLSK_BUILD_APPS=OFF",
                     "-DLSK_BUILD_QT=OFF", "-DLSK_BUILD_DESIGNER=OFF", "-DLSK_BUILD_CONSOLE=OFF",
                     "-DLSK_BUILD_PYTHON=ON", "-DLSK_PYTHON_WHEEL=ON", "-DLSK_PYTHON_INSTALL_DIR=.",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        if not (build / "CMakeCache.txt").exists() and shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        compile_ = [cmake, "--build", str(build), "--target", "linovarx_python"]
        if "CMAKE_BUILD_PARALLEL_LEVEL" not in os.environ:
            compile_ += ["--parallel", str(os.cpu_count() or 1)]
        subprocess.run(compile_, check=True)
        subprocess.run([cmake, "--install", str(build), "--component", "wheel", "--prefix", str(destination)],
                       check=True)


setup(
    version=project_version(),
    packages=[],
    ext_modules=[Extension("linovarx._linovarx", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Not build/, which is the CMake build folder of a checkout.
    options={"build": {"build_base": "build-wheel"}},
    zip_safe=False,
)
