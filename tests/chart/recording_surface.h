/*
 * Lets chart tests check drawing without any pixels. Each drawing call becomes a Call, which
 * record() stamps with the current scale mode and appends to a list in drawing order. Setters for
 * fill, position and font record nothing themselves; their values show up in the next sector or
 * print. RecordedChart joins three such surfaces and a recording container to one control. A test
 * usually sets it up, calls clearRecords(), does one thing and then compares the calls and change
 * notices.
 */
#pragma once
// A drawing surface that records the calls the chart makes, with the scale
// in force at each call, so tests can compare coordinates in twips or user
// units exactly. Text measures a fixed height.

#include <memory>
#include <string>
#include <vector>

#include "chart/stelo.h"
#include "common/text.h"
#include "host/surface.h"

namespace chart_test {

// One flat record for all operations: fields an operation does not use keep their zero or empty
// defaults, so a test should read only those that belong to its op.
struct Call {
  std::string op;  // clear, box, line, sector, print, userScale
  double a = 0, b = 0, c = 0, d = 0;  // box/line corners; sector cx, cy, radius; userScale l, t, r, b
  double start = 0, end = 0;          // sector angles
  host::Colour colour = 0;            // box/line colour, sector outline
  host::Colour fill = 0;              // sector fill colour
  bool solid = false;                 // sector fill style
  std::string text;                   // print: the text (UTF-8), with x = a, y = b
  std::string font;                   // print: "Name size"
  host::ScaleMode mode = host::ScaleMode::Pixels;
};

// Fills only the name and the four numbers; the caller adds colours and angles, and record() sets
// the mode.
inline Call makeCall(std::string op, double a = 0, double b = 0, double c = 0, double d = 0) {
  Call call;
  call.op = std::move(op);
  call.a = a, call.b = b, call.c = c, call.d = d;
  return call;
}

class RecordingSurface final : public host::DrawingSurface {
 public:
  // The 1 x 1 default serves the graph and legend boxes, which get their real size from the
  // control's layout.
  RecordingSurface(int widthPx = 1, int heightPx = 1) : w_(widthPx), h_(heightPx) {}

  // Height of any text in twips; in other scales converted accordingly.
  static constexpr double kTextHeightTwips = 195;

