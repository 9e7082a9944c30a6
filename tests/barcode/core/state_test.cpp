/*
 * Checks the control's properties: their starting values, what a setter stores, and what it causes
 * on the surface and in the container. A setter converts its argument, stores it, refreshes the
 * surface and then notifies the container, and a failure at one step leaves out the steps after
 * it. Design or run mode, the reading flag and standAlone decide whether the refresh and the
 * notification happen. The tests go through the dispatch table to cover the properties by name,
 * counting on the recording surface and container.
 */
#include <functional>
#include <string>

#include "barcode/core/dispatch.h"
#include "tests/barcode/core/fixture.h"

namespace {

using barcode_test::ControlTest;
using barcode_test::errorOf;
using common::Variant;

TEST_F(ControlTest, InitialState) {
  EXPECT_EQ(control.barcode(), u"qwwhkm1234sdgk");
  EXPECT_EQ(control.barType(), barcode::CODE128);
  EXPECT_EQ(control.Hsize(), 0.45);
  EXPECT_EQ(control.barUPCESytem(), 1);
  EXPECT_EQ(st().barUPCESytem, u"1");
  EXPECT_EQ(control.barCODABARStartChar(), u"A");
  EXPECT_EQ(control.barCODABARStopChar(), u"B");
  EXPECT_EQ(control.barsupHeight(), 1);
  EXPECT_EQ(control.barHeight(), 0);
  EXPECT_EQ(control.bartopMargin(), 10);
  EXPECT_EQ(control.barleftMargin(), 10);
  EXPECT_EQ(control.barpostnetHeightTallBar(), 20);
  EXPECT_EQ(control.barpostnetHeightShortBar(), 10);
  EXPECT_EQ(control.barCode128Set(), barcode::code128B);
  EXPECT_EQ(control.barUPCEANSupplement2(), u"False");
  EXPECT_EQ(control.barUPCEANSupplement5(), u"False");
  EXPECT_EQ(control.Xsize(), 1);
  EXPECT_EQ(control.Nsize(), 2);
  EXPECT_EQ(control.Isize(), 1);
  // Creating the control computes no sizes: the default text would give a length of 118, but Lsize
  // and barDrawHeight stay 0 until calculateSizes runs.
  EXPECT_EQ(control.Lsize(), 0);
  EXPECT_EQ(control.barsupSeparation(), 10);
  EXPECT_EQ(control.barextraHeight(), 10);
  EXPECT_EQ(control.barsuplementTopMargin(), 0);
  EXPECT_EQ(control.barsupplement(), u"");
  EXPECT_EQ(control.barFontColor(), 0);
  EXPECT_TRUE(control.bardrawText());
  EXPECT_TRUE(control.barcheckCharacter());
  EXPECT_TRUE(control.barguardBars());
  EXPECT_FALSE(control.bartextOnTop());
  EXPECT_FALSE(control.standAlone());
  EXPECT_FALSE(st().readingProperties);
  // Colours and font come from the surface; its scale is pixels.
  EXPECT_EQ(control.barBackColor(), static_cast<barcode::i32>(surface.backColour()));
  EXPECT_EQ(control.barForeColor(), static_cast<barcode::i32>(surface.foreColour()));
  EXPECT_EQ(control.barFont(), surface.font());
  EXPECT_EQ(surface.scaleMode(), host::ScaleMode::Pixels);
  // Working fields.
  EXPECT_EQ(st().narrowWidth, 1);
  EXPECT_EQ(st().currentX, 0);
  EXPECT_EQ(st().barTop, 0);
  EXPECT_EQ(st().wideWidth, 0);
  EXPECT_EQ(st().guardExtra, 0);
  EXPECT_EQ(st().barDrawHeight, 0);
  // Creating the control neither refreshes nor notifies.
  EXPECT_EQ(surface.refreshes, 0);
  EXPECT_TRUE(container.changes.empty());
}

// Sets a property through the dispatch table to the value it holds and
// reports the refreshes and notifications that caused.
struct Effect {
  int refreshes;
  std::vector<std::string> changes;
};

class ChangeRuleTest : public ControlTest {
 protected:
  // Writing back the value just read shows that a setter acts even when nothing changes. The
  // refresh counter runs on over the whole test, so the difference is taken, while the list of
  // changes is emptied first.
  Effect setOnce(const barcode::Member& m) {
    const int before = surface.refreshes;
    container.changes.clear();
    m.set(control, m.get(control));
    return {surface.refreshes - before, container.changes};
  }
};

TEST_F(ChangeRuleTest, ChangeRuleAtDesignTime) {
  for (const auto& m : barcode::members()) {
    // The table also holds members that are not properties, and these have no value to write back.
    if (m.kind != barcode::Member::Kind::Property) continue;
    const Effect e = setOnce(m);
    const std::string name(m.name);
    // standAlone controls the rule and is outside it: setting it neither refreshes nor notifies.
    // bardrawText and Lsize redraw but are not reported to the container.
    if (name == "standAlone") {
      EXPECT_EQ(e.refreshes, 0) << name;
      EXPECT_TRUE(e.changes.empty()) << name;
    } else if (name == "bardrawText" || name == "Lsize") {
      EXPECT_EQ(e.refreshes, 1) << name;
      EXPECT_TRUE(e.changes.empty()) << name;
    } else {
      EXPECT_EQ(e.refreshes, 1) << name;
      EXPECT_EQ(e.changes, std::vector<std::string>{name}) << name;
    }
  }
}

TEST_F(ChangeRuleTest, ChangeRuleInRunModeAndWhileReading) {
  for (const bool reading : {false, true}) {
    // Each round has one of the two reasons not to refresh: run mode with the flag off, then
    // design mode with the flag on. Notifications are still sent in both.
    container.setUserMode(!reading);  // run mode, or design mode while reading
    st().readingProperties = reading;
    for (const auto& m : barcode::members()) {
      if (m.kind != barcode::Member::Kind::Property) continue;
      const Effect e = setOnce(m);
      const std::string name(m.name);
      EXPECT_EQ(e.refreshes, 0) << name << (reading ? " while reading" : " in run mode");
      const bool notifies = name != "standAlone" && name != "bardrawText" && name != "Lsize";
      EXPECT_EQ(e.changes.size(), notifies ? 1u : 0u) << name;
    }
  }
}

TEST_F(ChangeRuleTest, StandAloneOnlyStores) {
  // The loop writes standAlone back as well, but with the value it holds, so the mode stays on
  // throughout.
  control.standAlone(true);
  for (const auto& m : barcode::members()) {
    if (m.kind != barcode::Member::Kind::Property) continue;
    const Effect e = setOnce(m);
    const std::string name(m.name);
    EXPECT_TRUE(e.changes.empty()) << name;
    EXPECT_EQ(e.refreshes, name == "Lsize" ? 1 : 0) << name;  // Lsize still refreshes at design time
  }
  control.barHeight(33);
  EXPECT_EQ(control.barHeight(), 33);
  // The back colour reaches the surface at once, even stand-alone.
  control.barBackColor(0x00123456);
  EXPECT_EQ(surface.backColour(), 0x00123456u);
  // The one refresh is that of Lsize in the loop; the height and the back colour added none.
  EXPECT_EQ(surface.refreshes, 1);
}

TEST_F(ControlTest, FontIsTheSurfacesByReference) {
  auto f = std::make_shared<common::Font>();
  f->name = "Liberation Serif";
  control.barFont(f);
  // The pointers are compared, not the contents: surface and control hand out the very object that
  // was passed in, so a later change to it is seen through both.
  EXPECT_EQ(surface.font().get(), f.get());
  EXPECT_EQ(control.barFont().get(), f.get());
  EXPECT_EQ(container.changes, std::vector<std::string>{"barFont"});
}

TEST_F(ControlTest, SupplementFlagsTakeBooleanTexts) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // A number other than 0 counts as true and the words are accepted in either case; what is read
  // back is the normalised True or False.
  for (const Case c : {Case{u"1", u"True"}, Case{u"0", u"False"}, Case{u"true", u"True"}, Case{u"False", u"False"},
                       Case{u"-1", u"True"}, Case{u"7", u"True"}}) {
    control.barUPCEANSupplement2(c.in);
    EXPECT_EQ(control.barUPCEANSupplement2(), c.out) << Variant(c.in).display();
    control.barUPCEANSupplement5(c.in);
    EXPECT_EQ(control.barUPCEANSupplement5(), c.out) << Variant(c.in).display();
  }
  control.barUPCEANSupplement2(u"True");
  container.changes.clear();
  const int refreshes = surface.refreshes;
  // The text is converted before anything is stored, so a bad one leaves the old value and causes
  // no refresh or notification.
  EXPECT_EQ(errorOf([&] { control.barUPCEANSupplement2(u"maybe"); }), common::kTypeMismatch);
  EXPECT_EQ(control.barUPCEANSupplement2(), u"True");  // kept
  EXPECT_TRUE(container.changes.empty());
  EXPECT_EQ(surface.refreshes, refreshes);
}

