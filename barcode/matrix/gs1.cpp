// GS1 element strings: the application identifiers a label most often
// carries, with their formats from the GS1 General Specifications.

#include "barcode/matrix/gs1.h"

#include <array>
#include <cstring>
#include <string_view>

#include "common/error.h"

namespace barcode::matrix {

namespace {

enum class Chars { Digits, Cset82 };

// Identifiers lo..hi of `digits` digits, with data of min..max characters.
struct AiFormat {
  int lo, hi, digits;
  Chars chars;
  int min, max;
  bool checkDigit = false;  // the last digit is the GS1 mod-10 check digit
  bool date = false;        // YYMMDD
};

constexpr AiFormat kFormats[] = {
    {0, 0, 2, Chars::Digits, 18, 18, true},
    {1, 2, 2, Chars::Digits, 14, 14, true},
    {10, 10, 2, Chars::Cset82, 1, 20},
    {11, 13, 2, Chars::Digits, 6, 6, false, true},
    {15, 17, 2, Chars::Digits, 6, 6, false, true},
    {20, 20, 2, Chars::Digits, 2, 2},
    {21, 22, 2, Chars::Cset82, 1, 20},
    {30, 30, 2, Chars::Digits, 1, 8},
    {37, 37, 2, Chars::Digits, 1, 8},
    {90, 90, 2, Chars::Cset82, 1, 30},
    {91, 99, 2, Chars::Cset82, 1, 90},
    {235, 235, 3, Chars::Cset82, 1, 28},
    {240, 241, 3, Chars::Cset82, 1, 30},
    {242, 242, 3, Chars::Digits, 1, 6},
    {243, 243, 3, Chars::Cset82, 1, 20},
    {250, 251, 3, Chars::Cset82, 1, 30},
    {253, 253, 3, Chars::Cset82, 13, 30},
    {254, 254, 3, Chars::Cset82, 1, 20},
    {255, 255, 3, Chars::Digits, 13, 25},
    {400, 401, 3, Chars::Cset82, 1, 30},
    {402, 402, 3, Chars::Digits, 17, 17, true},
    {403, 403, 3, Chars::Cset82, 1, 30},
    {410, 417, 3, Chars::Digits, 13, 13, true},
    {420, 420, 3, Chars::Cset82, 1, 20},
    {421, 421, 3, Chars::Cset82, 4, 12},
    {422, 422, 3, Chars::Digits, 3, 3},
    {423, 423, 3, Chars::Digits, 3, 15},
    {424, 424, 3, Chars::Digits, 3, 3},
    {425, 425, 3, Chars::Digits, 3, 15},
    {426, 426, 3, Chars::Digits, 3, 3},
    {427, 427, 3, Chars::Cset82, 1, 3},
    {710, 715, 3, Chars::Cset82, 1, 20},
    {3100, 3169, 4, Chars::Digits, 6, 6},
    {3200, 3699, 4, Chars::Digits, 6, 6},
    {3900, 3909, 4, Chars::Digits, 1, 15},
    {3910, 3919, 4, Chars::Digits, 4, 18},
    {3920, 3929, 4, Chars::Digits, 1, 15},
    {3930, 3939, 4, Chars::Digits, 4, 18},
    {3940, 3943, 4, Chars::Digits, 4, 4},
    {3950, 3955, 4, Chars::Digits, 6, 6},
    {7001, 7001, 4, Chars::Digits, 13, 13},
    {7002, 7002, 4, Chars::Cset82, 1, 30},
    {7003, 7003, 4, Chars::Digits, 10, 10},
    {7004, 7004, 4, Chars::Digits, 1, 4},
    {7005, 7005, 4, Chars::Cset82, 1, 12},
    {7006, 7006, 4, Chars::Digits, 6, 6, false, true},
    {7007, 7007, 4, Chars::Digits, 6, 12},
    {7008, 7008, 4, Chars::Cset82, 1, 3},
    {7009, 7009, 4, Chars::Cset82, 1, 10},
    {7010, 7010, 4, Chars::Cset82, 1, 2},
    {7020, 7022, 4, Chars::Cset82, 1, 20},
    {7023, 7023, 4, Chars::Cset82, 1, 30},
    {7030, 7039, 4, Chars::Cset82, 4, 30},
    {8001, 8001, 4, Chars::Digits, 14, 14},
    {8002, 8002, 4, Chars::Cset82, 1, 20},
    {8003, 8003, 4, Chars::Cset82, 14, 30},
    {8004, 8004, 4, Chars::Cset82, 1, 30},
    {8005, 8005, 4, Chars::Digits, 6, 6},
    {8006, 8006, 4, Chars::Digits, 18, 18},
    {8007, 8007, 4, Chars::Cset82, 1, 34},
    {8008, 8008, 4, Chars::Digits, 8, 12},
    {8010, 8010, 4, Chars::Cset82, 1, 30},
    {8011, 8011, 4, Chars::Digits, 1, 12},
    {8012, 8012, 4, Chars::Cset82, 1, 20},
    {8013, 8013, 4, Chars::Cset82, 1, 25},
    {8017, 8018, 4, Chars::Digits, 18, 18, true},
    {8019, 8019, 4, Chars::Digits, 1, 10},
    {8020, 8020, 4, Chars::Cset82, 1, 25},
    {8026, 8026, 4, Chars::Digits, 18, 18},
    {8110, 8110, 4, Chars::Cset82, 1, 70},
    {8111, 8111, 4, Chars::Digits, 4, 4},
    {8112, 8112, 4, Chars::Cset82, 1, 70},
    {8200, 8200, 4, Chars::Cset82, 1, 70},
};

// Element strings whose identifier begins with these two digits have a
// length fixed by the standard and are never followed by FNC1.
bool predefined(const std::string& ai) {
  static constexpr std::string_view kPrefixes[] = {"00", "01", "02", "03", "04", "11", "12", "13", "14",
                                                   "15", "16", "17", "18", "19", "20", "31", "32", "33",
                                                   "34", "35", "36", "41"};
  for (const auto p : kPrefixes)
    if (ai.compare(0, 2, p) == 0) return true;
  return false;
}

// GS1's character set 82: the invariant ISO 646 characters.
bool inCset82(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         (c != '\0' && std::strchr("!\"%&'()*+,-./:;<=>?_", c) != nullptr);
}

bool gs1CheckDigitOk(const std::string& digits) {
  int sum = 0;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i + 1 < n; ++i) sum += (digits[n - 2 - i] - '0') * (i % 2 == 0 ? 3 : 1);
  return (10 - sum % 10) % 10 == digits[n - 1] - '0';
}

[[noreturn]] void bad(const std::string& cause) { common::raise(common::kInvalidArgument, "Invalid procedure call or argument: " + cause); }

const AiFormat* formatOf(const std::string& ai) {
  const int value = std::stoi(ai);
  for (const auto& f : kFormats)
    if (f.digits == static_cast<int>(ai.size()) && value >= f.lo && value <= f.hi) return &f;
  return nullptr;
}

}  // namespace

