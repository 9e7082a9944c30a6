#pragma once
// The form as labels on paper, in the designer: the form's physical size and
// sheet (the grid's rows when nothing is selected, each edit an undoable
// step), a data file attached for a merge (the form then shows the first
// row's labels over the controls), and the File menu's Export, Print Preview
// and Print, which all draw the pages through the form library, as the
// headless export does.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "apps/designer/form_rows.h"
#include "form/csv.h"
#include "form/label_form.h"
#include "host/json_store.h"

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QTimer;
class QWidget;

namespace form {
class LabelPages;
}

namespace designer {

class DesignerWindow;

class LabelSetup : public QObject, public FormRows {
  Q_OBJECT
 public:
  LabelSetup(DesignerWindow& window, QWidget& form, std::function<void(const QString&)> report);
  ~LabelSetup() override;

  // Adds Attach Data, Export, Print Preview and Print to the File menu, above
  // its last separator (the one before Quit).
  void installActions(QMenu& file);

  const form::LabelForm& labelForm() const { return form_; }
  // The settings as one undoable step.
  void change(const form::LabelForm& settings, const QString& what);
  // Without a step (opening a design, the undo steps themselves).
  void apply(const form::LabelForm& settings);

  // The design file's "form"; reading names what it skipped.
  void save(host::DesignFile& design) const;
  QStringList load(host::DesignFile& design);
  void reset();

  // A CSV file to merge; reports and keeps the last one when it cannot be
  // read or names no column the design uses.
  bool attachData(const QString& path);
  void detachData();
  const form::DataTable* data() const { return data_ ? &*data_ : nullptr; }
  const QString& dataPath() const { return dataPath_; }
  // The first row's labels over the form while data is attached.
  QLabel* preview() const { return preview_; }

  // File > Export, without its dialogs: PDF, PNG or SVG by the name.
  bool exportTo(const QString& path, int dpi);
  // File > Print and Print Preview draw the pages through this: the page
  // size set from the sheet, each page drawn at a whole fraction of the
  // printer's resolution, at most 300 dpi, so the preview shows the modules
  // the printer prints. False, with the reason reported, when nothing could
  // be printed.
  bool print(QPrinter& printer);
  void preparePrinter(QPrinter& printer) const;

  QAction* exportAction() const { return exportAction_; }
  QAction* printAction() const { return printAction_; }
  QAction* previewAction() const { return previewAction_; }
  QAction* attachAction() const { return attachAction_; }

  // FormRows
  std::vector<Row> formRows() const override;
  QString formValue(const QString& name) const override;
  QString setFormValue(const QString& name, const QString& text) override;

 signals:
  void changed();

 private:
  void schedulePreview();
  void updatePreview();
  void showIssues(const form::LabelPages& pages);

  DesignerWindow& window_;
  QWidget& formWidget_;
  std::function<void(const QString&)> report_;
  form::LabelForm form_;
  std::optional<form::DataTable> data_;
  QString dataPath_;
  QLabel* preview_ = nullptr;
  QTimer* previewTimer_ = nullptr;
  QAction* exportAction_ = nullptr;
  QAction* printAction_ = nullptr;
  QAction* previewAction_ = nullptr;
  QAction* attachAction_ = nullptr;
  QAction* detachAction_ = nullptr;
};

}  // namespace designer
