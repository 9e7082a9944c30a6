#pragma once
// LinovarX: a control that draws one barcode, linear or two-dimensional, on
// its drawing surface.
// Properties are get/set pairs named as the control's interface names them
// (`barcode()` reads, `barcode(v)` sets); setters follow the change rule:
// store, then (unless standAlone) refresh at design time and notify the
// container by the property's name.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/font.h"
#include "common/int16.h"
#include "common/text.h"
#include "host/container.h"
#include "host/surface.h"
#include "barcode/core/export.h"

namespace barcode {

using common::i16;
using common::i32;

enum tbarType : i32 {
  BAR39 = 0,
  BAR39EXT = 1,
  INTERLEAVED25 = 2,
  CODE11 = 3,
  CODABAR = 4,
  MSI = 5,
  UPCA = 6,
  IND25 = 7,
  MAT25 = 8,
  CODE93 = 9,
  EAN13 = 10,
  EAN8 = 11,
  UPCE = 12,
  CODE128 = 13,
  CODE93EXT = 14,
  POSTNET = 15,
  // Two-dimensional symbols, appended so that stored values 0 to 15 keep
  // their meaning.
  QRCODE = 16,
  DATAMATRIX = 17,
  PDF417 = 18,
  AZTEC = 19,
};

enum tCode128Type : i32 { code128A = 0, code128B = 1, Code128C = 2 };
enum tUPCESystem : i32 { cSystem0 = 0, cSystem1 = 1 };

class LinovarX;
struct PatternTable;

// The state record: every property's stored form and the working fields the
// painting code shares. Fields are named as the control's documentation names
// them.
struct LINOVARX_API State {
  // properties
  std::u16string barcode = u"qwwhkm1234sdgk";
  i32 barType = CODE128;
  i16 barHeight = 0;
  i16 bartopMargin = 10;
  i16 barleftMargin = 10;
  i32 barForeColor = 0;
  i32 barBackColor = 0;
  i32 barFontColor = 0;
  bool bardrawText = true;
  bool bartextOnTop = false;
  bool barcheckCharacter = true;
  bool barguardBars = true;
  i16 barextraHeight = 10;
  i16 Xsize = 1;
  i16 Nsize = 2;
  i16 Isize = 1;
  double Hsize = 0.45;
  i16 Lsize = 0;
  i32 barCode128Set = code128B;
  std::u16string barUPCESytem = u"1";
  std::u16string barCODABARStartChar = u"A";
  std::u16string barCODABARStopChar = u"B";
  i16 barpostnetHeightTallBar = 20;
  i16 barpostnetHeightShortBar = 10;
  bool barUPCEANSupplement2 = false;
  bool barUPCEANSupplement5 = false;
  std::u16string barsupplement;
  i16 barsupSeparation = 10;
  i16 barsupHeight = 1;
  i16 barsuplementTopMargin = 0;
  bool standAlone = false;
  // 2-D symbols (QRCODE, DATAMATRIX, PDF417, AZTEC); the linear kinds ignore
  // them. Empty texts mean each symbol's own default.
  std::u16string barECLevel;     // QR "L"/"M"/"Q"/"H", PDF417 "0".."8", Aztec a percentage
  std::u16string barSymbolSize;  // QR version "1".."40", Data Matrix "ROWSxCOLUMNS"/"rectangle", PDF417 columns
  bool barGS1 = false;           // the text is GS1 element strings "(01)...(17)..."

  // working fields
  i16 currentX = 0;
  i16 barTop = 0;
  i16 narrowWidth = 1;
  i16 wideWidth = 0;
  i16 barDrawHeight = 0;
  i16 guardExtra = 0;
  std::u16string displayText;
  std::u16string supplementText;
  i16 barleftGuardBar = 0;
  i16 barcenterGuardStart = 0;
  i16 barcenterGuardEnd = 0;
  i16 barrightGuardStart = 0;
  i16 barsymbolEnd = 0;
  i16 barsupStart = 0;
  i16 barsupEnd = 0;
  bool readingProperties = false;
  // Characters of `barcode` the last paint's encoder could not encode and
  // left out (hosts warn about them); reset before the encoder runs.
  i32 skippedCharacters = 0;
};

class LINOVARX_API LinovarX {
 public:
  // The control draws on `surface` (its scale is set to pixels) and reports
  // to `container`; both must outlive it.
  LinovarX(host::DrawingSurface& surface, host::Container& container);

