"""linovarx.Chart: its pixels are the stelo command line's, its columns and
properties behave as the control's, and its store is the control's store."""

import json

import numpy as np
import pytest

import linovarx
from conftest import read_bmp

COLUMNS = [(30, "#C00000", "north"), (-12, "#00A000", "south"), (55, "#0000FF", "east, west"), (7, None, None)]

def column_args(columns):
    out = []
    for k, (value, colour, label) in enumerate(columns, 1):
        out += ["--column", f"{k}:{value}:{colour or ''}:{label or ''}"]
    return out


ONE = [(5, "#123456", "only")]

# (constructor arguments, the same chart on the command line)
CHARTS = [
    ({"type": "bar", "columns": COLUMNS}, ["--type", "bar", *column_args(COLUMNS)]),
    ({"type": "pie", "columns": COLUMNS, "size": (600, 300)}, ["--type", "pie", "--size", "9000x4500", *column_args(COLUMNS)]),
    ({"type": linovarx.ChartType.Bar_Chart, "columns": COLUMNS, "ShowLegend": False},
     ["--type", "bar", "--no-legend", *column_args(COLUMNS)]),
    ({"columns": ONE, "size": (100, 80)}, ["--size", "1500x1200", *column_args(ONE)]),  # widened to its least width
    ({"type": 7, "columns": COLUMNS}, ["--type", "7", *column_args(COLUMNS)]),  # no chart kind: the legend alone
    ({"type": "pie", "columns": COLUMNS, "mono": True}, ["--type", "pie", "--mono", *column_args(COLUMNS)]),  # two colours
]


@pytest.mark.parametrize("kwargs, args", CHARTS, ids=range(len(CHARTS)))
def test_pixels_equal_the_command_lines(tmp_path, cli, kwargs, args):
    cli("stelo", "render", *args, "-o", tmp_path / "cli.bmp")
    expected = read_bmp((tmp_path / "cli.bmp").read_bytes())
    chart = linovarx.Chart(**kwargs)
    image = chart.image()
    assert image.shape == expected.shape and image.dtype == np.uint8
    assert np.array_equal(image, expected)
    assert np.array_equal(read_bmp(chart.render("bmp")), expected)
    cli("stelo", "render", *args, "-o", tmp_path / "cli.png")
    assert chart.render("png") == (tmp_path / "cli.png").read_bytes()


def test_columns_and_properties():
    c = linovarx.Chart(columns=[1, (2,), (3, 0x0000FF), (4, "#00FF00", "four")])
    assert c.Columns == 4 and c.CurrentColumn == 1
    assert c.columns == [(1, 0, ""), (2, 0, ""), (3, 0x0000FF, ""), (4, 0x00FF00, "four")]
    c.CurrentColumn = 3
    assert (c.Value, c.BarColour) == (3, 0x0000FF)
    c.CurrentColumn = 12  # clamps to Columns, as the control does
    assert c.CurrentColumn == 4 and c.LegendLabel == "four"
    c.type = "Pie_Chart"
    assert c.ChartType is linovarx.ChartType.Pie_Chart
    for bad in ([], [(1, "#12345", "x")], [(1, 2, 3, 4)], [(1,)] * 256):
        with pytest.raises(ValueError):
            c.columns = bad
    with pytest.raises(linovarx.Error) as e:
        c.columns = [("lots",)]
    assert e.value.number == 13
    with pytest.raises(TypeError):
        linovarx.Chart(legend=False)


def test_store_and_load(tmp_path):
    c = linovarx.Chart(type="pie", columns=[(3, "#FF0000", "a"), (9, "#00FF00", "b")])
    c.store(tmp_path / "chart.json")
    stored = json.loads((tmp_path / "chart.json").read_text())
    assert stored["Columns"] == 2 and stored["Value"] == 9 and stored["ChartType"] == 1
    d = linovarx.Chart()
    d.load(tmp_path / "chart.json")
    assert (d.Columns, d.ChartType, d.columns) == (2, linovarx.ChartType.Pie_Chart, [(0, 0, ""), (0, 0, "")])


def test_files_in_every_format(tmp_path):
    c = linovarx.Chart(type="pie", columns=COLUMNS, size=(100, 80))  # widened to 160 pixels
    assert c.image().shape == (80, 160, 3)
    svg = c.render("svg").decode()
    assert svg.startswith("<?xml") and 'width="160' in svg
    assert c.render("pdf").startswith(b"%PDF-")
    for ext in ("png", "bmp", "svg", "pdf"):
        c.save(tmp_path / f"chart.{ext}")
        assert (tmp_path / f"chart.{ext}").stat().st_size > 0
    assert np.array_equal(read_bmp((tmp_path / "chart.bmp").read_bytes()), c.image())
    with pytest.raises(linovarx.Error) as e:
        c.size = (20000, 100)
    assert e.value.number == 5
