#include "barcode/core/tables.h"

#include <utility>

#include "common/error.h"
#include "common/text.h"

namespace barcode {

const std::u16string& PatternTable::at(std::int64_t i) const {
  if (i < 0 || i >= static_cast<std::int64_t>(entries.size())) common::raise(common::kSubscriptOutOfRange);
  return entries[static_cast<std::size_t>(i)];
}

PatternTable buildTable(std::u16string_view literal, std::int16_t count) {
  PatternTable t;
  common::splitInto(literal, kTableSeparator, t.entries);
  t.count = count;
  return t;
}

const PatternTable* tableByName(std::u16string_view name) {
  using Accessor = const PatternTable& (*)();
  static const std::pair<std::u16string_view, Accessor> kAll[] = {
      {u"code39Table", code39Table},           {u"code39ExtTable", code39ExtTable},
      {u"code93Table", code93Table},           {u"code93ExtTable", code93ExtTable},
      {u"int25Table", int25Table},             {u"msiTable", msiTable},
      {u"code11Table", code11Table},           {u"codabarTable", codabarTable},
      {u"postnetTable", postnetTable},         {u"code128Table", code128Table},
      {u"code128SetATable", code128SetATable}, {u"code128SetBTable", code128SetBTable},
      {u"code128SetCTable", code128SetCTable}, {u"eanSetATable", eanSetATable},
      {u"eanSetCTable", eanSetCTable},         {u"eanSetBTable", eanSetBTable},
      {u"ean13ParityTable", ean13ParityTable}, {u"upceParity0Table", upceParity0Table},
      {u"upceParity1Table", upceParity1Table}, {u"sup5ParityTable", sup5ParityTable},
  };
  for (const auto& [n, get] : kAll)
    if (n == name) return &get();
  return nullptr;
}

}  // namespace barcode
