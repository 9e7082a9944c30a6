#pragma once
// JSON text parsed into a tree without letting hostile input through: the
// tree is built as the library's own parser builds it, but nesting deeper than
// a limit stops the parse before the deep part is built (the library copies,
// prints and compares trees recursively, so a deep tree overflows the stack),
// and every failure comes back as a position and a reason, never as one of the
// library's exceptions (a number too large for a double is its out_of_range,
// not a parse_error).

#include <cstddef>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace common {

template <class Json>
struct JsonParse {
  Json value;
  bool ok = false;
  bool tooDeep = false;  // stopped at the nesting limit
  std::size_t at = 0;    // 1-based byte offset of the failure (the opening bracket past the limit)
  std::string reason;    // the parser's reason, without its own position
};

namespace detail {

// The 1-based offset of the bracket that opens nesting level `level` in JSON
// text that is valid up to there (brackets inside strings do not count).
inline std::size_t offsetOfLevel(std::string_view text, std::size_t level) {
  std::size_t depth = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth == level) return i + 1;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size() + 1;
}

template <class Json>
class BoundedSax {
 public:
  using number_integer_t = typename Json::number_integer_t;
  using number_unsigned_t = typename Json::number_unsigned_t;
  using number_float_t = typename Json::number_float_t;
  using string_t = typename Json::string_t;
  using binary_t = typename Json::binary_t;

  BoundedSax(JsonParse<Json>& result, std::size_t maxNesting)
      : dom_(result.value, false), result_(result), maxNesting_(maxNesting) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
  bool string(string_t& v) { return dom_.string(v); }
  bool binary(binary_t& v) { return dom_.binary(v); }
  bool key(string_t& v) { return dom_.key(v); }
  bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
  bool end_object() { return leave() && dom_.end_object(); }
  bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
  bool end_array() { return leave() && dom_.end_array(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    result_.at = position;
    // "[json.exception.K.N] parse error at line L, column C: REASON": the
    // library's own position is lost when it looks past the end of a line, so
    // only the reason is kept.
    std::string reason = e.what();
    if (reason.rfind("[json.exception.", 0) == 0)
      if (const auto close = reason.find("] "); close != std::string::npos) reason.erase(0, close + 2);
    if (const auto where = reason.find("at line "); where != std::string::npos)
      if (const auto colon = reason.find(": ", where); colon != std::string::npos) reason.erase(0, colon + 2);
    result_.reason = std::move(reason);
    return false;
  }

 private:
  bool enter() {
    if (++depth_ <= maxNesting_) return true;
    result_.tooDeep = true;
    return false;
  }
  bool leave() {
    --depth_;
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  JsonParse<Json>& result_;
  std::size_t maxNesting_;
  std::size_t depth_ = 0;
};

}  // namespace detail

// Parses `text` as one JSON value nested at most `maxNesting` levels deep.
// Throws only std::bad_alloc.
template <class Json>
JsonParse<Json> parseJson(std::string_view text, std::size_t maxNesting) {
  JsonParse<Json> result;
  detail::BoundedSax<Json> sax(result, maxNesting);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &sax);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    result.reason = e.what();
  }
  if (result.tooDeep) {
    result.at = detail::offsetOfLevel(text, maxNesting + 1);
    result.reason = "nested deeper than " + std::to_string(maxNesting) + " levels";
  }
  result.ok = ok && !result.tooDeep && result.reason.empty();
  if (!result.ok) result.value = Json();
  return result;
}

}  // namespace common
