#pragma once
// Marks the declarations libstelo exports; everything else in the library is
// hidden.

#define STELO_API __attribute__((visibility("default")))
