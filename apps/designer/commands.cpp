/*
 * Carries out the designer's undo steps by calling back into the window. Pushing a command makes
 * QUndoStack call redo at once, so steps already carried out skip that first call through `done_`.
 * Controls are looked up by name on each run, and most steps end in showChanged, which refreshes
 * the window. A deleted control moves into its PlaceCommand and back, so just one side owns it at
 * a time.
 */
#include "apps/designer/commands.h"

#include <QCoreApplication>
#include <exception>

#include "apps/designer/designer_window.h"
#include "apps/designer/hosted_control.h"

namespace designer {

namespace {

// Uses the window's translation context, so these texts are found among the window's own.
QString tr(const char* text) { return QCoreApplication::translate("designer::DesignerWindow", text); }

}  // namespace

PropertyCommand::PropertyCommand(DesignerWindow& window, HostedControl& control, std::string property,
                                 common::Variant before, common::Variant after, std::any stateBefore,
                                 std::any stateAfter, QUndoCommand* parent)
    : QUndoCommand(parent),
      window_(window),
      name_(control.name()),
      property_(std::move(property)),
      before_(std::move(before)),
      after_(std::move(after)),
      stateBefore_(std::move(stateBefore)),
      stateAfter_(std::move(stateAfter)) {
  setText(tr("Set %1 of %2").arg(QString::fromStdString(property_), name_));
}

// The setter must run before the restore: its side effects would otherwise overwrite the state
// just put back. A control not on the form leaves the step without effect.
void PropertyCommand::apply(const common::Variant& value, const std::any& state) {
  HostedControl* c = window_.find(name_);
  if (!c) return;
  try {
    c->set(property_, value);
  } catch (const std::exception&) {
    // The value was the control's own a moment ago; restoring the state
    // below puts it back in any case.
  }
  c->restore(state);
  window_.showChanged(c);
}

void PropertyCommand::undo() { apply(before_, stateBefore_); }

void PropertyCommand::redo() {
  if (done_) {
    done_ = false;
    return;
  }
  apply(after_, stateAfter_);
}

GeometryCommand::GeometryCommand(DesignerWindow& window, HostedControl& control, const QRect& before,
                                 const QRect& after, bool done, std::any stateBefore, QUndoCommand* parent)
    : QUndoCommand(parent),
      window_(window),
      name_(control.name()),
      before_(before),
      after_(after),
      done_(done),
      stateBefore_(std::move(stateBefore)) {
  setText((before.size() == after.size() ? tr("Move %1") : tr("Resize %1")).arg(name_));
  // After a drag the control already has its new size, so the later state is taken here; otherwise
  // the first redo takes it.
  if (done_ && stateBefore_.has_value()) stateAfter_ = control.snapshot();
}

void GeometryCommand::undo() {
  if (HostedControl* c = window_.find(name_)) {
    c->widget().setGeometry(before_);
    // Resizing makes the control lay itself out afresh, so the old state goes back after the
    // geometry.
    if (stateBefore_.has_value()) c->restore(stateBefore_);
    window_.showChanged(c);
  }
}

void GeometryCommand::redo() {
  if (done_) {
    done_ = false;
    return;
  }
  if (HostedControl* c = window_.find(name_)) {
    c->widget().setGeometry(after_);
    if (!stateBefore_.has_value()) {
      // A move: nothing to put back.
    } else if (stateAfter_.has_value()) {
      c->restore(stateAfter_);
    } else {
      // First run of a resize not yet carried out: the layout the control has just made is kept,
      // and later redos restore it.
      stateAfter_ = c->snapshot();
    }
    window_.showChanged(c);
  }
}

// The index of -1 is the largest size_t; attach cuts it down to the number of controls, which
// means the end of the list.
PlaceCommand::PlaceCommand(DesignerWindow& window, std::unique_ptr<HostedControl> control, QUndoCommand* parent)
    : QUndoCommand(parent),
      window_(window),
      name_(control->name()),
      insert_(true),
      parked_(std::move(control)),
      index_(std::size_t(-1)) {  // in front; an undo notes where it was
  setText(tr("Insert %1").arg(name_));
}

PlaceCommand::PlaceCommand(DesignerWindow& window, HostedControl& control, QUndoCommand* parent)
    : QUndoCommand(parent), window_(window), name_(control.name()), insert_(false) {
  setText(tr("Delete %1").arg(name_));
}

// Defined here because destroying `parked_` needs the whole HostedControl type, which the header
// merely declares.
PlaceCommand::~PlaceCommand() = default;

void PlaceCommand::put() {
  if (!parked_) return;
  // The pointer is taken first, as the move leaves `parked_` empty.
  HostedControl* c = parked_.get();
  window_.attach(std::move(parked_), index_);
  window_.showChanged(c);
}

void PlaceCommand::take() {
  HostedControl* c = window_.find(name_);
  if (!c) return;
  // detach also writes `index_`, so a later put returns the control to the same place in the
  // order.
  parked_ = window_.detach(*c, index_);
  window_.showChanged(nullptr);
}

void PlaceCommand::undo() { insert_ ? take() : put(); }
void PlaceCommand::redo() { insert_ ? put() : take(); }

OrderCommand::OrderCommand(DesignerWindow& window, const QString& text, QStringList before, QStringList after)
    : window_(window), before_(std::move(before)), after_(std::move(after)) {
  setText(text);
}

void OrderCommand::undo() { window_.setOrder(before_); }

void OrderCommand::redo() {
  if (done_) {
    done_ = false;
    return;
  }
  window_.setOrder(after_);
}

GroupCommand::GroupCommand(DesignerWindow& window, const QString& text, QStringList names)
    : window_(window), names_(std::move(names)) {
  setText(text);
  // Noted now, before the child steps run, because their showChanged calls can change the
  // selection.
  if (window_.selected()) current_ = window_.selected()->name();
}

// Names no longer on the form are passed over; a current control that is gone becomes null.
void GroupCommand::reselect() {
  std::vector<HostedControl*> on;
  for (const QString& n : names_)
    if (HostedControl* c = window_.find(n)) on.push_back(c);
  window_.setSelection(std::move(on), current_.isEmpty() ? nullptr : window_.find(current_));
}

void GroupCommand::undo() {
  QUndoCommand::undo();
  // Comes after the children, each of which may have selected its own control alone.
  reselect();
}

void GroupCommand::redo() {
  QUndoCommand::redo();
  reselect();
}

}  // namespace designer
