"""Type stubs of the linovarx module: the LinovarX barcode control and the Stelo chart control."""

import enum
import os
from typing import Any, Iterable, NamedTuple, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: str

class Error(Exception):
    """A run-time error of a control: its number (5, 6, 13, 53, 76, ...) and the platform's description."""

    number: int
    description: str
    def __init__(self, number: int, description: str) -> None: ...

class BarcodeWarning(UserWarning):
    """Something a paint could not draw as asked (a character left out, a wrong check digit, ...)."""

class BarType(enum.IntEnum):
    BAR39 = 0
    BAR39EXT = 1
    INTERLEAVED25 = 2
    CODE11 = 3
    CODABAR = 4
    MSI = 5
    UPCA = 6
    IND25 = 7
    MAT25 = 8
    CODE93 = 9
    EAN13 = 10
    EAN8 = 11
    UPCE = 12
    CODE128 = 13
    CODE93EXT = 14
    POSTNET = 15
    QRCODE = 16
    DATAMATRIX = 17
    PDF417 = 18
    AZTEC = 19

class Code128Set(enum.IntEnum):
    code128A = 0
    code128B = 1
    Code128C = 2

class UPCESystem(enum.IntEnum):
    cSystem0 = 0
    cSystem1 = 1

class ChartType(enum.IntEnum):
    Bar_Chart = 0
    Pie_Chart = 1

# A colour: an int 0x00BBGGRR (as the controls store it, see rgb()) or "#RRGGBB".
Colour = Union[int, str]
# The formats render() writes.
Format = str  # "png", "svg", "pdf" or "bmp"
PathLike = Union[str, "os.PathLike[str]"]
Image = npt.NDArray[np.uint8]  # shape (height, width, 3), RGB

def rgb(red: int, green: int, blue: int) -> int:
    """The colour int (0x00BBGGRR) of red, green and blue 0..255."""

class Font:
    """A font: family, size in points and styles. Immutable: use replace() for a changed copy."""

    name: str
    size: float
    bold: bool
    italic: bool
    underline: bool
    strikethrough: bool
    weight: int
    charset: int
    def __init__(
        self,
        name: str = "Arial",
        size: float = 8.25,
        bold: bool = False,
        italic: bool = False,
        underline: bool = False,
        strikethrough: bool = False,
        weight: Optional[int] = None,
        charset: int = 0,
    ) -> None: ...
    @staticmethod
    def parse(text: str) -> "Font":
        """A font from FAMILY[:SIZE][:bold][:italic][:underline][:strikethrough]."""
    def replace(self, **changes: Any) -> "Font": ...

class Barcode:
    """A linear barcode control; every property of the control is an attribute."""

    def __init__(self, type: Union[BarType, int, str, None] = None, text: Optional[str] = None, **properties: Any) -> None: ...

    # short names
    type: Union[BarType, int]
    text: str
    size: Optional[Tuple[int, int]]  # picture size in pixels; None: the natural size
    mono: bool  # two colours for label printers, 1-bit BMP and PNG

    # the control's properties
    barBackColor: int  # setter takes Colour
    barForeColor: int
    barFontColor: int
    bartopMargin: int
    barleftMargin: int
    barcode: str
    barHeight: int
    barType: Union[BarType, int]  # setter also takes an enumerator name
    barpostnetHeightTallBar: int
    barpostnetHeightShortBar: int
    barsuplementTopMargin: int
    barextraHeight: int
    Xsize: int
    Hsize: float
    Isize: int
    Nsize: int
    Lsize: int
    barsupSeparation: int
    barsupHeight: int
    barCode128Set: Union[Code128Set, int]
    barUPCEANSupplement2: bool
    barUPCEANSupplement5: bool
    barCODABARStopChar: str
    barCODABARStartChar: str
    barUPCESytem: Union[UPCESystem, int]
    barsupplement: str
    bartextOnTop: bool
    bardrawText: bool
    barFont: Font  # setter also takes "FAMILY[:SIZE][:bold]..."
    barcheckCharacter: bool
    standAlone: bool
    barguardBars: bool
    barECLevel: str  # 2-D: QR "L"/"M"/"Q"/"H", PDF417 "0".."8", Aztec percent; "" the symbol's default
    barSymbolSize: str  # 2-D: QR version "1".."40", Data Matrix "RxC"/"rectangle", PDF417 columns
    barGS1: bool  # 2-D: the text is GS1 element strings "(01)...(17)..."

    @property
    def warnings(self) -> list[str]:
        """What the last render, save or image could not draw as asked."""
    def render(self, format: Format = "png") -> bytes: ...
    def save(self, path: PathLike, format: Optional[Format] = None) -> None: ...
    def image(self) -> Image: ...
    def state(self) -> dict[str, Any]:
        """Paints once; every property and the working fields, as `linovarx render --state` prints them."""
    def load(self, path: PathLike, name: Optional[str] = None) -> None:
        """Reads a property store file, or the control `name` (default: the first) of a design file.

        A value that can only draw nothing (a barType outside the enumeration, an Xsize below 1, a negative
        barHeight or Hsize) is read as it stands and issued as a BarcodeWarning naming the key."""
    def store(self, path: PathLike) -> None: ...

_ChartType = ChartType

Column = Union[int, Tuple[int], Tuple[int, Optional[Colour]], Tuple[int, Optional[Colour], Optional[str]]]

class Chart:
    """A bar or pie chart control of up to 255 columns with a legend."""

    def __init__(
        self,
        type: Union[_ChartType, int, str, None] = None,
        columns: Optional[Sequence[Column]] = None,
        size: Optional[Tuple[int, int]] = None,
        **properties: Any,
    ) -> None: ...

    type: Union[_ChartType, int]
    columns: list[Tuple[int, int, str]]  # setter takes Sequence[Column]
    size: Tuple[int, int]  # outer size in pixels (15 twips each)
    mono: bool  # two colours, 1-bit BMP and PNG

    Columns: int
    CurrentColumn: int
    ShowLegend: bool
    ChartType: Union[_ChartType, int]
    Value: int
    BarColour: int  # setter takes Colour
    LegendLabel: str

    def render(self, format: Format = "png") -> bytes: ...
    def save(self, path: PathLike, format: Optional[Format] = None) -> None: ...
    def image(self) -> Image: ...
    def load(self, path: PathLike, name: Optional[str] = None) -> None:
        """Reads a property store file, or the control `name` (default: the first) of a design file."""
    def store(self, path: PathLike) -> None: ...

class BatchResult(NamedTuple):
    line: int
    text: str
    path: Optional[str]
    error: Optional[Error]
    warnings: list[str]

def batch(
    lines: Iterable[str],
    pattern: PathLike,
    type: Union[BarType, int, str, None] = None,
    jobs: int = 1,
    **properties: Any,
) -> list[BatchResult]:
    """One barcode file per line; {n} and {text} in `pattern` name the files; `jobs` threads draw them.

    `lines` is an iterable of str (a str itself is a TypeError, not lines of one character each); a missing
    folder of `pattern` is created, as the command line's batch does."""
