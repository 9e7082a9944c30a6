// The member table of the barcode control, its enumerators and its working
// fields.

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

// Set by a call when the program starts, not at compile time. Objects of one source file are
// initialised from top to bottom, so this has to stay above kMembers, whose barType row takes its
// value.
const std::span<const Enumerator> kBarTypes = barTypeEnumerators();  // named by the symbology table
// The choices for the barCode128Set row. The names are spelled like their constants, with a
// capital only in Code128C.
constexpr Enumerator kCode128Types[] = {{u"code128A", code128A}, {u"code128B", code128B}, {u"Code128C", Code128C}};
constexpr Enumerator kUPCESystems[] = {{u"cSystem0", cSystem0}, {u"cSystem1", cSystem1}};

// Lets a caller hand over a pattern table by its name, as a Variant cannot hold the table itself.
// An unknown name raises a type mismatch before the member runs. The result refers to the table
// found, so nothing is copied here.
const PatternTable& tableArg(const Variant& v) {
  const PatternTable* t = tableByName(v.toText());
  if (!t) common::raise(common::kTypeMismatch);
  return *t;
}

using T = host::PropertyType;

// A row for a member with no arguments and no result: the call gives an empty Variant. The name is
// the text of fn, so renaming the C++ method also renames the member that callers look up.
#define LVX_METHOD0(fn) \
  Member { .name = #fn, .kind = Member::Kind::Method, .call = [](LinovarX& c, std::vector<Variant>&) { c.fn(); return Variant(); } }

// A property row: its getter and setter by the interface name, then the rest
// of the row (what the store keeps, the summary) as designated initializers.
#define LVX_PROP(prop, ty, ...)                                                                       \
  Member {                                                                                              \
    .name = #prop, .kind = Member::Kind::Property, .type = ty,                                          \
    .get = [](const LinovarX& c) { return Variant(c.prop()); },                                         \
    .set = [](LinovarX& c, const Variant& v) { c.prop(host::as<ty>(v)); }, __VA_ARGS__                \
  }

// Like LVX_PROP, but the type is always Enum and the row carries the list of named values. What a
// row adds comes last and must keep the order of Member's fields (.stored, .summary, .bound,
// .description), because C++ demands designated initializers in declaration order.
#define LVX_ENUM_PROP(prop, enumerators, ...)                                                           \
  Member {                                                                                              \
    .name = #prop, .kind = Member::Kind::Property, .type = T::Enum, .enums = enumerators,              \
    .get = [](const LinovarX& c) { return Variant(c.prop()); },                                         \
    .set = [](LinovarX& c, const Variant& v) { c.prop(host::as<T::Enum>(v)); }, __VA_ARGS__             \
  }

// The members in slot order. A stored property names its key (two differ
// from the property names: "barCode" and "barbackColor") and its place in
// the store; its default on reading is the value it has when reading starts,
// except where a fixed one is given; barcode and barHeight are read straight
// into their fields, the others through their setters.
const Member kMembers[] = {
    {.name = "addBar",
     .kind = Member::Kind::Method,
     .call = [](LinovarX& c, std::vector<Variant>& a) {
       // The arguments are used without a look at the size of a, so the caller must have brought
       // it to .arity entries first. This holds for each .call row that reads a. All conversions
       // are done before the method starts, so one that throws leaves the control untouched.
       c.addBar(a[0].toI16(), a[1].toBool(), a[2].toI16());
       return Variant();
     },
     .arity = 3},
    {.name = "setSize",
     .kind = Member::Kind::Method,
     .call = [](LinovarX& c, std::vector<Variant>& a) {
       // Both sizes are passed as floating-point numbers, unlike the 16-bit ones of addBar.
       c.setSize(a[0].toF64(), a[1].toF64());
       return Variant();
     },
     .arity = 2},
    {.name = "saveToBMP",
     .kind = Member::Kind::Method,
     .call = [](LinovarX& c, std::vector<Variant>& a) { return Variant(c.saveToBMP(a[0].toText())); },
     .arity = 1,
     .result = K::I16},
    {.name = "paintPostNetChar",
     .kind = Member::Kind::Method,
     .call = [](LinovarX& c, std::vector<Variant>& a) {
       // Takes the text first and the number second; the order of a is that of the method's
       // parameters, here and in the other rows.
       c.paintPostNetChar(a[0].toText(), a[1].toI16());
       return Variant();
     },
     .arity = 2},
    LVX_METHOD0(paintPOSTNET),
    {.name = "findChar",
     .kind = Member::Kind::Method,
     .call = [](LinovarX& c, std::vector<Variant>& a) {
       // The table is given by name and resolved by tableArg. Rows whose method returns a value
       // state its kind in .result, here I16; rows that return an empty Variant leave it out, so
       // the two have to be changed together.
       return Variant(c.findChar(tableArg(a[0]), a[1].toI16(), a[2].toText()));
     },
     .arity = 3,
     .result = K::I16},
    LVX_METHOD0(paintInterleaved25),
    LVX_METHOD0(paintIND25),
    {.name = "UPCEANCheck",
     .kind = Member::Kind::Method,
     .call = [](LinovarX& c, std::vector<Variant>& a) { return Variant(c.UPCEANCheck(a[0].toText())); },
     .arity = 1,
     .result = K::Text},
    LVX_METHOD0(paintUPCA),
    LVX_METHOD0(paintEAN13),
    {.name = "findInArray",
     .kind = Member::Kind::Method,
     .call = [](LinovarX& c, std::vector<Variant>& a) {
       // Takes the same three arguments as findChar, with the table again given by name.
       return Variant(c.findInArray(tableArg(a[0]), a[1].toI16(), a[2].toText()));
     },
     .arity = 3,
     .result = K::I16},
    LVX_METHOD0(paintCode128),
    LVX_METHOD0(paintEAN8),
    LVX_METHOD0(paintUPCE),
    {.name = "paintSup2",
     .kind = Member::Kind::Method,
     .call = [](LinovarX& c, std::vector<Variant>& a) {
       // The method changes its argument, so it needs a string variable of its own; a temporary
       // from toText would lose the new text.
       std::u16string chars = a[0].toText();
       c.paintSup2(chars);
       a[0] = Variant(chars);  // by reference: the caller sees the replaced text
       return Variant();
     },
     .arity = 1},
    {.name = "paintSup5",
     .kind = Member::Kind::Method,
     .call = [](LinovarX& c, std::vector<Variant>& a) {
       std::u16string chars = a[0].toText();
       c.paintSup5(chars);
       // Written back as for paintSup2, so the caller must read a[0] again after the call. If
       // paintSup5 throws, this line is not reached and a[0] keeps the old text.
       a[0] = Variant(chars);
       return Variant();
     },
     .arity = 1},
    LVX_METHOD0(paintMAT25),
    LVX_METHOD0(paintBAR39),
    LVX_METHOD0(paintCODE11),
    LVX_METHOD0(paintCODABAR),
    LVX_METHOD0(paintMSI),
    LVX_METHOD0(paintBAR39Ext),
    LVX_METHOD0(paintBAR93),
    LVX_METHOD0(paintBAR93Ext),
    {.name = "paintChar",
     .kind = Member::Kind::Method,
     .call = [](LinovarX& c, std::vector<Variant>& a) {
       // Both arguments are taken as text, so a number given for either is converted, not refused
       // for its type.
       c.paintChar(a[0].toText(), a[1].toText());
       return Variant();
     },
     .arity = 2},
    {.name = "paintChar2",
     .kind = Member::Kind::Method,
     .call = [](LinovarX& c, std::vector<Variant>& a) {
       // Has one more argument than paintChar, a 16-bit number, hence the arity of 3.
       c.paintChar2(a[0].toText(), a[1].toText(), a[2].toI16());
       return Variant();
     },
     .arity = 3},
    {.name = "myMid",
     .kind = Member::Kind::Method,
     .call = [](LinovarX& c, std::vector<Variant>& a) {
       // Start and length are narrowed to 16 bits before the call. The piece of text comes back as
       // the result, and a[0] is not changed.
       return Variant(c.myMid(a[0].toText(), a[1].toI16(), a[2].toI16()));
     },
     .arity = 3,
     .result = K::Text},
    {.name = "paintGuardChar",
     .kind = Member::Kind::Method,
     .call = [](LinovarX& c, std::vector<Variant>& a) {
       // Takes two texts and a number like paintChar2; the two rows differ only in the method they
       // call, so take care not to mix them up when editing.
       c.paintGuardChar(a[0].toText(), a[1].toText(), a[2].toI16());
       return Variant();
     },
     .arity = 3},
    LVX_METHOD0(calculateSizes),
    LVX_METHOD0(paintBarcode),

    LVX_PROP(barBackColor, T::Colour, .stored = {"barbackColor", 5},
             .summary = "colour of spaces and of the surface"),
    LVX_PROP(barForeColor, T::Colour, .stored = {"barForeColor", 6}, .summary = "colour of bars"),
    LVX_PROP(bartopMargin, T::I16, .stored = {"bartopMargin", 4, [] { return Variant(i16{10}); }},
             .summary = "y of the top of the bars"),
    LVX_PROP(barleftMargin, T::I16, .stored = {"barleftMargin", 3, [] { return Variant(i16{10}); }},
             .summary = "x where the first bar starts"),
    LVX_PROP(barcode, T::Text,
             .stored = {"barCode", 1, [] { return Variant(u"012345678912"); },
                        [](LinovarX& c, const Variant& v) { c.state().barcode = v.toText(); }},
             .summary = "the value to encode", .bound = true, .description = "value to encode"),
    LVX_PROP(barHeight, T::I16,
             .stored = {"barHeight", 2, [] { return Variant(i16{0}); },
                        [](LinovarX& c, const Variant& v) { c.state().barHeight = v.toI16(); }},
             .summary = "bar height; 0: automatic, Hsize x the symbol length"),
    LVX_ENUM_PROP(barType, kBarTypes, .stored = {"barType", 24}, .summary = "the symbology"),
    LVX_PROP(barpostnetHeightTallBar, T::I16, .stored = {"barpostnetHeightTallBar", 29},
             .summary = "POSTNET tall bar height"),
    LVX_PROP(barpostnetHeightShortBar, T::I16, .stored = {"barpostnetHeightShortBar", 28},
             .summary = "POSTNET short bar height"),
    LVX_PROP(barsuplementTopMargin, T::I16, .stored = {"barsuplementTopMargin", 16},
             .summary = "offset of the add-on text (recomputed by every add-on)"),
    LVX_PROP(barextraHeight, T::I16, .stored = {"barextraHeight", 17}, .summary = "how much longer guard bars are"),
    LVX_PROP(Xsize, T::I16, .stored = {"Xsize", 18}, .summary = "narrow element (module) width in pixels"),
    LVX_PROP(Hsize, T::F64, .stored = {"Hsize", 19},
             .summary = "automatic bar height as a ratio of the symbol length"),
    LVX_PROP(Isize, T::I16, .stored = {"Isize", 20}, .summary = "Code 39 gap between characters, in narrow widths"),
    LVX_PROP(Nsize, T::I16, .stored = {"Nsize", 21}, .summary = "wide-to-narrow ratio"),
    LVX_PROP(Lsize, T::I16, .summary = "symbol length (recomputed by every paint)"),
    LVX_PROP(barsupSeparation, T::I16, .stored = {"barsupSeparation", 22},
             .summary = "gap before the EAN/UPC add-on (drawn at least 7 modules wide)"),
    LVX_PROP(barsupHeight, T::I16, .stored = {"barsupHeight", 13},
             .summary = "add-on text offset factor: 1 above the add-on, 0 below"),
    LVX_ENUM_PROP(barCode128Set, kCode128Types, .stored = {"barCode128Set", 14}, .summary = "Code 128 start set"),
    LVX_PROP(barUPCEANSupplement2, T::Flag, .stored = {"barUPCEANSupplement2", 25},
             .summary = "draw the 2-digit add-on (True/False)"),
    LVX_PROP(barUPCEANSupplement5, T::Flag, .stored = {"barUPCEANSupplement5", 26},
             .summary = "draw the 5-digit add-on (True/False)"),
    LVX_PROP(barCODABARStopChar, T::Text, .stored = {"barCODABARStopChar", 10}, .summary = "Codabar stop character"),
    LVX_PROP(barCODABARStartChar, T::Text, .stored = {"barCODABARStartChar", 11},
             .summary = "Codabar start character"),
    LVX_ENUM_PROP(barUPCESytem, kUPCESystems, .stored = {"barUPCESytem", 27}, .summary = "UPC-E number system"),
    LVX_PROP(barsupplement, T::Text, .summary = "add-on digits; empty: taken from the number"),
    LVX_PROP(bartextOnTop, T::Bool, .stored = {"bartextOnTop", 23}, .summary = "print the text above the bars"),
    LVX_PROP(bardrawText, T::Bool, .stored = {"bardrawText", 15}, .summary = "print the human-readable text"),
    LVX_PROP(barFontColor, T::Colour, .stored = {"barFontColor", 7}, .summary = "colour of the text"),
    LVX_PROP(barFont, T::Font, .stored = {"barFont", 8},
             .summary = "font of the text: FAMILY[:SIZE][:bold][:italic]..."),
    LVX_PROP(barcheckCharacter, T::Bool, .stored = {"barcheckCharacter", 12},
             .summary = "add the optional check character (Code 128/93 always draw theirs)"),
    LVX_PROP(standAlone, T::Bool, .summary = "setters only store (no refresh, no notification)"),
    LVX_PROP(barguardBars, T::Bool, .stored = {"barguardBars", 9}, .summary = "EAN/UPC: split text between the guards"),
    // The 2-D symbols' settings, after the interface's own members; their
    // keys come after the twenty-nine, and a store without them (any store
    // written before they existed) gives their defaults.
    LVX_PROP(barECLevel, T::Text, .stored = {"barECLevel", 30, [] { return Variant(u""); }},
             .summary = "2-D error correction: QR L/M/Q/H, PDF417 0-8, Aztec percent; empty: default"),
    LVX_PROP(barSymbolSize, T::Text, .stored = {"barSymbolSize", 31, [] { return Variant(u""); }},
             .summary = "2-D fixed size: QR version 1-40, Data Matrix RxC or rectangle, PDF417 columns"),
    LVX_PROP(barGS1, T::Bool, .stored = {"barGS1", 32, [] { return Variant(false); }},
             .summary = "2-D: the text is GS1 element strings (01)...(17)... (FNC1 first)"),
};

#undef LVX_METHOD0
#undef LVX_PROP
#undef LVX_ENUM_PROP

}  // namespace