  std::vector<Call> calls;
  // Returns copies in drawing order, so of("line")[1] is the second line drawn and a result stays
  // valid after calls is cleared.
  std::vector<Call> of(const std::string& op) const {
    std::vector<Call> out;
    for (const auto& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }

  void setScaleMode(host::ScaleMode mode) override { mode_ = mode; }
  host::ScaleMode scaleMode() const override { return mode_; }
  // The mode changes before the call is recorded, so the userScale entry itself already carries
  // User.
  void setUserScale(double l, double t, double r, double b) override {
    mode_ = host::ScaleMode::User;
    record(makeCall("userScale", l, t, r, b));
  }
  // Gives the size in pixels whatever the scale mode, while textHeight below does depend on it.
  double scaleWidth() const override { return w_; }
  double scaleHeight() const override { return h_; }

  void clear() override { record(makeCall("clear")); }
  void filledBox(double x1, double y1, double x2, double y2, host::Colour colour) override {
    Call c = makeCall("box", x1, y1, x2, y2);
    c.colour = colour;
    record(c);
  }
  void line(double x1, double y1, double x2, double y2, host::Colour colour) override {
    Call c = makeCall("line", x1, y1, x2, y2);
    c.colour = colour;
    record(c);
  }
  // Kept until circleSector copies it, so a sector shows the fill in force when it was drawn.
  void setFillColour(host::Colour colour) override { fill_ = colour; }
  void setFillSolid(bool solid) override { solid_ = solid; }
  void circleSector(double cx, double cy, double r, host::Colour outline, double start, double end) override {
    Call c = makeCall("sector", cx, cy, r);
    c.start = start;
    c.end = end;
    c.colour = outline;
    c.fill = fill_;
    c.solid = solid_;
    record(c);
  }

  void setCurrentX(double x) override { x_ = x; }
  void setCurrentY(double y) override { y_ = y; }
  double currentX() const override { return x_; }
  double currentY() const override { return y_; }
  void setTextTransparent(bool) override {}
  void setTextColour(host::Colour) override {}
  // Records the position before moving it. As y then grows by one text height and x stays, a
  // second print in twips after one at y 100 lands at 295.
  void print(std::u16string_view text) override {
    Call c = makeCall("print", x_, y_);
    c.text = common::toUtf8(text);
    // For a fractional size such as 8.25, to_string gives 8.250000, and the first four characters
    // leave 8.25.
    c.font = font_->name + " " + std::to_string(font_->size).substr(0, 4);
    record(c);
    y_ += textHeight(text);
  }
  // 100 units for each UTF-16 code unit in every scale mode, so widths can be worked out by hand.
  double textWidth(std::u16string_view text) override { return 100.0 * static_cast<double>(text.size()); }
  // 195 in twips; in pixels, at 15 twips each, 13. The User scale gets the pixel figure too.
  double textHeight(std::u16string_view) override {
    return mode_ == host::ScaleMode::Twips ? kTextHeightTwips : kTextHeightTwips / host::kTwipsPerPixel;
  }

  common::FontRef font() const override { return font_; }
  void setFont(common::FontRef f) override { font_ = std::move(f); }
  host::Colour backColour() const override { return 0xFFFFFF; }
  void setBackColour(host::Colour) override {}
  host::Colour foreColour() const override { return 0; }
  void setForeColour(host::Colour) override {}
  void refresh() override { ++refreshes; }
  // Counted apart from calls, and not reset by clearRecords().
  int refreshes = 0;

  void setPersistentImage(bool on) override { persistent_ = on; }
  bool persistentImage() const override { return persistent_; }
  host::Picture image() const override { return {}; }

  int pixelWidth() const override { return w_; }
  int pixelHeight() const override { return h_; }
  // Changes the size only: nothing is recorded and earlier calls stay.
  void resize(int w, int h) override {
    w_ = w;
    h_ = h;
  }
  int left() const override { return left_; }
  int top() const override { return top_; }
  void move(int l, int t) override {
    left_ = l;
    top_ = t;
  }
  bool visible() const override { return visible_; }
  void setVisible(bool on) override { visible_ = on; }

 private:
  // The one place that appends to calls, so no entry can lack its mode.
  void record(Call c) {
    c.mode = mode_;
    calls.push_back(std::move(c));
  }
  int w_, h_, left_ = 0, top_ = 0;
  bool visible_ = true, persistent_ = false, solid_ = false;
  double x_ = 0, y_ = 0;
  host::Colour fill_ = 0;
  host::ScaleMode mode_ = host::ScaleMode::Pixels;
  common::FontRef font_ = std::make_shared<common::Font>();
};

// A control on recording surfaces, `w` x `h` twips (multiples of 15).
struct RecordedChart {
  // Whole-number division: 7290 x 3990 twips make 486 x 266 pixels, and a size that is no multiple
  // of 15 would lose its remainder.
  explicit RecordedChart(int w = 7290, int h = 3990, bool userMode = true)
      : self(w / 15, h / 15), container(userMode), control(self, graph, legend, container) {}
  // The surfaces and the container are declared before control, which is constructed from them;
  // members are built in this order and destroyed in reverse.
  RecordingSurface self, graph, legend;
  host::RecordingContainer container;
  chart::Stelo control;
  // Selects the column first, because the other three setters act on the current one. A k above
  // Columns is clamped and would overwrite the last column. Column k stays selected afterwards.
  void feed(int k, chart::i32 value, chart::i32 colour = 0, std::u16string label = {}) {
    control.CurrentColumn(static_cast<chart::i16>(k));
    control.Value(value);
    control.BarColour(colour);
    control.LegendLabel(std::move(label));
  }
  // Empties the records only; scale mode, position, visibility and the chart's own state carry
  // over, as do calls recorded on self.
  void clearRecords() {
    graph.calls.clear();
    legend.calls.clear();
    container.changes.clear();
  }
};

}  // namespace chart_test
