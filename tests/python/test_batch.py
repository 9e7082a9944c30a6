"""linovarx.batch: worker threads draw what a Barcode draws for each line,
one failing line does not stop the others, and the interpreter runs on
while they draw."""

import threading
import time
import warnings

import pytest

import linovarx

LINES = [f"ITEM-{k:04d}" for k in range(60)] + ["abc", "X" * 2000, "", "A/B C"]


def run(tmp_path, jobs):
    folder = tmp_path / f"jobs{jobs}"
    folder.mkdir()
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        results = linovarx.batch(LINES, folder / "{n}-{text}.png", type="CODE93", jobs=jobs, Xsize=2,
                                 barForeColor="#202080")
    return folder, results, [str(w.message) for w in caught]


def test_parallel_batch_draws_each_line_as_a_barcode_would(tmp_path):
    folder, results, messages = run(tmp_path, jobs=4)
    assert [r.line for r in results] == list(range(1, len(LINES) + 1))
    by_text = {r.text: r for r in results}
    # every good line: the very file a Barcode of its own renders
    for text in LINES[:60:7] + ["abc"]:
        r = by_text[text]
        assert r.error is None
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", linovarx.BarcodeWarning)
            expected = linovarx.Barcode(type="CODE93", text=text, Xsize=2, barForeColor="#202080").render("png")
        with open(r.path, "rb") as f:
            assert f.read() == expected
    assert by_text["ITEM-0007"].path == str(folder / "08-ITEM-0007.png")
    assert by_text["A/B C"].path == str(folder / "64-A_B_C.png")
    # a line that overflows fails alone, and writes nothing
    overflow = by_text["X" * 2000]
    assert overflow.error.number == 6 and not [p for p in folder.iterdir() if p.name.startswith("62-")]
    # warnings per line, in the results and through Python's warnings
    assert by_text["abc"].warnings == ['3 characters of "abc" cannot be encoded in CODE93 and were left out']
    assert by_text[""].path is None and by_text[""].warnings == ["empty, skipped"]
    assert messages == ['line 61: 3 characters of "abc" cannot be encoded in CODE93 and were left out',
                        "line 63: empty, skipped"]
    # the same files as one worker writes
    single, _, _ = run(tmp_path, jobs=1)
    names = sorted(p.name for p in folder.iterdir())
    assert names == sorted(p.name for p in single.iterdir()) and len(names) == len(LINES) - 2
    for name in names:
        assert (folder / name).read_bytes() == (single / name).read_bytes()


def test_a_name_an_earlier_line_has_is_not_overwritten(tmp_path):
    results = linovarx.batch(["A/B", "A B", "A.B", "A_B"], tmp_path / "{text}.bmp", type="BAR39", jobs=3)
    assert [r.error.number if r.error else None for r in results] == [None, 58, None, 58]
    assert "is the name of line 1" in results[3].error.description
    assert sorted(p.name for p in tmp_path.iterdir()) == ["A.B.bmp", "A_B.bmp"]
    assert (tmp_path / "A_B.bmp").read_bytes() == linovarx.Barcode(type="BAR39", text="A/B").render("bmp")


def test_the_interpreter_runs_while_workers_draw(tmp_path):
    ticks = []
    done = threading.Event()

    def tick():
        while not done.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.001)

    ticker = threading.Thread(target=tick)
    ticker.start()
    try:
        start = time.monotonic()
        linovarx.batch([f"{k:012d}" for k in range(3000)], tmp_path / "{n}.bmp", type="EAN13", jobs=2)
        end = time.monotonic()
    finally:
        done.set()
        ticker.join()
    during = [t for t in ticks if start < t < end]
    # with the lock held the ticker would stall for the whole batch
    assert end - start > 0.05 and len(during) > 10


@pytest.mark.parametrize(
    "kwargs, error",
    [
        ({"pattern": "out.png"}, ValueError),  # every line would overwrite one file
        ({"pattern": "{line}.png"}, ValueError),
        ({"pattern": "{n}.gif"}, ValueError),
        ({"pattern": "{n}.png", "jobs": 0}, ValueError),
        ({"pattern": "{n}.png", "text": "x"}, TypeError),
        ({"pattern": "{n}.png", "colour": 1}, TypeError),
        ({"pattern": "{n}.png", "Xsize": 99999}, linovarx.Error),
    ],
)
def test_bad_arguments_fail_before_any_file(tmp_path, kwargs, error):
    kwargs = dict(kwargs)
    kwargs["pattern"] = str(tmp_path / kwargs["pattern"])
    with pytest.raises(error):
        linovarx.batch(["1", "2"], **kwargs)
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize("lines", ["ABC", b"ABC", bytearray(b"ABC")])
def test_a_single_text_is_not_taken_for_lines(tmp_path, lines):
    with pytest.raises(TypeError, match=f"lines must be an iterable of strings, not {type(lines).__name__}"):
        linovarx.batch(lines, tmp_path / "{n}.png")
    assert list(tmp_path.iterdir()) == []


def test_missing_folders_of_the_pattern_are_created(tmp_path):
    results = linovarx.batch(["A1", "B2"], tmp_path / "new" / "deeper" / "{text}.png", type="BAR39", jobs=2)
    assert [r.error for r in results] == [None, None]
    assert sorted(p.name for p in (tmp_path / "new" / "deeper").iterdir()) == ["A1.png", "B2.png"]
