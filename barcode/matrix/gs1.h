#pragma once
// GS1 element strings written as "(01)09501101530003(17)250101(10)AB12":
// each application identifier in parentheses, then its data. The parser
// checks every element against the identifier's format (GS1 General
// Specifications, section 3) and gives the data as the symbol carries it:
// identifiers and data run together, and an element of variable length that
// is not the last is ended by FNC1.

#include <string>
#include <vector>

namespace barcode::matrix {

struct Gs1Element {
  std::string ai;
  std::string data;
  bool predefinedLength;  // needs no FNC1 after it
};

// The elements of `text` (UTF-8); raises 5 with the cause for a text that is
// not a well-formed GS1 element string.
std::vector<Gs1Element> parseGs1(const std::string& text);

// The elements run together, with `fnc1` (one byte the encoder takes for
// FNC1) after every element of variable length that is not the last. The
// leading FNC1 is the encoder's to add.
std::string gs1Data(const std::vector<Gs1Element>& elements, char fnc1);

}  // namespace barcode::matrix
