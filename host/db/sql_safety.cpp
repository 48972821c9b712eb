/*
 * Turns script values into pieces of SQL text to be spliced into a statement: whole numbers and
 * comma lists of them, escaped text, LIKE patterns with their wildcards escaped, column names
 * checked against a list of allowed names, and a sort direction. Each helper returns text built
 * only from checked parts, or throws a ScriptError that quotes the rejected value.
 */
#include "host/db/sql_safety.h"

#include <cmath>
#include <optional>

#include "host/db/sql_tokenizer.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {

// Blanks are space, tab and the ideographic space U+3000; newlines and other whitespace are kept.
std::u16string_view trimBlanks(std::u16string_view s) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

[[noreturn]] void notInteger(std::u16string_view shown) {
  throw ScriptError(err::TypeMismatch,
                    u"Type mismatch: '" + std::u16string(shown) + u"' is not a whole number");
}

// At most 18 digits after the sign, so value * 10 + digit cannot exceed int64:
// "999999999999999999" fits, while any 19-digit text gives nullopt. Empty text, a lone sign or any
// non-digit also gives nullopt.
std::optional<int64_t> parseInteger(std::u16string_view text) {
  text = trimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return negative ? -value : value;
}

std::u16string decimal(int64_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// Splits at every comma and requires each element to be a whole number, so an empty element
// ("1,,2" or a trailing comma) throws for the whole list. " 7 , -3" becomes "7,-3".
std::u16string integerList(std::u16string_view list) {
  std::u16string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(u',', start);
    const std::u16string_view element =
        list.substr(start, comma == std::u16string_view::npos ? comma : comma - start);
    auto n = parseInteger(element);
    if (!n) {
      throw ScriptError(err::TypeMismatch, u"Type mismatch: '" + std::u16string(list) +
                                               u"' is not a list of whole numbers");
    }
    if (!out.empty()) out += u',';
    out += decimal(*n);
    if (comma == std::u16string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace

int64_t sqlInteger(const Variant& value) {
  switch (value.type()) {
    case VarType::Integer:
      return value.integer();
    case VarType::Double:
      // Only doubles with no fraction and a magnitude under 1e18 convert: 42.0 gives 42, while 2.5
      // throws.
      if (std::trunc(value.dbl()) == value.dbl() && std::fabs(value.dbl()) < 1e18) {
        return static_cast<int64_t>(value.dbl());
      }
      // notInteger never returns, so no case falls through into the next.
      notInteger(rt::formatNumber(value.dbl()));
    case VarType::String:
      if (auto n = parseInteger(value.str())) return *n;
      notInteger(value.str());
    default:
      notInteger(typeName(value));
  }
}

std::u16string sqlIntegerText(const Variant& value) {
  return decimal(sqlInteger(value));
}

std::u16string sqlIntegerList(const Variant& list) {
  if (list.type() == VarType::Integer || list.type() == VarType::Double) {
    return sqlIntegerText(list);
  }
  // Any type other than a number or a string throws with the type's name.
  if (!list.isString()) notInteger(typeName(list));
  return integerList(list.str());
}

// Each single quote is doubled, so O'Neil becomes O''Neil; the caller supplies the enclosing
// quotes, as sqlTextLiteral does.
std::u16string sqlEscapeText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 2);
  for (char16_t c : text) {
    out.push_back(c);
    if (c == u'\'') out.push_back(u'\'');
  }
  return out;
}

std::u16string sqlTextLiteral(std::u16string_view text) {
  return u"'" + sqlEscapeText(text) + u"'";
}

// Wildcards and '[' are wrapped in brackets so that they match literally, and quotes are doubled:
// "50%_a" becomes "50[%][_]a". No surrounding quotes are added.
std::u16string sqlLikeValue(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 8);
  for (char16_t c : text) {
    switch (c) {
      case u'%':
        out += u"[%]";
        break;
      case u'_':
        out += u"[_]";
        break;
      case u'[':
        out += u"[[]";
        break;
      case u'\'':
        out += u"''";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Returns the allowed entry itself rather than the caller's text, so the spelling that reaches the
// SQL is always one of the listed names. The comparison trims blanks and ignores ASCII case.
std::u16string_view sqlIdentifier(std::u16string_view name,
                                  std::span<const std::u16string_view> allowed) {
  const std::u16string_view wanted = trimBlanks(name);
  for (std::u16string_view candidate : allowed) {
    if (equalsIgnoringAsciiCase(wanted, candidate)) return candidate;
  }
  throw ScriptError(err::InvalidCall,
                    u"'" + std::u16string(name) + u"' is not one of the allowed column names");
}

std::u16string_view sqlIdentifier(std::u16string_view name,
                                  std::initializer_list<std::u16string_view> allowed) {
  return sqlIdentifier(name, std::span<const std::u16string_view>(allowed.begin(), allowed.size()));
}

// Returns one of two fixed lowercase literals whatever the case of the input.
std::u16string_view sqlOrderDirection(std::u16string_view direction) {
  const std::u16string_view d = trimBlanks(direction);
  if (equalsIgnoringAsciiCase(d, u"asc")) return u"asc";
  if (equalsIgnoringAsciiCase(d, u"desc")) return u"desc";
  throw ScriptError(err::InvalidCall,
                    u"'" + std::u16string(direction) + u"' is not a sort direction (asc or desc)");
}

}  // namespace vaxor::db
