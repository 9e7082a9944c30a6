// Initial state and the property setters with their change rule.

#include "barcode/core/linovarx.h"
#include "common/error.h"
#include "common/text.h"
#include "common/variant.h"

namespace barcode {

LinovarX::LinovarX(host::DrawingSurface& surface, host::Container& container)
    : surface_(surface), container_(container) {
  // Every default of the state record is the initial value; the colours come
  // from the surface, whose scale is pixels.
  surface_.setScaleMode(host::ScaleMode::Pixels);
  // Both colours go straight into the state record, not through their setters, so construction
  // neither refreshes the surface nor notifies the container.
  s_.barBackColor = static_cast<i32>(surface_.backColour());
  s_.barForeColor = static_cast<i32>(surface_.foreColour());
}

// Both conditions must hold: readProperties raises its flag for the whole load, and a container in
// user mode suppresses the refresh by itself.
bool LinovarX::shouldRefresh() const { return !s_.readingProperties && !container_.userMode(); }

// Setters store the value before calling this, so a refresh already sees the new state. The
// refresh also comes before the notification, and standAlone suppresses both.
void LinovarX::changed(std::string_view name) {
  if (s_.standAlone) return;
  if (shouldRefresh()) surface_.refresh();
  container_.propertyChanged(name);
}

// One token names the setter, the state field and the notified property, so the three must stay
// spelled alike. The old value is not compared: assigning an equal value notifies again.
#define LVX_SIMPLE_SETTER(name, type) \
  void LinovarX::name(type v) {       \
    s_.name = std::move(v);           \
    changed(#name);                   \
  }

LVX_SIMPLE_SETTER(barForeColor, i32)
LVX_SIMPLE_SETTER(bartopMargin, i16)
LVX_SIMPLE_SETTER(barleftMargin, i16)
LVX_SIMPLE_SETTER(barcode, std::u16string)
LVX_SIMPLE_SETTER(barHeight, i16)
LVX_SIMPLE_SETTER(barType, i32)
LVX_SIMPLE_SETTER(barpostnetHeightTallBar, i16)
LVX_SIMPLE_SETTER(barpostnetHeightShortBar, i16)
LVX_SIMPLE_SETTER(barsuplementTopMargin, i16)
LVX_SIMPLE_SETTER(barextraHeight, i16)
LVX_SIMPLE_SETTER(Xsize, i16)
LVX_SIMPLE_SETTER(Hsize, double)
LVX_SIMPLE_SETTER(Isize, i16)
LVX_SIMPLE_SETTER(Nsize, i16)
LVX_SIMPLE_SETTER(barsupSeparation, i16)
LVX_SIMPLE_SETTER(barsupHeight, i16)
LVX_SIMPLE_SETTER(barCode128Set, i32)
LVX_SIMPLE_SETTER(barCODABARStopChar, std::u16string)
LVX_SIMPLE_SETTER(barCODABARStartChar, std::u16string)
LVX_SIMPLE_SETTER(barsupplement, std::u16string)
LVX_SIMPLE_SETTER(bartextOnTop, bool)
LVX_SIMPLE_SETTER(barFontColor, i32)
LVX_SIMPLE_SETTER(barcheckCharacter, bool)
LVX_SIMPLE_SETTER(barguardBars, bool)
LVX_SIMPLE_SETTER(barECLevel, std::u16string)
LVX_SIMPLE_SETTER(barSymbolSize, std::u16string)
LVX_SIMPLE_SETTER(barGS1, bool)

#undef LVX_SIMPLE_SETTER

void LinovarX::barBackColor(i32 v) {
  // The colour is kept twice: addBar and paintChar2 paint spaces from the state field, while the
  // surface holds its own background. Both must change together.
  s_.barBackColor = v;
  surface_.setBackColour(static_cast<host::Colour>(v));
  changed("barBackColor");
}

// The font is handed to the surface alone, which printText later measures and prints with.
void LinovarX::barFont(common::FontRef v) {
  surface_.setFont(std::move(v));
  changed("barFont");
}

std::u16string LinovarX::barUPCEANSupplement2() const { return s_.barUPCEANSupplement2 ? u"True" : u"False"; }
std::u16string LinovarX::barUPCEANSupplement5() const { return s_.barUPCEANSupplement5 ? u"True" : u"False"; }

void LinovarX::barUPCEANSupplement2(const std::u16string& v) {
  s_.barUPCEANSupplement2 = common::Variant(v).toBool();  // 13 leaves the old value
  changed("barUPCEANSupplement2");
}

void LinovarX::barUPCEANSupplement5(const std::u16string& v) {
  // The conversion runs before the assignment, so if it raises, the flag stays as it was and
  // nothing is notified.
  s_.barUPCEANSupplement5 = common::Variant(v).toBool();
  changed("barUPCEANSupplement5");
}

// The state holds this value as text although the property is a number, so each read converts it
// back.
i32 LinovarX::barUPCESytem() const { return common::Variant(s_.barUPCESytem).toI32(); }

void LinovarX::barUPCESytem(i32 v) {
  s_.barUPCESytem = common::Variant(v).toText();
  changed("barUPCESytem");
}

void LinovarX::bardrawText(bool v) {
  s_.bardrawText = v;
  if (s_.standAlone) return;
  if (shouldRefresh()) surface_.refresh();  // no change notification
}

// For a known linear barType the next calculateSizes overwrites this value with the row's length
// rule. An unknown barType keeps it, and with barHeight 0 it then sets the bar height.
void LinovarX::Lsize(i16 v) {
  s_.Lsize = v;  // refreshes even in standAlone mode, never notifies
  if (shouldRefresh()) surface_.refresh();
}

void LinovarX::setSize(double w, double h) {
  // Outer size in the host's units (pixels here): height first, then width.
  surface_.resize(surface_.pixelWidth(), static_cast<int>(common::round32(h)));
  // The height is read back after the first resize, so this call carries on whatever height the
  // surface actually took.
  surface_.resize(static_cast<int>(common::round32(w)), surface_.pixelHeight());
}

}  // namespace barcode
