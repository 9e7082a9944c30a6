#pragma once
// Marks the declarations liblinovarx exports; everything else in the library
// (pattern tables, encoder internals) is hidden.

#define LINOVARX_API __attribute__((visibility("default")))
