"""linovarx.Barcode: what it draws reads back through zxing-cpp, its
properties convert as the control's interface says, failures raise
linovarx.Error, and its files are the command line's files."""

import ast
import json
import pathlib
import re
import warnings

import numpy as np
import pytest
import zxingcpp

import linovarx
from conftest import read_bmp

# (barType, text, properties, what zxing-cpp reads)
ROUND_TRIPS = [
    ("BAR39", "CODE39TEST", {"barcheckCharacter": False}, "CODE39TEST"),
    ("BAR39", "CODE39TEST", {}, "CODE39TEST3"),  # zxing-cpp keeps the mod 43 check character
    ("BAR39EXT", "Hi!", {"barcheckCharacter": False}, "H+I/A"),  # read back as plain Code 39
    ("CODE93", "CODE93", {}, "CODE93"),
    ("CODE93EXT", "Code93!", {}, "Code93!"),
    ("CODE128", "Hello", {}, "Hello"),
    ("CODE128", "HELLO", {"barCode128Set": linovarx.Code128Set.code128A}, "HELLO"),
    ("CODE128", "123456", {"barCode128Set": "Code128C"}, "123456"),
    ("INTERLEAVED25", "12345678", {"barcheckCharacter": False}, "12345678"),
    ("INTERLEAVED25", "1234567", {}, "12345670"),
    ("CODABAR", "123456", {"barcheckCharacter": False}, "123456"),
    ("EAN13", "590123412345", {}, "5901234123457"),
    ("EAN8", "9638507", {}, "96385074"),
    ("UPCA", "03600029145", {}, "036000291452"),
    ("UPCE", "04210000526", {"barUPCESytem": 0}, "04252614"),
    ("EAN13", "400638133393", {"barUPCEANSupplement2": True, "barsupplement": "12"}, "4006381333931 12"),
    ("UPCA", "03600029145", {"barUPCEANSupplement5": "True", "barsupplement": "24695"}, "036000291452 24695"),
]


@pytest.mark.parametrize("xsize", [1, 2])
@pytest.mark.parametrize("type_, text, props, expected", ROUND_TRIPS, ids=lambda v: str(v)[:20])
def test_round_trip_through_zxing(type_, text, props, expected, xsize):
    # A quiet zone of 12 modules on both sides (the right margin is the left
    # one), as a reader needs around the symbol and before an add-on.
    b = linovarx.Barcode(type=type_, text=text, Xsize=xsize, barleftMargin=12 * xsize, barsupSeparation=9 * xsize, **props)
    image = b.image()
    assert image.dtype == np.uint8 and image.ndim == 3 and image.shape[2] == 3
    results = zxingcpp.read_barcodes(image[..., ::-1].copy(), ean_add_on_symbol=zxingcpp.EanAddOnSymbol.Read)
    assert expected in [r.text for r in results if r.valid]
    assert b.warnings == []


# The 2-D symbols, with modules of 2 pixels and no text under them.
MATRIX_ROUND_TRIPS = [
    (linovarx.BarType.QRCODE, "https://example.com/Grüße", {"barECLevel": "H"}),
    (linovarx.BarType.DATAMATRIX, "Data Matrix", {"barSymbolSize": "rectangle"}),
    (linovarx.BarType.PDF417, "PDF417 text", {"barECLevel": "5", "barSymbolSize": "4"}),
    ("AZTEC", "Aztec Code", {"barECLevel": "36"}),
]


@pytest.mark.parametrize("type_, text, props", MATRIX_ROUND_TRIPS, ids=lambda v: str(v)[:20])
def test_two_dimensional_symbols_read_back(type_, text, props):
    b = linovarx.Barcode(type=type_, text=text, Xsize=2, bardrawText=False, **props)
    results = zxingcpp.read_barcodes(b.image()[..., ::-1].copy())
    assert [r.text for r in results if r.valid] == [text]
    assert b.state()["barECLevel"] == props["barECLevel"] if "barECLevel" in props else True


def test_gs1_data_matrix_and_what_a_symbol_cannot_hold():
    b = linovarx.Barcode(type="DATAMATRIX", text="(01)09501101530003(17)250101", barGS1=True, Xsize=2)
    (r,) = zxingcpp.read_barcodes(b.image()[..., ::-1].copy())
    assert r.symbology_identifier == "]d2" and r.text == "010950110153000317250101"
    b = linovarx.Barcode(type=linovarx.BarType.QRCODE, text="x" * 3000, barECLevel="L")
    with pytest.raises(linovarx.Error) as e:
        b.render()
    assert e.value.number == 6
    assert "the text needs 3,000 bytes; a QR code holds at most 2,953 at level L" in str(e.value)


