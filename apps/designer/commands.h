#pragma once
// The designer's undoable steps, on the window's QUndoStack: a property
// edit, a move or resize, an insert and a delete. Each refers to its control
// by name (names are unique on a form), so a control that an undo took off
// the form and a redo put back is found again by every later step.
//
// A step is pushed after the user's action has been carried out, so its
// first redo does nothing. Steps on several controls at once (a group move,
// a paste, an alignment) are the children of one GroupCommand.

#include <QRect>
#include <QStringList>
#include <QUndoCommand>
#include <any>
#include <memory>
#include <string>

#include "common/variant.h"

namespace designer {

class DesignerWindow;
class HostedControl;

// A property set through its setter. Undo runs the setter with the old
// value (so the control refreshes, redraws and notifies as for any edit) and
// then puts the whole state back as it was, which undoes the setter's side
// effects too (Columns resetting CurrentColumn, Value changing the saved
// last value). Redo runs the setter again the same way.
class PropertyCommand : public QUndoCommand {
 public:
  PropertyCommand(DesignerWindow& window, HostedControl& control, std::string property, common::Variant before,
                  common::Variant after, std::any stateBefore, std::any stateAfter, QUndoCommand* parent = nullptr);
  void undo() override;
  void redo() override;

 private:
  void apply(const common::Variant& value, const std::any& state);
  DesignerWindow& window_;
  QString name_;
  std::string property_;
  common::Variant before_, after_;
  std::any stateBefore_, stateAfter_;
  bool done_ = true;
};

// A control moved or resized: its geometry on the form, which the control
// follows as for any resize (the barcode's surface takes the new size, the
// chart lays its boxes out and draws). A resize also keeps the control's
// state from before and after it, so that an undo shows the chart's boxes
// exactly as they were.
class GeometryCommand : public QUndoCommand {
 public:
  // `done`: the control already has `after` (a drag); otherwise the first
  // redo sets it (arrow keys, the grid). `stateBefore`: the control's
  // snapshot at `before`, for a resize.
  GeometryCommand(DesignerWindow& window, HostedControl& control, const QRect& before, const QRect& after, bool done,
                  std::any stateBefore = {}, QUndoCommand* parent = nullptr);
  void undo() override;
  void redo() override;

 private:
  DesignerWindow& window_;
  QString name_;
  QRect before_, after_;
  bool done_;
  std::any stateBefore_, stateAfter_;
};

// A control placed on the form or taken off it. The control that is off the
// form is kept here, whole, so putting it back restores it exactly.
class PlaceCommand : public QUndoCommand {
 public:
  // Insert: `control` is new, not yet on the form; the first redo places it
  // in front of the others.
  PlaceCommand(DesignerWindow& window, std::unique_ptr<HostedControl> control, QUndoCommand* parent = nullptr);
  // Delete: `control` is on the form; the first redo takes it off.
  PlaceCommand(DesignerWindow& window, HostedControl& control, QUndoCommand* parent = nullptr);
  ~PlaceCommand() override;
  void undo() override;
  void redo() override;

 private:
  void put();
  void take();
  DesignerWindow& window_;
  QString name_;
  bool insert_;
  std::unique_ptr<HostedControl> parked_;  // the control while it is off the form
  std::size_t index_ = 0;                  // its place among the controls
};

// The stacking order of the form's controls (the design file's order) set
// to another one.
class OrderCommand : public QUndoCommand {
 public:
  OrderCommand(DesignerWindow& window, const QString& text, QStringList before, QStringList after);
  void undo() override;
  void redo() override;

 private:
  DesignerWindow& window_;
  QStringList before_, after_;
  bool done_ = true;
};

// Several steps as one: its children run in order, and back in reverse; then
// the controls named that are on the form are the selection, with the
// window's current control when the step was made still the current one.
class GroupCommand : public QUndoCommand {
 public:
  GroupCommand(DesignerWindow& window, const QString& text, QStringList names);
  void undo() override;
  void redo() override;

 private:
  void reselect();
  DesignerWindow& window_;
  QStringList names_;
  QString current_;
};

}  // namespace designer
