#pragma once
// Marks the declarations the Qt adapter libraries export (liblsk_qt: the Qt
// container; liblinovarx_qt: the barcode widget; libstelo_qt: the chart
// widget and the about box). They are built with hidden visibility.

#define LSK_QT_API __attribute__((visibility("default")))
#define LINOVARX_QT_API __attribute__((visibility("default")))
#define STELO_QT_API __attribute__((visibility("default")))
