#!/usr/bin/python3
"""Before/after check: two linovarx builds draw the very same pixels.

Runs both binaries over the gallery and over a batch of 5,000 varied lines
(sixteen symbologies' worth of settings: module widths, fonts in several
families, sizes and styles, text on top, colours, add-ons, texts with spaces,
punctuation and non-ASCII letters), as BMP and as PNG, then compares every
picture pixel by pixel with pixel_compare (which reads any BMP bit depth and
PNG colour type, so a change of file variant is not a difference).

    bench/pixels/same_pixels.py --before OLD_LINOVARX --after NEW_LINOVARX
                                [--compare build/bin/pixel_compare] [--keep DIR]
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

PRINTABLE = "".join(chr(c) for c in range(0x20, 0x7F))
ACCENTED = "éàüßøñ€"

# (name, lines, barType, alphabet, length range, extra --set settings)
CASES = [
    ("ean13-x1", 600, "EAN13", "0123456789", (12, 12), []),
    ("ean13-x2-addon5", 300, "EAN13", "0123456789", (12, 12),
     ["Xsize=2", "barUPCEANSupplement5=True", "barsupplement=52495"]),
    ("upca-x3-serif", 300, "UPCA", "0123456789", (11, 11), ["Xsize=3", "barFont=Times New Roman:11"]),
    ("ean8", 300, "EAN8", "0123456789", (7, 7), ["barguardBars=False"]),
    ("upce-addon2", 300, "UPCE", "0123456789", (6, 6), ["barUPCEANSupplement2=True", "barsupplement=12"]),
    ("code128-printable", 700, "CODE128", PRINTABLE, (1, 24), []),
    ("code128-bold-x2", 400, "CODE128", PRINTABLE, (4, 16), ["Xsize=2", "barFont=Times New Roman:12:bold"]),
    ("code128-accents", 300, "CODE128", PRINTABLE + ACCENTED * 4, (3, 12), ["barFont=DejaVu Sans:9:strikethrough"]),
    ("bar39-top-italic", 400, "BAR39", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-. $/+%", (1, 14),
     ["bartextOnTop=True", "bartopMargin=20", "barFont=DejaVu Sans:10:italic", "barForeColor=&H800000",
      "barFontColor=&HFF", "barBackColor=&HC0FFFF"]),
    ("code93ext-mono", 300, "CODE93EXT", PRINTABLE, (1, 12), ["barFont=Liberation Mono:9"]),
    ("codabar-big", 250, "CODABAR", "0123456789-$:/.+", (2, 12), ["barFont=Arial:16:underline"]),
    ("i25-x2", 250, "INTERLEAVED25", "0123456789", (2, 14), ["Xsize=2", "barcheckCharacter=True"]),
    ("code11-msi", 200, "CODE11", "0123456789-", (1, 10), []),
    ("msi", 150, "MSI", "0123456789", (1, 10), ["barFont=Arial:6"]),
    ("postnet", 150, "POSTNET", "0123456789", (5, 11), []),
    ("mat25-ind25", 100, "IND25", "0123456789", (1, 10), ["barFont=Liberation Sans Narrow:12:bold:italic"]),
]


def make_inputs(folder):
    rnd = random.Random(5000)
    out = []
    for name, lines, bar_type, alphabet, (lo, hi), settings in CASES:
        path = os.path.join(folder, name + ".txt")
        with open(path, "w", encoding="utf-8") as f:
            for _ in range(lines):
                text = "".join(rnd.choice(alphabet) for _ in range(rnd.randint(lo, hi))).strip() or "A"
                f.write(text + "\n")
        out.append((name, path, bar_type, settings))
    return out


def draw(binary, inputs, folder):
    gallery = os.path.join(folder, "gallery")
    subprocess.run([binary, "gallery", "-o", gallery], check=True, stdout=subprocess.DEVNULL)
    for name, path, bar_type, settings in inputs:
        for ext in ("bmp", "png"):
            out = os.path.join(folder, name + "-" + ext)
            os.makedirs(out)
            argv = [binary, "batch", "--type", bar_type]
            for s in settings:
                argv += ["--set", s]
            argv += ["-i", path, "-o", os.path.join(out, "{n}." + ext)]
            # Lines the symbology cannot draw fail alike on both sides.
            subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--before", required=True)
    parser.add_argument("--after", required=True)
    parser.add_argument("--compare", default=os.path.join(here, "..", "..", "build", "bin", "pixel_compare"))
    parser.add_argument("--keep", help="draw into this folder and keep it")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="linovarx-pixels-")
    try:
        inputs = make_inputs(work)
        before, after = os.path.join(work, "before"), os.path.join(work, "after")
        draw(args.before, inputs, before)
        draw(args.after, inputs, after)
        lines = sum(c[1] for c in CASES)
        print(f"{lines} batch lines as BMP and PNG, and the gallery, drawn by both builds")
        sys.exit(subprocess.run([args.compare, before, after]).returncode)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