  host::DrawingSurface& surface() { return surface_; }
  host::Container& container() { return container_; }
  // Direct access to the state record, for the painting code and tests.
  State& state() { return s_; }
  const State& state() const { return s_; }

  // The text setters take UTF-8 too (the control holds UTF-16, counting its
  // rules in UTF-16 code units); invalid UTF-8 becomes U+FFFD. The getters
  // give UTF-16: common::toUtf8(control.barcode()) for UTF-8.
  void barcode(std::string_view utf8) { barcode(common::toUtf16(utf8)); }
  void barUPCEANSupplement2(std::string_view utf8) { barUPCEANSupplement2(common::toUtf16(utf8)); }
  void barUPCEANSupplement5(std::string_view utf8) { barUPCEANSupplement5(common::toUtf16(utf8)); }
  void barCODABARStopChar(std::string_view utf8) { barCODABARStopChar(common::toUtf16(utf8)); }
  void barCODABARStartChar(std::string_view utf8) { barCODABARStartChar(common::toUtf16(utf8)); }
  void barsupplement(std::string_view utf8) { barsupplement(common::toUtf16(utf8)); }

  // ---- properties (getter, setter) in interface order
  i32 barBackColor() const { return s_.barBackColor; }
  void barBackColor(i32 v);
  i32 barForeColor() const { return s_.barForeColor; }
  void barForeColor(i32 v);
  i16 bartopMargin() const { return s_.bartopMargin; }
  void bartopMargin(i16 v);
  i16 barleftMargin() const { return s_.barleftMargin; }
  void barleftMargin(i16 v);
  const std::u16string& barcode() const { return s_.barcode; }
  void barcode(std::u16string v);
  i16 barHeight() const { return s_.barHeight; }
  void barHeight(i16 v);
  i32 barType() const { return s_.barType; }
  void barType(i32 v);
  i16 barpostnetHeightTallBar() const { return s_.barpostnetHeightTallBar; }
  void barpostnetHeightTallBar(i16 v);
  i16 barpostnetHeightShortBar() const { return s_.barpostnetHeightShortBar; }
  void barpostnetHeightShortBar(i16 v);
  i16 barsuplementTopMargin() const { return s_.barsuplementTopMargin; }
  void barsuplementTopMargin(i16 v);
  i16 barextraHeight() const { return s_.barextraHeight; }
  void barextraHeight(i16 v);
  // The size properties: Xsize is the narrow element (module) width in pixels;
  // Hsize the automatic bar height (barHeight 0) as a ratio of the symbol
  // length; Isize the Code 39 inter-character gap in narrow widths; Nsize the
  // wide-to-narrow ratio (a wide element is Xsize x Nsize); Lsize the symbol
  // length in pixels the last paint computed (each paint rewrites it).
  i16 Xsize() const { return s_.Xsize; }
  void Xsize(i16 v);
  double Hsize() const { return s_.Hsize; }
  void Hsize(double v);
  i16 Isize() const { return s_.Isize; }
  void Isize(i16 v);
  i16 Nsize() const { return s_.Nsize; }
  void Nsize(i16 v);
  i16 Lsize() const { return s_.Lsize; }
  void Lsize(i16 v);
  i16 barsupSeparation() const { return s_.barsupSeparation; }
  void barsupSeparation(i16 v);
  i16 barsupHeight() const { return s_.barsupHeight; }
  void barsupHeight(i16 v);
  i32 barCode128Set() const { return s_.barCode128Set; }
  void barCode128Set(i32 v);
  std::u16string barUPCEANSupplement2() const;
  void barUPCEANSupplement2(const std::u16string& v);  // "True"/"False" or a number; else 13
  std::u16string barUPCEANSupplement5() const;
  void barUPCEANSupplement5(const std::u16string& v);
  const std::u16string& barCODABARStopChar() const { return s_.barCODABARStopChar; }
  void barCODABARStopChar(std::u16string v);
  const std::u16string& barCODABARStartChar() const { return s_.barCODABARStartChar; }
  void barCODABARStartChar(std::u16string v);
  i32 barUPCESytem() const;
  void barUPCESytem(i32 v);
  const std::u16string& barsupplement() const { return s_.barsupplement; }
  void barsupplement(std::u16string v);
  bool bartextOnTop() const { return s_.bartextOnTop; }
  void bartextOnTop(bool v);
  bool bardrawText() const { return s_.bardrawText; }
  void bardrawText(bool v);
  i32 barFontColor() const { return s_.barFontColor; }
  void barFontColor(i32 v);
  common::FontRef barFont() const { return surface_.font(); }
  void barFont(common::FontRef v);
  bool barcheckCharacter() const { return s_.barcheckCharacter; }
  void barcheckCharacter(bool v);
  void standAlone(bool v) { s_.standAlone = v; }
  bool standAlone() const { return s_.standAlone; }
  bool barguardBars() const { return s_.barguardBars; }
  void barguardBars(bool v);
  const std::u16string& barECLevel() const { return s_.barECLevel; }
  void barECLevel(std::u16string v);
  const std::u16string& barSymbolSize() const { return s_.barSymbolSize; }
  void barSymbolSize(std::u16string v);
  bool barGS1() const { return s_.barGS1; }
  void barGS1(bool v);

