/*
 * Carries controls to and from the clipboard in the design file's JSON. Copying saves each control
 * into a DesignFile and wraps its text as MIME data; pasting takes the bytes from
 * clipboardControls to controlsFromJson, which makes and loads new controls. These come back
 * hidden and under their old names, so the caller must give them free names before they join the
 * form.
 */
#include "apps/designer/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "host/json_store.h"

namespace designer {

QByteArray controlsJson(const std::vector<HostedControl*>& controls) {
  host::DesignFile design;
  for (HostedControl* c : controls) c->save(design.store(c->name().toStdString(), c->controlClass()));
  return QByteArray::fromStdString(design.dump());
}

// The result has no parent and belongs to the caller until it is handed on, for instance to the
// clipboard.
QMimeData* controlsMimeData(const std::vector<HostedControl*>& controls) {
  auto* data = new QMimeData;
  const QByteArray json = controlsJson(controls);
  data->setData(QString::fromLatin1(kControlsMimeType), json);
  data->setText(QString::fromUtf8(json));
  return data;
}

std::vector<std::unique_ptr<HostedControl>> controlsFromJson(const QByteArray& json, host::qt::QtContainer& container,
                                                             QWidget* form, QStringList& skipped) {
  const host::DesignFile design = host::DesignFile::parse(json.toStdString(), "<clipboard>");
  std::vector<std::unique_ptr<HostedControl>> out;
  for (const auto& entry : design.controls()) {
    auto control = makeControl(entry.controlClass, container, form);
    if (!control) {
      skipped << QStringLiteral("%1 (%2)").arg(QString::fromStdString(entry.name),
                                               QString::fromStdString(entry.controlClass));
      // An unknown class costs that one control; the others are still made.
      continue;
    }
    control->widget().hide();
    control->setName(QString::fromStdString(entry.name));
    // `entry` is const and load takes a store it may change, hence the copy.
    host::JsonStore store = entry.store;
    control->load(store);
    out.push_back(std::move(control));
  }
  return out;
}

QByteArray clipboardControls() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data ? data->data(QString::fromLatin1(kControlsMimeType)) : QByteArray();
}

}  // namespace designer
