#pragma once
// Controls on the clipboard: the design file's own JSON for the copied
// controls (their keys and their places), under a MIME type of the
// designer's, so a paste into this window or another designer window makes
// the same controls again. The JSON goes as plain text too, for a look.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "apps/designer/hosted_control.h"

class QMimeData;

namespace designer {

inline constexpr const char* kControlsMimeType = "application/x-lsk-designer-controls+json";

// The controls, in the order given, as a design file holds them.
QByteArray controlsJson(const std::vector<HostedControl*>& controls);
QMimeData* controlsMimeData(const std::vector<HostedControl*>& controls);

// The controls that `json` holds, made on `form` and loaded as a design file
// is opened, still named as they were copied. Controls of a class the
// designer does not know are named in `skipped`; data that is not a design
// raises the parser's run-time error.
std::vector<std::unique_ptr<HostedControl>> controlsFromJson(const QByteArray& json, host::qt::QtContainer& container,
                                                             QWidget* form, QStringList& skipped);

// The designer's controls on the clipboard, or an empty array.
QByteArray clipboardControls();

}  // namespace designer