// The whole table, methods first and then properties, as a view of a static array: it stays valid
// while the program runs and the caller owns nothing. The order is the slot order, so a row put in
// the middle moves the slots of those after it.
std::span<const Member> members() { return kMembers; }
// Store order is not slot order: barBackColor is the first property row but has place 5, while
// barcode has place 1, barHeight 2, barleftMargin 3 and bartopMargin 4. A new stored property
// needs the next free place, 33, and kStoredKeys has to grow with it.
std::span<const Member* const> storedMembers() {
  // The twenty-nine stored keys in store order, then the three of the 2-D
  // symbols; barsupplement, standAlone and Lsize are not kept. The rows'
  // store orders are checked on first use.
  static const auto stored = host::inStoreOrder<kStoredKeys>(members());
  // A view of the static list above, which is built once and outlives the call.
  return stored;
}

// Ties the shared lookup to this control's table; methods and properties are in the same table, so
// callers have to check the kind of the row they get.
const Member* findMember(std::string_view name) { return host::findMember(members(), name); }

// Ties the shared setter to this table. A row's .set converts the value and then calls the
// control's own setter, so a conversion that throws leaves the property as it was. Reading a store
// differs for barcode and barHeight, whose rows write the state directly.
void setProperty(LinovarX& control, std::string_view name, const Variant& value) {
  host::setProperty(members(), control, name, value);
}

// Takes the control as const, as each row's .get does, so reading a property goes only through
// const members.
Variant getProperty(const LinovarX& control, std::string_view name) { return host::getProperty(members(), control, name); }

// A snapshot of values that are no settings but results of the control's work. It only reads the
// state and does not paint: Lsize, for one, is recomputed by a paint, so after a change that
// caused no refresh (standAlone) the old values are returned until the next one.
std::vector<WorkingField> workingFields(const LinovarX& control) {
  const State& s = control.state();
  // The names are written out by hand and serve as keys in stateStore, so a field renamed in State
  // keeps its key here until the text is changed too.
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

// Puts the control's whole state in one store, for inspection rather than for loading again: the
// keys are the member names, not the store's own, so the value to encode is under "barcode" and
// not "barCode". Properties that are not kept otherwise, such as barsupplement and standAlone, are
// included.
host::JsonStore stateStore(const LinovarX& control) {
  host::JsonStore state;
  for (const auto& m : members())
    if (m.isProperty()) state.write(m.name, m.get(control));
  // Lsize is a property as well as a working field, so its key is written a second time here.
  for (const auto& f : workingFields(control)) state.write(f.name, f.value);
  return state;
}

}  // namespace barcode