// The UTF-8 setters are the UTF-16 ones, change rule included.
TEST_F(ControlTest, TextSettersTakeUtf8) {
  control.barcode(std::string("Gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80"));  // "Grüß" and a character beyond the BMP
  EXPECT_EQ(control.barcode(), u"Gr\u00fc\u00df \U0001F600");
  // Bytes that are not valid UTF-8 become the replacement character instead of raising an error.
  control.barcode("\xff");  // not UTF-8
  EXPECT_EQ(control.barcode(), u"\uFFFD");
  control.barCODABARStartChar("C"), control.barCODABARStopChar("D"), control.barsupplement("12");
  EXPECT_EQ(control.barCODABARStartChar() + control.barCODABARStopChar() + control.barsupplement(), u"CD12");
  control.barUPCEANSupplement5("1");
  EXPECT_EQ(control.barUPCEANSupplement5(), u"True");
  EXPECT_EQ(errorOf([&] { control.barUPCEANSupplement2("maybe"); }), common::kTypeMismatch);
}

TEST_F(ControlTest, UpceSystemIsHeldAsText) {
  control.barUPCESytem(0);
  EXPECT_EQ(control.barUPCESytem(), 0);
  // The number is converted to text for the state and back to a number by the getter.
  EXPECT_EQ(st().barUPCESytem, u"0");
  EXPECT_EQ(container.changes, std::vector<std::string>{"barUPCESytem"});
}

