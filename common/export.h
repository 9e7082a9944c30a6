#pragma once
// Marks the declarations the shared library liblsk exports (the code both
// controls share: errors, text, Variant, the drawing surface, containers and
// stores). The libraries are built with hidden visibility, so whatever is not
// marked stays inside the library that defines it.

#define LSK_API __attribute__((visibility("default")))