def test_every_format_holds_the_same_picture(tmp_path):
    b = linovarx.Barcode(type="EAN13", text="590123412345", Xsize=2, barForeColor="#103070")
    image = b.image()
    assert np.array_equal(read_bmp(b.render("bmp")), image)
    assert b.render("png").startswith(b"\x89PNG\r\n\x1a\n")
    svg = b.render("svg").decode()
    assert svg.startswith("<?xml") and f'width="{image.shape[1]}' in svg
    assert b.render("PDF").startswith(b"%PDF-")
    b.save(tmp_path / "a.bmp")
    assert np.array_equal(read_bmp((tmp_path / "a.bmp").read_bytes()), image)
    b.save(str(tmp_path / "a.picture"), format="png")
    assert (tmp_path / "a.picture").read_bytes() == b.render("png")


def comparable(document: bytes) -> bytes:
    """A file without what differs between two runs: cairo numbers its SVG
    surfaces per process, and a PDF carries its creation time."""
    document = re.sub(rb"surface\d+", b"surface", document)
    return re.sub(rb"/CreationDate \(D:[^)]*\)", b"", document)


@pytest.mark.parametrize("ext", ["png", "bmp", "svg", "pdf"])
def test_files_are_the_command_lines_files(tmp_path, cli, ext):
    out = tmp_path / f"cli.{ext}"
    cli("linovarx", "render", "--type", "UPCA", "--text", "03600029145", "--set", "Xsize=2", "--set",
        "barFont=Liberation Serif:10:bold", "--set", f"barBackColor={0x00E0FFFF}", "-o", out)
    b = linovarx.Barcode(type="UPCA", text="03600029145", Xsize=2, barFont=linovarx.Font("Liberation Serif", 10, bold=True),
                         barBackColor="#FFFFE0")
    assert comparable(b.render(ext)) == comparable(out.read_bytes())


def test_size_crops_or_extends_the_picture():
    b = linovarx.Barcode(type="CODE128", text="Hello")
    natural = b.image()
    b.size = (300, 40)
    assert b.image().shape == (40, 300, 3)
    assert np.array_equal(b.image()[:, : natural.shape[1]][: 40], natural[:40])
    b.size = None
    assert b.image().shape == natural.shape
    for size in ((0, 10), (10, 2**70)):
        with pytest.raises(ValueError):
            b.size = size


def test_properties_convert_as_the_interface_says():
    b = linovarx.Barcode()
    assert (b.barcode, b.barType, b.Hsize, b.barUPCESytem) == ("qwwhkm1234sdgk", linovarx.BarType.CODE128, 0.45, 1)
    # enumerations: enumerator, name or number in; the IntEnum out
    for value in (linovarx.BarType.EAN8, "EAN8", 11, "11"):
        b.type = value
        assert b.barType is linovarx.BarType.EAN8
    b.barType = 42  # kept, and draws nothing, as the control does
    assert b.barType == 42
    # colours: "#RRGGBB" is the web's order, ints the control's 0x00BBGGRR
    b.barForeColor = "#FF8000"
    assert b.barForeColor == 0x0080FF == linovarx.rgb(255, 128, 0)
    b.barBackColor = 0x80000005  # a system colour reference stays as given
    assert b.barBackColor == 0x80000005
    # the add-on flags are "True"/"False" texts in the interface, bools here
    b.barUPCEANSupplement5 = "1"
    assert b.barUPCEANSupplement5 is True
    b.barUPCEANSupplement5 = False
    assert b.barUPCEANSupplement5 is False
    # fonts: an immutable value, or its text form
    b.barFont = "Liberation Mono:12:italic"
    assert b.barFont == linovarx.Font("Liberation Mono", 12, italic=True)
    b.barFont = b.barFont.replace(bold=True)
    assert (b.barFont.bold, b.barFont.weight, str(b.barFont)) == (True, 700, "Liberation Mono:12:bold:italic")
    with pytest.raises(AttributeError):
        b.barFont.size = 3