TEST_F(ControlTest, FailingRefreshFailsTheSetterAfterStoring) {
  // The handler makes the refresh itself fail. By then the new height is stored and it is not
  // rolled back, so a caller that catches the error finds 12 in place.
  surface.inner().setRefreshHandler([] { throw common::RuntimeError(common::kDeviceIO); });
  EXPECT_EQ(errorOf([&] { control.barHeight(12); }), common::kDeviceIO);
  EXPECT_EQ(control.barHeight(), 12);
  EXPECT_TRUE(container.changes.empty());  // the notification comes after the refresh
}

TEST_F(ControlTest, SetSizeSetsTheOuterSize) {
  // The two steps resize the surface separately, so it is briefly 200 x 77, with the fixture's
  // width and the new height.
  control.setSize(321, 77);
  // Height first, then width.
  EXPECT_EQ(surface.resizes, (std::vector<std::pair<int, int>>{{200, 77}, {321, 77}}));
  EXPECT_EQ(surface.pixelWidth(), 321);
  EXPECT_EQ(surface.pixelHeight(), 77);
  // A new size is not a property change, so it neither refreshes nor notifies, even in design
  // mode.
  EXPECT_EQ(surface.refreshes, 0);
  EXPECT_TRUE(container.changes.empty());
}

}  // namespace