  // ---- methods
  void addBar(i16 w, bool black, i16 Y);
  void setSize(double w, double h);
  // Renders into the persistent image and writes f + ".bmp": 0 or the error number.
  i16 saveToBMP(const std::u16string& f);
  void paintPostNetChar(const std::u16string& pattern, i16 Y);
  void paintPOSTNET();
  i16 findChar(const PatternTable& table, i16 length, const std::u16string& C) const;
  void paintInterleaved25();
  void paintIND25();
  std::u16string UPCEANCheck(const std::u16string& s) const;
  void paintUPCA();
  void paintEAN13();
  i16 findInArray(const PatternTable& s1, i16 L, const std::u16string& C) const;
  void paintCode128();
  void paintEAN8();
  void paintUPCE();
  void paintSup2(std::u16string& chars);
  void paintSup5(std::u16string& chars);
  void paintMAT25();
  void paintBAR39();
  void paintCODE11();
  void paintCODABAR();
  void paintMSI();
  void paintBAR39Ext();
  void paintBAR93();
  void paintBAR93Ext();
  void paintChar(const std::u16string& patternColor, const std::u16string& patternBars);
  void paintChar2(const std::u16string& patternColor, const std::u16string& patternBars, i16 bartopMargin);
  std::u16string myMid(const std::u16string& s, i16 i, i16 L) const;
  void paintGuardChar(const std::u16string& patternColor, const std::u16string& patternBars, i16 bartopMargin);
  void calculateSizes();
  void paintBarcode();
  // The 2-D encoders (barcode/matrix): the whole symbol is encoded before
  // anything is drawn; a text it cannot hold raises its error first.
  void paintQRCODE();
  void paintDATAMATRIX();
  void paintPDF417();
  void paintAZTEC();
  // The text steps of paintBarcode: prints the add-on text and displayText in
  // the layout of barType from the working fields as the encoder left them
  // (nothing when bardrawText is false).
  void printText();

  // Platform events: a paint request paints; a resize does nothing.
  void onPaint() { paintBarcode(); }
  void onResize() {}

  // Persistence through the container's property store.
  void readProperties(host::PropertyStore& store);
  void writeProperties(host::PropertyStore& store);

 private:
  // Steps 2 to 4 of the change rule.
  void changed(std::string_view name);
  bool shouldRefresh() const;

  host::DrawingSurface& surface_;
  host::Container& container_;
  State s_;
};

// The encoder routine of a barType value, nullptr for a value outside the
// enumeration (which paints no symbol).
using Encoder = void (LinovarX::*)();
LINOVARX_API Encoder encoderFor(i32 barType);

// The enumerator name of a barType value, empty outside the enumeration.
LINOVARX_API std::u16string_view barTypeName(i32 barType);

// Whether a barType value is a two-dimensional symbol (drawn from a module
// matrix; Nsize, Isize, barHeight, the add-ons and the other linear settings
// do not apply).
LINOVARX_API bool isTwoDimensional(i32 barType);

}  // namespace barcode