@pytest.mark.parametrize(
    "prop, value, number",
    [
        ("Xsize", 70000, 6),
        ("barHeight", "40000", 6),
        ("barleftMargin", "ten", 13),
        ("barUPCEANSupplement2", "maybe", 13),
        ("barType", "CODE39", 13),
        ("barFont", "Arial:huge", 13),
    ],
)
def test_run_time_errors_carry_number_and_description(prop, value, number):
    b = linovarx.Barcode()
    before = getattr(b, prop)
    with pytest.raises(linovarx.Error) as e:
        setattr(b, prop, value)
    assert e.value.number == number and str(e.value).startswith(f"error {number}: ")
    assert e.value.description
    assert getattr(b, prop) == before


def test_python_type_errors():
    with pytest.raises(TypeError, match="unexpected keyword argument 'colour'"):
        linovarx.Barcode(colour="#000000")
    b = linovarx.Barcode()
    with pytest.raises(TypeError):
        b.Xsize = [1]
    # The size is a pair of ints: anything else names the argument.
    for size in ("big", (1, "2"), (1, 2, 3), 5, (1.5, 2)):
        with pytest.raises(TypeError, match=r"size takes \(width, height\), two ints"):
            linovarx.Barcode(size=size)
        with pytest.raises(TypeError, match=r"size takes \(width, height\), two ints"):
            b.size = size
        with pytest.raises(TypeError, match=r"size takes \(width, height\), two ints"):
            linovarx.Chart(size=size)
    with pytest.raises(ValueError):
        b.barForeColor = "red"
    with pytest.raises(AttributeError):
        b.noSuchProperty = 1
    with pytest.raises(ValueError, match="unknown format"):
        b.render("gif")
    with pytest.raises(ValueError, match="cannot tell the format"):
        b.save("label.gif")


def test_overflowing_paint_and_bad_path_raise_error(tmp_path):
    b = linovarx.Barcode(type="CODE128", text="x" * 200, Xsize=300)
    with pytest.raises(linovarx.Error) as e:
        b.render()
    assert e.value.number == 6
    with pytest.raises(linovarx.Error) as e:
        linovarx.Barcode().save(tmp_path / "missing" / "a.png")
    assert e.value.number == 76


def test_warnings_go_through_python_warnings():
    b = linovarx.Barcode(type="EAN13", text="59012341234578")
    with pytest.warns(linovarx.BarcodeWarning, match="cannot be encoded in EAN13") as record:
        b.render()
    assert [str(w.message) for w in record] == b.warnings
    b.text = "590123412345"
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        b.render()
    assert b.warnings == []
    # a filter that makes warnings errors stops the call
    b.text = "59012341234578"
    with warnings.catch_warnings():
        warnings.simplefilter("error", linovarx.BarcodeWarning)
        with pytest.raises(linovarx.BarcodeWarning):
            b.render()


@pytest.mark.parametrize(
    "args, props",
    [
        (["--type", "EAN13", "--text", "590123412345"], {"type": "EAN13", "text": "590123412345"}),
        (["--type", "BAR39", "--text", "abc", "--set", "bartextOnTop=True"], {"type": "BAR39", "text": "abc", "bartextOnTop": True}),
        (["--set", "barFont=Arial:10:bold", "--set", "barFontColor=255"], {"barFont": "Arial:10:bold", "barFontColor": 255}),
    ],
)
def test_state_is_what_the_command_line_prints(cli_state, args, props):
    assert linovarx.Barcode(**props).state() == cli_state(*args)


def test_store_and_load_round_trip_with_the_command_line(tmp_path, cli):
    b = linovarx.Barcode(type="EAN8", text="9638507", Xsize=3, barForeColor="#0000C0", barFont="Liberation Serif:11")
    b.store(tmp_path / "store.json")
    cli("linovarx", "render", "--load", tmp_path / "store.json", "-o", tmp_path / "cli.png")
    assert (tmp_path / "cli.png").read_bytes() == b.render("png")
    c = linovarx.Barcode()
    c.load(tmp_path / "store.json")
    assert c.state() == b.state()
    # a design file holds one store per control: the first barcode, or one by name
    store = json.loads((tmp_path / "store.json").read_text())
    design = {"controls": {"Chart1": {"class": "Stelo", "properties": {}},
                           "Label1": {"class": "LinovarX", "properties": store},
                           "Label2": {"class": "LinovarX", "properties": {**store, "barCode": "12345670"}}}}
    (tmp_path / "design.json").write_text(json.dumps(design))
    c = linovarx.Barcode()
    c.load(tmp_path / "design.json")
    assert c.text == "9638507"
    c.load(tmp_path / "design.json", name="Label2")
    assert c.text == "12345670"
    with pytest.raises(linovarx.Error) as e:
        c.load(tmp_path / "design.json", name="Chart1")
    assert e.value.number == 321 and "no LinovarX control named" in e.value.description
    (tmp_path / "bad.json").write_text("{ not json")
    with pytest.raises(linovarx.Error) as e:
        c.load(tmp_path / "bad.json")
    assert e.value.number == 321
    with pytest.raises(linovarx.Error) as e:
        c.load(tmp_path / "none.json")
    assert e.value.number == 53


