/*
 * Turns a picture into an enlarged, padded 8-bit grey buffer, has zxing-cpp or zbar scan it, and
 * returns the findings as Decoded records. Both decoders start from prepare, so scale and
 * quietZone affect them alike, while formats and the Code 39 options reach zxing alone. The
 * readers get a pointer to the buffer, not a copy, so it has to live until the scan is done.
 */
#include "tests/support/decode.h"

#include <zbar.h>

// Results carry UTF-8 text.
#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/Result.h>

#include <cstdint>

namespace testsupport {

namespace {

// Rows follow each other without gaps: pixel (x, y) is data[y * width + x].
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> data;
};

// The picture as 8-bit grey, upscaled and surrounded by white as asked.
GreyImage prepare(const host::Picture& picture, const DecodeOptions& options) {
  // Clamping to at least 1 also keeps the divisions by scale below from dividing by zero.
  const int scale = options.scale < 1 ? 1 : options.scale;
  const int pad = options.quietZone < 0 ? 0 : options.quietZone;
  const std::vector<std::uint8_t> grey = picture.grey();
  GreyImage out;
  // The quiet zone is not scaled: a width of 100 with scale 2 and quietZone 10 gives 100 * 2 + 2 *
  // 10 = 220.
  out.width = picture.width() * scale + 2 * pad;
  out.height = picture.height() * scale + 2 * pad;
  out.data.assign(static_cast<std::size_t>(out.width) * out.height, 0xFF);
  for (int y = 0; y < picture.height() * scale; ++y) {
    // Integer division repeats source pixels: at scale 2, output rows 0 and 1 both come from
    // source row 0.
    const std::size_t src = static_cast<std::size_t>(y / scale) * picture.width();
    std::uint8_t* row = out.data.data() + static_cast<std::size_t>(y + pad) * out.width + pad;
    for (int x = 0; x < picture.width() * scale; ++x) row[x] = grey[src + x / scale];
  }
  return out;
}

}  // namespace

std::vector<Decoded> decodeZXing(const host::Picture& picture, const DecodeOptions& options) {
  const GreyImage image = prepare(picture, options);
  if (image.width == 0 || image.height == 0) return {};
  ZXing::DecodeHints hints;
  if (!options.formats.empty()) hints.setFormats(ZXing::BarcodeFormatsFromString(options.formats));
  hints.setTryHarder(true);
  hints.setTryCode39ExtendedMode(options.code39Extended);
  hints.setValidateCode39CheckSum(options.code39CheckSum);
  if (options.addOns) hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
  const ZXing::ImageView view(image.data.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  std::vector<Decoded> out;
  for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints)) {
    if (!r.isValid()) continue;
    out.push_back({ZXing::ToString(r.format()), r.text(), r.symbologyIdentifier()});
  }
  return out;
}

std::vector<Decoded> decodeZBar(const host::Picture& picture, const DecodeOptions& options) {
  const GreyImage image = prepare(picture, options);
  if (image.width == 0 || image.height == 0) return {};
  // Every symbology, so UPC-A reads as UPC-A and an add-on comes joined to
  // its main symbol; but not ISBN, which would report an EAN-13 starting 978
  // under another name, and add-ons only when asked.
  zbar::ImageScanner scanner;
  // ZBAR_NONE addresses all symbologies at once, so this call must precede the single ones, which
  // it would otherwise override.
  scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
  scanner.set_config(zbar::ZBAR_ISBN10, zbar::ZBAR_CFG_ENABLE, 0);
  scanner.set_config(zbar::ZBAR_ISBN13, zbar::ZBAR_CFG_ENABLE, 0);
  scanner.set_config(zbar::ZBAR_EAN2, zbar::ZBAR_CFG_ENABLE, options.addOns ? 1 : 0);
  scanner.set_config(zbar::ZBAR_EAN5, zbar::ZBAR_CFG_ENABLE, options.addOns ? 1 : 0);
  // Y800 is zbar's code for 8-bit grey, the format its scanner works on.
  zbar::Image zimage(static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), "Y800",
                     image.data.data(), image.data.size());
  scanner.scan(zimage);
  std::vector<Decoded> out;
  for (zbar::Image::SymbolIterator s = zimage.symbol_begin(); s != zimage.symbol_end(); ++s) {
    out.push_back({s->get_type_name(), s->get_data(), {}});
  }
  return out;
}

std::vector<std::string> texts(const std::vector<Decoded>& decoded) {
  std::vector<std::string> out;
  out.reserve(decoded.size());
  for (const Decoded& d : decoded) out.push_back(d.text);
  return out;
}

}  // namespace testsupport