std::vector<Gs1Element> parseGs1(const std::string& text) {
  if (text.empty() || text[0] != '(')
    bad("a GS1 text starts with an application identifier in parentheses, such as (01)");
  std::vector<Gs1Element> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t close = text.find(')', i);
    if (text[i] != '(' || close == std::string::npos) bad("the GS1 text has an unclosed \"(\" at character " + std::to_string(i + 1));
    const std::string ai = text.substr(i + 1, close - i - 1);
    bool digits = ai.size() >= 2 && ai.size() <= 4;
    for (char c : ai) digits = digits && c >= '0' && c <= '9';
    if (!digits) bad("(" + ai + ") is no GS1 application identifier (2 to 4 digits)");
    const AiFormat* f = formatOf(ai);
    if (!f) bad("(" + ai + ") is no GS1 application identifier this control knows");
    const std::size_t next = text.find('(', close + 1);
    const std::string data = text.substr(close + 1, next == std::string::npos ? std::string::npos : next - close - 1);
    const int n = static_cast<int>(data.size());
    if (n < f->min || n > f->max) {
      const std::string want = f->min == f->max ? std::to_string(f->min) : f->min == 1 ? "at most " + std::to_string(f->max)
                                                                                            : std::to_string(f->min) + " to " + std::to_string(f->max);
      bad("(" + ai + ") takes " + want + (f->chars == Chars::Digits ? " digits" : " characters") + ", not " + std::to_string(n));
    }
    for (char c : data) {
      if (f->chars == Chars::Digits ? !(c >= '0' && c <= '9') : !inCset82(c))
        bad("(" + ai + ") cannot take \"" + std::string(1, c) + "\"" +
            (f->chars == Chars::Digits ? ": its data are digits" : ": its data are GS1's 82 characters"));
    }
    if (f->checkDigit && !gs1CheckDigitOk(data)) bad("(" + ai + ") " + data + " has a wrong check digit");
    if (f->date) {
      const int month = std::stoi(data.substr(2, 2)), day = std::stoi(data.substr(4, 2));
      if (month < 1 || month > 12 || day > 31) bad("(" + ai + ") " + data + " is no date YYMMDD");
    }
    out.push_back({ai, data, predefined(ai)});
    i = next == std::string::npos ? text.size() : next;
  }
  return out;
}

std::string gs1Data(const std::vector<Gs1Element>& elements, char fnc1) {
  std::string out;
  for (std::size_t k = 0; k < elements.size(); ++k) {
    out += elements[k].ai + elements[k].data;
    if (!elements[k].predefinedLength && k + 1 < elements.size()) out += fnc1;
  }
  return out;
}

}  // namespace barcode::matrix