def test_the_label_sheet_example_reads_back(tmp_path, monkeypatch):
    examples = pathlib.Path(__file__).resolve().parents[2] / "python" / "examples"
    monkeypatch.syspath_prepend(str(examples))
    import label_sheet

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        label_sheet.main(tmp_path / "sheet.png")
    assert (tmp_path / "sheet.png").read_bytes().startswith(b"\x89PNG")
    sheet = label_sheet.draw_sheet()
    read = sorted(r.text for r in zxingcpp.read_barcodes(sheet[..., ::-1].copy()) if r.valid)
    assert len(read) == len(label_sheet.PRODUCTS)
    assert all(text[:12] in label_sheet.PRODUCTS for text in read)


def test_stubs_name_every_attribute_and_function():
    stubs = ast.parse((pathlib.Path(linovarx.__file__).parent / "__init__.pyi").read_text())
    declared = {}
    for node in stubs.body:
        if isinstance(node, ast.ClassDef):
            declared[node.name] = {n.target.id for n in node.body if isinstance(n, ast.AnnAssign)} | {
                n.name for n in node.body if isinstance(n, ast.FunctionDef)}
        elif isinstance(node, ast.FunctionDef):
            declared.setdefault("", set()).add(node.name)
    for cls in (linovarx.Barcode, linovarx.Chart, linovarx.Font):
        public = {name for name in vars(cls) if not name.startswith("_")}
        assert public == declared[cls.__name__] - {"__init__"}, cls.__name__
    for enum in (linovarx.BarType, linovarx.Code128Set, linovarx.UPCESystem, linovarx.ChartType):
        assert {m.name: m.value for m in enum} == {
            n.targets[0].id: n.value.value for n in next(c for c in stubs.body if getattr(c, "name", "") == enum.__name__).body
            if isinstance(n, ast.Assign)}
    assert {"batch", "rgb"} <= declared[""]


@pytest.mark.parametrize("store, message", [
    ('{"barType": 99}', "barType 99 is outside the enumeration (0 to 19): it draws no symbol"),
    ('{"Xsize": -3}', "Xsize -3 is below 1: the bars would have no width"),
    ('{"Xsize": 0}', "Xsize 0 is below 1: the bars would have no width"),
])
def test_load_warns_of_values_that_draw_nothing(tmp_path, store, message):
    path = tmp_path / "s.json"
    path.write_text(store)
    b = linovarx.Barcode()
    with pytest.warns(linovarx.BarcodeWarning) as caught:
        b.load(path)
    assert [str(w.message) for w in caught] == [f"{path}: {message}"]


@pytest.mark.parametrize("ext", ["png", "bmp"])
def test_mono_is_the_command_lines_one_bit_label(tmp_path, cli, ext):
    out = tmp_path / f"cli.{ext}"
    cli("linovarx", "render", "--mono", "--type", "CODE128", "--text", "Label 7", "--set", "Xsize=2", "-o", out)
    b = linovarx.Barcode("CODE128", "Label 7", Xsize=2, mono=True)
    assert b.mono
    data = b.render(ext)
    assert data == out.read_bytes()
    assert (data[24] if ext == "png" else data[28]) == 1  # bits per pixel
    image = b.image()
    assert set(map(tuple, image.reshape(-1, 3).tolist())) == {(0, 0, 0), (255, 255, 255)}
    assert zxingcpp.read_barcode(image).text == "Label 7"
    b.mono = False
    assert len(set(map(tuple, b.image().reshape(-1, 3).tolist()))) > 2


def test_mono_batch_writes_the_same_files(tmp_path):
    linovarx.batch(["590123412345"], str(tmp_path / "{n}.bmp"), type="EAN13", mono=True)
    assert (tmp_path / "1.bmp").read_bytes() == linovarx.Barcode("EAN13", "590123412345", mono=True).render("bmp")
