"""Pictures as numpy arrays from several threads of a program that has not
imported numpy itself: the first arrays are made on all threads at once."""

import os
import subprocess
import sys
import textwrap

import pytest

FIRST_ARRAYS_ON_EIGHT_THREADS = textwrap.dedent(
    """
    import sys, threading, linovarx
    assert "numpy" not in sys.modules
    make = {
        "barcode": lambda: linovarx.Barcode(type="CODE128", text="A").image(),
        "chart": lambda: linovarx.Chart(type="bar", columns=[(1, "#FF0000", "a")]).image(),
    }[sys.argv[1]]
    shapes = []
    def work():
        for _ in range(5):
            shapes.append(make().shape)
    threads = [threading.Thread(target=work) for _ in range(8)]
    for t in threads: t.start()
    for t in threads: t.join()
    print(len(shapes))
    """
)


@pytest.mark.parametrize("control", ["barcode", "chart"])
def test_first_images_on_several_threads_at_once(control):
    try:
        done = subprocess.run([sys.executable, "-c", FIRST_ARRAYS_ON_EIGHT_THREADS, control],
                              capture_output=True, text=True, timeout=60, env=os.environ)
    except subprocess.TimeoutExpired:
        pytest.fail("the threads hang making their first arrays")
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "40"
