#include "barcode/core/dispatch.h"

#include <array>

#include "barcode/core/symbology.h"
#include "barcode/core/tables.h"
#include "common/error.h"
#include "common/text.h"

namespace barcode {

using common::Variant;
using K = Variant::Kind;

namespace {

const std::span<const Enumerator> kBarTypes = barTypeEnumerators();  // named by the symbology table
constexpr Enumerator kCode128Types[] = {{u"code128A", code128A}, {u"code128B", code128B}, {u"Code128C", Code128C}};
constexpr Enumerator kUPCESystems[] = {{u"cSystem0", cSystem0}, {u"cSystem1", cSystem1}};

const PatternTable& tableArg(const Variant& v) {
  const PatternTable* t = tableByName(v.toText());
  if (!t) common::raise(common::kTypeMismatch);
  return *t;
}

#define LVX_METHOD0(fn) \
  { #fn, Member::Kind::Method, K::Empty, {}, nullptr, nullptr, [](LinovarX& c, std::vector<Variant>&) { c.fn(); return Variant(); }, 0 }

#define LVX_PROP(prop, type, conv)                                                          \
  {                                                                                          \
    #prop, Member::Kind::Property, type, {}, [](LinovarX& c) { return Variant(c.prop()); }, \
        [](LinovarX& c, const Variant& v) { c.prop(v.conv()); }, nullptr, 0                  \
  }

#define LVX_ENUM_PROP(prop, enums)                                                              \
  {                                                                                              \
    #prop, Member::Kind::Property, K::I32, enums, [](LinovarX& c) { return Variant(c.prop()); }, \
        [](LinovarX& c, const Variant& v) { c.prop(v.toI32()); }, nullptr, 0                     \
  }

const Member kMembers[] = {
    {"addBar", Member::Kind::Method, K::Empty, {}, nullptr, nullptr,
     [](LinovarX& c, std::vector<Variant>& a) {
       c.addBar(a[0].toI16(), a[1].toBool(), a[2].toI16());
       return Variant();
     },
     3},
    {"setSize", Member::Kind::Method, K::Empty, {}, nullptr, nullptr,
     [](LinovarX& c, std::vector<Variant>& a) {
       c.setSize(a[0].toF64(), a[1].toF64());
       return Variant();
     },
     2},
    {"saveToBMP", Member::Kind::Method, K::I16, {}, nullptr, nullptr,
     [](LinovarX& c, std::vector<Variant>& a) { return Variant(c.saveToBMP(a[0].toText())); }, 1},
    {"paintPostNetChar", Member::Kind::Method, K::Empty, {}, nullptr, nullptr,
     [](LinovarX& c, std::vector<Variant>& a) {
       c.paintPostNetChar(a[0].toText(), a[1].toI16());
       return Variant();
     },
     2},
    LVX_METHOD0(paintPOSTNET),
    {"findChar", Member::Kind::Method, K::I16, {}, nullptr, nullptr,
     [](LinovarX& c, std::vector<Variant>& a) { return Variant(c.findChar(tableArg(a[0]), a[1].toI16(), a[2].toText())); },
     3},
    LVX_METHOD0(paintInterleaved25),
    LVX_METHOD0(paintIND25),
    {"UPCEANCheck", Member::Kind::Method, K::Text, {}, nullptr, nullptr,
     [](LinovarX& c, std::vector<Variant>& a) { return Variant(c.UPCEANCheck(a[0].toText())); }, 1},
    LVX_METHOD0(paintUPCA),
    LVX_METHOD0(paintEAN13),
    {"findInArray", Member::Kind::Method, K::I16, {}, nullptr, nullptr,
     [](LinovarX& c, std::vector<Variant>& a) {
       return Variant(c.findInArray(tableArg(a[0]), a[1].toI16(), a[2].toText()));
     },
     3},
    LVX_METHOD0(paintCode128),
    LVX_METHOD0(paintEAN8),
    LVX_METHOD0(paintUPCE),
    {"paintSup2", Member::Kind::Method, K::Empty, {}, nullptr, nullptr,
     [](LinovarX& c, std::vector<Variant>& a) {
       std::u16string chars = a[0].toText();
       c.paintSup2(chars);
       a[0] = Variant(chars);  // by reference: the caller sees the replaced text
       return Variant();
     },
     1},
    {"paintSup5", Member::Kind::Method, K::Empty, {}, nullptr, nullptr,
     [](LinovarX& c, std::vector<Variant>& a) {
       std::u16string chars = a[0].toText();
       c.paintSup5(chars);
       a[0] = Variant(chars);
       return Variant();
     },
     1},
    LVX_METHOD0(paintMAT25),
    LVX_METHOD0(paintBAR39),
    LVX_METHOD0(paintCODE11),
    LVX_METHOD0(paintCODABAR),
    LVX_METHOD0(paintMSI),
    LVX_METHOD0(paintBAR39Ext),
    LVX_METHOD0(paintBAR93),
    LVX_METHOD0(paintBAR93Ext),
    {"paintChar", Member::Kind::Method, K::Empty, {}, nullptr, nullptr,
     [](LinovarX& c, std::vector<Variant>& a) {
       c.paintChar(a[0].toText(), a[1].toText());
       return Variant();
     },
     2},
    {"paintChar2", Member::Kind::Method, K::Empty, {}, nullptr, nullptr,
     [](LinovarX& c, std::vector<Variant>& a) {
       c.paintChar2(a[0].toText(), a[1].toText(), a[2].toI16());
       return Variant();
     },
     3},
    {"myMid", Member::Kind::Method, K::Text, {}, nullptr, nullptr,
     [](LinovarX& c, std::vector<Variant>& a) { return Variant(c.myMid(a[0].toText(), a[1].toI16(), a[2].toI16())); },
     3},
    {"paintGuardChar", Member::Kind::Method, K::Empty, {}, nullptr, nullptr,
     [](LinovarX& c, std::vector<Variant>& a) {
       c.paintGuardChar(a[0].toText(), a[1].toText(), a[2].toI16());
       return Variant();
     },
     3},
    LVX_METHOD0(calculateSizes),
    LVX_METHOD0(paintBarcode),

    LVX_PROP(barBackColor, K::I32, toI32),
    LVX_PROP(barForeColor, K::I32, toI32),
    LVX_PROP(bartopMargin, K::I16, toI16),
    LVX_PROP(barleftMargin, K::I16, toI16),
    {"barcode", Member::Kind::Property, K::Text, {}, [](LinovarX& c) { return Variant(c.barcode()); },
     [](LinovarX& c, const Variant& v) { c.barcode(v.toText()); }, nullptr, 0, "value to encode", true},
    LVX_PROP(barHeight, K::I16, toI16),
    LVX_ENUM_PROP(barType, kBarTypes),
    LVX_PROP(barpostnetHeightTallBar, K::I16, toI16),
    LVX_PROP(barpostnetHeightShortBar, K::I16, toI16),
    LVX_PROP(barsuplementTopMargin, K::I16, toI16),
    LVX_PROP(barextraHeight, K::I16, toI16),
    LVX_PROP(Xsize, K::I16, toI16),
    LVX_PROP(Hsize, K::F64, toF64),
    LVX_PROP(Isize, K::I16, toI16),
    LVX_PROP(Nsize, K::I16, toI16),
    LVX_PROP(Lsize, K::I16, toI16),
    LVX_PROP(barsupSeparation, K::I16, toI16),
    LVX_PROP(barsupHeight, K::I16, toI16),
    LVX_ENUM_PROP(barCode128Set, kCode128Types),
    LVX_PROP(barUPCEANSupplement2, K::Text, toText),
    LVX_PROP(barUPCEANSupplement5, K::Text, toText),
    LVX_PROP(barCODABARStopChar, K::Text, toText),
    LVX_PROP(barCODABARStartChar, K::Text, toText),
    LVX_ENUM_PROP(barUPCESytem, kUPCESystems),
    LVX_PROP(barsupplement, K::Text, toText),
    LVX_PROP(bartextOnTop, K::Bool, toBool),
    LVX_PROP(bardrawText, K::Bool, toBool),
    LVX_PROP(barFontColor, K::I32, toI32),
    LVX_PROP(barFont, K::Font, toFont),
    LVX_PROP(barcheckCharacter, K::Bool, toBool),
    LVX_PROP(standAlone, K::Bool, toBool),
    LVX_PROP(barguardBars, K::Bool, toBool),
};

#undef LVX_METHOD0
#undef LVX_PROP
#undef LVX_ENUM_PROP

}  // namespace

std::span<const Member> members() { return kMembers; }

const Member* findMember(std::string_view name) { return host::findMember(members(), name); }

void setProperty(LinovarX& control, std::string_view name, const Variant& value) {
  host::setProperty(members(), control, name, value);
}

Variant getProperty(LinovarX& control, std::string_view name) { return host::getProperty(members(), control, name); }

std::vector<WorkingField> workingFields(const LinovarX& control) {
  const State& s = control.state();
  return {{"displayText", s.displayText},
          {"supplementText", s.supplementText},
          {"barsymbolEnd", s.barsymbolEnd},
          {"barleftGuardBar", s.barleftGuardBar},
          {"barcenterGuardStart", s.barcenterGuardStart},
          {"barcenterGuardEnd", s.barcenterGuardEnd},
          {"barrightGuardStart", s.barrightGuardStart},
          {"barsupStart", s.barsupStart},
          {"barsupEnd", s.barsupEnd},
          {"Lsize", s.Lsize},
          {"barDrawHeight", s.barDrawHeight},
          {"skippedCharacters", s.skippedCharacters}};
}

}  // namespace barcode
