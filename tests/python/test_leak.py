"""100,000 renders through every path (bytes, numpy arrays, files, run-time
errors, warnings, charts) leave the process's resident memory flat."""

import gc
import warnings

import linovarx


def rss_kib():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def test_no_leak_over_100000_renders(tmp_path):
    b = linovarx.Barcode(type="CODE128", Xsize=2)
    bad = linovarx.Barcode(type="CODE128", text="x" * 200, Xsize=300)  # overflows on every paint
    odd = linovarx.Barcode(type="CODE93", text="abc")  # warns on every paint
    chart = linovarx.Chart(columns=[(3, "#FF0000", "a"), (5, "#00FF00", "b")], size=(160, 100))
    # Mostly the cheapest path, so the count stays high; every other path
    # often enough that a leak in it shows.
    steps = {
        0: lambda i: b.render("png"),
        1: lambda i: b.render("svg"),
        2: lambda i: b.save(tmp_path / "a.bmp"),
        3: lambda i: chart.image() if i % 1000 == 3 else b.image(),
    }
    warnings.simplefilter("ignore", linovarx.BarcodeWarning)

    def renders(start, count):
        for i in range(start, start + count):
            b.text = f"{i:010d}"
            steps.get(i % 20, lambda i: b.image())(i)
            if i % 20 == 5:
                try:
                    bad.render()
                except linovarx.Error:
                    pass
                odd.image()

    renders(0, 10_000)  # caches (fonts, layouts, allocator pools) settle first
    gc.collect()
    before = rss_kib()
    renders(10_000, 90_000)
    gc.collect()
    grown = rss_kib() - before
    assert grown < 4096, f"resident memory grew by {grown} KiB over 90,000 renders"


def test_chart_svgs_do_not_pile_up():
    # Cairo's SVG writer and the recordings it paints from held each other:
    # some 25 KiB a chart that was never freed.
    chart = linovarx.Chart(columns=[(3, "#FF0000", "a"), (5, "#00FF00", "b")], size=(160, 100))
    for _ in range(100):
        chart.render("svg")
    gc.collect()
    before = rss_kib()
    for i in range(500):
        chart.Value = i % 7
        chart.render("svg")
    gc.collect()
    grown = rss_kib() - before
    assert grown < 2048, f"resident memory grew by {grown} KiB over 500 chart SVGs"
