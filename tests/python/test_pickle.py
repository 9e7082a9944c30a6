"""Barcode, Chart and Font pickle, copy and deepcopy: the copy is a control
of its own with every property, its store's and the rest, and draws the very
same bytes in every format."""

import copy
import pickle
import re

import pytest

import linovarx

FORMATS = ("png", "bmp", "svg", "pdf")

BARCODES = [
    dict(type="CODE128", text="Hello"),
    # Not painted yet: the check digit is added by the first paint of each.
    dict(type="EAN13", text="590123412345", barUPCEANSupplement5=True, barsupplement="24695", Xsize=2,
         barForeColor="#102040", barBackColor="#F0F0E0", barFontColor="#800000",
         barFont=linovarx.Font("DejaVu Sans", 11.5, bold=True, italic=True), barextraHeight=14),
    dict(type="UPCE", text="04210000526", barUPCESytem=0, bartextOnTop=True, barguardBars=False, size=(300, 140)),
    dict(type="CODABAR", text="40156", barCODABARStartChar="C", barCODABARStopChar="D", barcheckCharacter=False,
         Hsize=0.3, Nsize=3, bartopMargin=4, barleftMargin=20, standAlone=True),
    dict(type="POSTNET", text="555551237", barpostnetHeightTallBar=30, barpostnetHeightShortBar=12, barHeight=40),
    dict(type="BAR39", text="MONO-1", mono=True, barForeColor="#202020"),
    dict(type="QRCODE", text="HELLO 2D", barECLevel="H", Xsize=3),
]

def same_file(a, b):
    # A PDF file holds the second it was made in, and cairo numbers the
    # surfaces of a chart's SVG file with a counter of the process: two files
    # of one control may differ there alone.
    made = re.compile(rb"/CreationDate \(D:[0-9]+Z?\)|surface[0-9]+")
    return made.sub(b"", a) == made.sub(b"", b)


COPIES = {
    "pickle": lambda o: pickle.loads(pickle.dumps(o)),
    "pickle protocol 2": lambda o: pickle.loads(pickle.dumps(o, protocol=2)),
    "copy": copy.copy,
    "deepcopy": copy.deepcopy,
}


@pytest.mark.parametrize("how", COPIES)
@pytest.mark.parametrize("props", BARCODES, ids=lambda p: p["type"])
def test_barcode_copy_draws_the_same_bytes(props, how):
    original = linovarx.Barcode(**props)
    twin = COPIES[how](original)
    assert type(twin) is linovarx.Barcode and twin is not original
    assert twin.state() == original.state()
    assert (twin.barsupplement, twin.standAlone, twin.size, twin.mono) == (
        original.barsupplement, original.standAlone, original.size, original.mono)
    for f in FORMATS:
        assert same_file(twin.render(f), original.render(f)), f


def test_a_barcode_copy_is_a_control_of_its_own():
    original = linovarx.Barcode(type="EAN13", text="590123412345")
    original.render()  # completes the number with its check digit
    twin = copy.copy(original)
    assert twin.barcode == "5901234123457"
    twin.barcode, twin.Xsize = "400638133393", 3
    assert (original.barcode, original.Xsize) == ("5901234123457", 1)


CHARTS = [
    dict(type="bar", columns=[(30, "#C00000", "north"), (55, "#0000FF", "süd"), (-5, 0, "loss"), 12]),
    dict(type="pie", columns=[(3, "#00A000", "a"), (4, "#A000A0", "b")], size=(320, 200), ShowLegend=False),
    dict(type="bar", columns=[5, 7], mono=True),
]


@pytest.mark.parametrize("how", COPIES)
@pytest.mark.parametrize("props", CHARTS, ids=lambda p: p["type"])
def test_chart_copy_draws_the_same_bytes(props, how):
    original = linovarx.Chart(**props)
    original.CurrentColumn = 2  # the column the per-column properties address
    twin = COPIES[how](original)
    assert type(twin) is linovarx.Chart and twin is not original
    assert twin.columns == original.columns and twin.size == original.size and twin.mono == original.mono
    for name in ("Columns", "CurrentColumn", "ShowLegend", "ChartType", "Value", "BarColour", "LegendLabel"):
        assert getattr(twin, name) == getattr(original, name), name
    for f in FORMATS:
        assert same_file(twin.render(f), original.render(f)), f
    twin.columns = [1]
    assert original.columns != twin.columns


def test_column_data_beyond_columns_survives():
    # Columns shrunk after feeding keeps the data of the later columns, which
    # come back when Columns grows again.
    original = linovarx.Chart(columns=[1, 2, 3, 4])
    original.Columns = 2
    twin = pickle.loads(pickle.dumps(original))
    original.Columns = twin.Columns = 4
    assert twin.columns == original.columns


def test_font_pickles_equal():
    font = linovarx.Font("DejaVu Serif", 9, bold=True, underline=True, weight=600, charset=2)
    for twin in (pickle.loads(pickle.dumps(font)), copy.copy(font), copy.deepcopy(font)):
        assert twin == font and repr(twin) == repr(font)


def test_a_foreign_state_is_refused():
    with pytest.raises(linovarx.Error, match="error 321: pickled Barcode: line 1"):
        linovarx.Barcode.__new__(linovarx.Barcode).__setstate__(
            {"properties": "not json", "barsupplement": "", "standAlone": False, "size": None})
    with pytest.raises(ValueError):
        linovarx.Chart.__new__(linovarx.Chart).__setstate__(
            {"properties": "{}", "values": [1], "colours": [0], "labels": [""], "size": (10, 10)})
