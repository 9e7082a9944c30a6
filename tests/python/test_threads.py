"""Pictures as numpy arrays from several threads of a program that has not
imported numpy itself: the first arrays are made on all threads at once."""

import os
import subprocess
import sys
import textwrap

import pytest

import linovarx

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


# Eight threads on one Barcode and one Chart: setters, getters, drawing,
# state() (which runs Python: json) and the warnings, for LSK_THREADS_SECONDS
# (20 by default; a shorter run finds a lock-order fault less surely). A
# pure-Python thread counts all along: a thread that waited for an object's
# lock while holding the interpreter's would stop it, and a lock held while
# Python runs would hang the setters for good.
ONE_OBJECT_ON_EIGHT_THREADS = textwrap.dedent(
    """
    import faulthandler, sys, threading, time, linovarx
    seconds = float(sys.argv[1])
    faulthandler.dump_traceback_later(seconds + 30, exit=True)
    b = linovarx.Barcode(type="CODE128", text="A1")
    c = linovarx.Chart(type="bar", columns=[(1, "#FF0000", "a")])
    end = time.monotonic() + seconds
    ticks = [0]
    calls = [0] * 8
    def count():
        while time.monotonic() < end:
            ticks[0] += 1
    def work(k):
        n = 0
        while time.monotonic() < end:
            step = (n + k) % 8
            if step == 0: b.barcode = "T%d" % n
            elif step == 1: b.render("svg" if n % 2 else "png")
            elif step == 2: b.state()
            elif step == 3: b.Xsize = 1 + n % 3; b.barType = ("CODE128", "BAR39")[n % 2]
            elif step == 4: b.image(); b.warnings
            elif step == 5: c.columns = [(n % 7, "#00FF00", "c%d" % n)]; c.size = (200 + n % 50, 120)
            elif step == 6: c.render("png"); c.columns
            else: c.ShowLegend = bool(n % 2); b.size = (120 + n % 40, 60) if n % 3 else None
            n += 1
        calls[k] = n
    counter = threading.Thread(target=count)
    threads = [threading.Thread(target=work, args=(k,)) for k in range(8)]
    counter.start()
    for t in threads: t.start()
    # The pure-Python thread must get the interpreter every second.
    last, stalls = ticks[0], 0
    while time.monotonic() < end - 1:
        time.sleep(1)
        if ticks[0] == last: stalls += 1
        last = ticks[0]
    for t in threads: t.join()
    counter.join()
    print(stalls, min(calls), ticks[0])
    """
)


def test_one_object_on_eight_threads_never_hangs():
    seconds = float(os.environ.get("LSK_THREADS_SECONDS", "20"))
    try:
        done = subprocess.run([sys.executable, "-c", ONE_OBJECT_ON_EIGHT_THREADS, str(seconds)],
                              capture_output=True, text=True, timeout=seconds + 60, env=os.environ)
    except subprocess.TimeoutExpired:
        pytest.fail("threads sharing one object hang")
    assert done.returncode == 0, done.stderr[-3000:]
    stalls, fewest, ticks = (int(v) for v in done.stdout.split())
    assert stalls == 0, "the pure-Python thread stood still for %d seconds" % stalls
    assert fewest > 0 and ticks > 0


@pytest.mark.parametrize("call, named", [
    (lambda: linovarx.Barcode(text="A\ud800B"), "barcode: the text holds a lone surrogate U+D800 at index 1"),
    (lambda: linovarx.Barcode(type="CODE128").__setattr__("barsupplement", "\udfff"),
     "barsupplement: the text holds a lone surrogate U+DFFF at index 0"),
    (lambda: linovarx.Barcode(barFont="Ari\ud83d:10"), "barFont: the text holds a lone surrogate U+D83D at index 3"),
    (lambda: linovarx.Barcode(barForeColor="#\ud800"), "barForeColor:"),
    (lambda: linovarx.Font("A\ud800"), "name: the text holds a lone surrogate U+D800 at index 1"),
    (lambda: linovarx.Font().replace(name="\udc00"), "name: the text holds a lone surrogate U+DC00 at index 0"),
    (lambda: linovarx.Font.parse("Ar\ud800:9"), "text: the text holds a lone surrogate U+D800 at index 2"),
    (lambda: linovarx.Chart(columns=[(1, "#FF0000", "no\udc00rth")]), "a column's label:"),
    (lambda: linovarx.batch(["A", "B\ud800"], "/nonexistent/{n}.png"), "line 2:"),
])
def test_a_lone_surrogate_is_a_value_error_naming_the_argument_and_index(call, named):
    with pytest.raises(ValueError) as raised:
        call()
    message = str(raised.value)
    assert message.startswith(named), message
    assert "lone surrogate" in message and "index" in message, message
