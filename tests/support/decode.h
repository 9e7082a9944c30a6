#pragma once
// Decodes a drawn picture in process with two independent barcode readers,
// zxing-cpp and zbar, so tests check what a real scanner reads back.

#include <string>
#include <vector>

#include "host/picture.h"

namespace testsupport {

struct Decoded {
  std::string format;  // the reader's own name, e.g. "Code39" (zxing), "CODE-39" (zbar)
  std::string text;    // UTF-8
  std::string symbologyIdentifier;  // zxing: "]d2" for GS1 Data Matrix and the like; zbar: empty
};

struct DecodeOptions {
  // zxing-cpp format names joined by '|' (e.g. "Code39|EAN13"); empty reads all.
  std::string formats;
  // Read EAN-2 / EAN-5 add-ons: zxing's add-on hint (the add-on text follows
  // the main text, joined by a space), zbar's ean2 and ean5 symbologies.
  bool addOns = false;
  // zxing: decode Code 39 full ASCII pairs instead of returning raw Code 39.
  bool code39Extended = false;
  // zxing: the check character of Code 39 is validated (and kept in the text).
  bool code39CheckSum = false;
  // White pixels added on every side before decoding (zbar wants about ten
  // modules of quiet zone at one pixel per module).
  int quietZone = 0;
  // Whole-number upscale before decoding (zbar sometimes needs 2 at one pixel
  // per module).
  int scale = 1;
};

std::vector<Decoded> decodeZXing(const host::Picture& picture, const DecodeOptions& options = {});
std::vector<Decoded> decodeZBar(const host::Picture& picture, const DecodeOptions& options = {});

// The texts alone, in the order the reader reported them.
std::vector<std::string> texts(const std::vector<Decoded>& decoded);

}  // namespace testsupport
