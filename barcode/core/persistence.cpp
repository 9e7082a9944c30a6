// Reading and writing the control's settings in the container's property
// store: twenty-nine keys in a fixed order. Reading never fails as a whole: a
// value that cannot be used skips its step. Writing stops at the first error.

#include <exception>

#include "barcode/core/linovarx.h"
#include "common/variant.h"

namespace barcode {

using common::Variant;

void LinovarX::writeProperties(host::PropertyStore& store) {
  store.write("barCode", Variant(s_.barcode));
  store.write("barHeight", Variant(s_.barHeight));
  store.write("barleftMargin", Variant(barleftMargin()));
  store.write("bartopMargin", Variant(bartopMargin()));
  store.write("barbackColor", Variant(s_.barBackColor));
  store.write("barForeColor", Variant(s_.barForeColor));
  store.write("barFontColor", Variant(s_.barFontColor));
  store.write("barFont", Variant(barFont()));
  store.write("barguardBars", Variant(barguardBars()));
  store.write("barCODABARStopChar", Variant(barCODABARStopChar()));
  store.write("barCODABARStartChar", Variant(barCODABARStartChar()));
  store.write("barcheckCharacter", Variant(barcheckCharacter()));
  store.write("barsupHeight", Variant(barsupHeight()));
  store.write("barCode128Set", Variant(barCode128Set()));
  store.write("bardrawText", Variant(bardrawText()));
  store.write("barsuplementTopMargin", Variant(barsuplementTopMargin()));
  store.write("barextraHeight", Variant(barextraHeight()));
  store.write("Xsize", Variant(Xsize()));
  store.write("Hsize", Variant(Hsize()));
  store.write("Isize", Variant(Isize()));
  store.write("Nsize", Variant(Nsize()));
  store.write("barsupSeparation", Variant(barsupSeparation()));
  store.write("bartextOnTop", Variant(bartextOnTop()));
  store.write("barType", Variant(barType()));
  store.write("barUPCEANSupplement2", Variant(barUPCEANSupplement2()));
  store.write("barUPCEANSupplement5", Variant(barUPCEANSupplement5()));
  store.write("barUPCESytem", Variant(barUPCESytem()));
  store.write("barpostnetHeightShortBar", Variant(barpostnetHeightShortBar()));
  store.write("barpostnetHeightTallBar", Variant(barpostnetHeightTallBar()));
}

void LinovarX::readProperties(host::PropertyStore& store) {
  s_.readingProperties = true;
  auto step = [](auto&& fn) {
    try {
      fn();
    } catch (const std::exception&) {
      // A value that cannot be used leaves the property as it was.
    }
  };
  step([&] { s_.barcode = store.read("barCode", Variant(std::u16string(u"012345678912"))).toText(); });
  step([&] { s_.barHeight = store.read("barHeight", Variant(i16{0})).toI16(); });
  step([&] { barleftMargin(store.read("barleftMargin", Variant(i16{10})).toI16()); });
  step([&] { bartopMargin(store.read("bartopMargin", Variant(i16{10})).toI16()); });
  step([&] { barBackColor(store.read("barbackColor", Variant(s_.barBackColor)).toI32()); });
  step([&] { barForeColor(store.read("barForeColor", Variant(s_.barForeColor)).toI32()); });
  step([&] { barFontColor(store.read("barFontColor", Variant(s_.barFontColor)).toI32()); });
  step([&] { barFont(store.read("barFont", Variant(barFont())).toFont()); });
  step([&] { barguardBars(store.read("barguardBars", Variant(barguardBars())).toBool()); });
  step([&] { barCODABARStopChar(store.read("barCODABARStopChar", Variant(barCODABARStopChar())).toText()); });
  step([&] { barCODABARStartChar(store.read("barCODABARStartChar", Variant(barCODABARStartChar())).toText()); });
  step([&] { barcheckCharacter(store.read("barcheckCharacter", Variant(barcheckCharacter())).toBool()); });
  step([&] { barsupHeight(store.read("barsupHeight", Variant(barsupHeight())).toI16()); });
  step([&] { barCode128Set(store.read("barCode128Set", Variant(barCode128Set())).toI32()); });
  step([&] { bardrawText(store.read("bardrawText", Variant(bardrawText())).toBool()); });
  step([&] { barsuplementTopMargin(store.read("barsuplementTopMargin", Variant(barsuplementTopMargin())).toI16()); });
  step([&] { barextraHeight(store.read("barextraHeight", Variant(barextraHeight())).toI16()); });
  step([&] { Xsize(store.read("Xsize", Variant(Xsize())).toI16()); });
  step([&] { Hsize(store.read("Hsize", Variant(Hsize())).toF64()); });
  step([&] { Isize(store.read("Isize", Variant(Isize())).toI16()); });
  step([&] { Nsize(store.read("Nsize", Variant(Nsize())).toI16()); });
  step([&] { barsupSeparation(store.read("barsupSeparation", Variant(barsupSeparation())).toI16()); });
  step([&] { bartextOnTop(store.read("bartextOnTop", Variant(bartextOnTop())).toBool()); });
  step([&] { barType(store.read("barType", Variant(barType())).toI32()); });
  step([&] { barUPCEANSupplement2(store.read("barUPCEANSupplement2", Variant(barUPCEANSupplement2())).toText()); });
  step([&] { barUPCEANSupplement5(store.read("barUPCEANSupplement5", Variant(barUPCEANSupplement5())).toText()); });
  step([&] { barUPCESytem(store.read("barUPCESytem", Variant(barUPCESytem())).toI32()); });
  step([&] {
    barpostnetHeightShortBar(store.read("barpostnetHeightShortBar", Variant(barpostnetHeightShortBar())).toI16());
  });
  step([&] {
    barpostnetHeightTallBar(store.read("barpostnetHeightTallBar", Variant(barpostnetHeightTallBar())).toI16());
  });
  s_.readingProperties = false;
}

}  // namespace barcode
