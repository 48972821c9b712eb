/*
 * Converts a value that a page assigns to a field into the parameter stored for the column's
 * declared kind, and converts a stored parameter back into the value a page reads.
 * storedFieldValue first stores Empty and Null as NULL and refuses objects and arrays. It then
 * chooses by column kind: flags, dates and numbers are checked and converted, while text and
 * undeclared columns keep the value's own type. storedValueAsRead reverses this for Boolean and
 * Date columns, so a field reads back in the form it was stored.
 */
#include "host/db/field_value.h"

#include <cmath>

#include "host/db/iso_date.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {

SqlParam integerParam(int64_t n) {
  return {SqlParam::Kind::Integer, n, 0, {}};
}
SqlParam realParam(double d) {
  return {SqlParam::Kind::Real, 0, d, {}};
}
SqlParam textParam(std::string text) {
  return {SqlParam::Kind::Text, 0, 0, std::move(text)};
}

// Always throws err::TypeMismatch. A string value is shown in quotes and any other value by its
// type name, for example: Type mismatch: cannot store 'abc' in the number field 'Price'.
[[noreturn]] void mismatch(const Variant& value, std::u16string_view field,
                           std::u16string_view what) {
  std::u16string shown = value.isString() ? u"'" + value.str() + u"'" : typeName(value);
  throw ScriptError(err::TypeMismatch, u"Type mismatch: cannot store " + shown + u" in the " +
                                           std::u16string(what) + u" field '" +
                                           std::u16string(field) + u"'");
}

SqlParam numberParam(double d) {
  // Only whole values below 9.2e18 in magnitude, which lies inside int64_t's range, become
  // integers. So 42.0 is stored as 42, while 4.5, NaN and infinities stay reals.
  if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return integerParam(static_cast<int64_t>(d));
  return realParam(d);
}

}  // namespace

std::optional<SqlParam> storedFieldValue(const Variant& value, ColumnKind kind,
                                         std::u16string_view field) {
  switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
      // Empty and Null store NULL whatever the column kind.
      return std::nullopt;
    case VarType::Object:
    case VarType::Array:
      mismatch(value, field, u"database");
    default:
      break;
  }
  switch (kind) {
    case ColumnKind::Boolean:
      try {
        // CBool's own ScriptError is replaced by a mismatch that names the field. True is stored
        // as 1 here, not -1.
        return integerParam(rt::CBool(value) ? 1 : 0);
      } catch (const ScriptError&) {
        mismatch(value, field, u"yes/no");
      }
    case ColumnKind::Date: {
      std::optional<Date> date;
      if (value.type() == VarType::Date) {
        date = value.date();
      } else if (value.isString()) {
        date = parseStoredDate(toUtf8(value.str()));
      } else if (value.type() == VarType::Integer || value.type() == VarType::Double) {
        date = Date{rt::CDbl(value)};
      }
      if (!date) mismatch(value, field, u"date");
      return textParam(isoDateText(*date));
    }
    case ColumnKind::Integer:
    case ColumnKind::Real: {
      // A Boolean in a number column keeps the legacy value of True, -1, unlike the 1 that a
      // yes/no column stores.
      if (value.type() == VarType::Boolean) return integerParam(value.boolean() ? -1 : 0);
      if (value.type() == VarType::Integer) return integerParam(value.integer());
      if (value.type() == VarType::Double) return realParam(value.dbl());
      if (value.type() == VarType::Date) return realParam(value.date().serial);
      // Any other value is parsed from its text. In an Integer column only whole results become
      // integers, through numberParam: "7" gives 7 and "7.5" gives the real 7.5.
      auto number = rt::parseNumber(value.str());
      if (!number) mismatch(value, field, u"number");
      return kind == ColumnKind::Integer ? numberParam(*number) : realParam(*number);
    }
    default:
      break;
  }
  // Text and undeclared columns.
  switch (value.type()) {
    case VarType::Integer:
      return integerParam(value.integer());
    case VarType::Double:
      return realParam(value.dbl());
    case VarType::Date:
      // A Date in a Text column is stored as the runtime's own date text. In an undeclared column
      // it is stored as ISO text.
      return textParam(kind == ColumnKind::Text ? toUtf8(rt::CStr(value))
                                                : isoDateText(value.date()));
    case VarType::Boolean:
      // Booleans in text and undeclared columns store CStr's text rather than a number.
      return textParam(toUtf8(rt::CStr(value)));
    default:
      return textParam(toUtf8(value.str()));
  }
}

Variant storedValueAsRead(const std::optional<SqlParam>& stored, ColumnKind kind) {
  // Integers read as Booleans only in Boolean columns, where any non-zero value is true. In a Date
  // column, only ISO text becomes a date; other text comes back as the plain string.
  if (!stored) return Variant(Null{});
  switch (stored->kind) {
    case SqlParam::Kind::Integer:
      if (kind == ColumnKind::Boolean) return Variant(stored->integer != 0);
      return Variant::number(stored->integer);
    case SqlParam::Kind::Real:
      return Variant(stored->real);
    case SqlParam::Kind::Text:
      if (kind == ColumnKind::Date) {
        if (auto date = parseIsoDate(stored->text)) return Variant(*date);
      }
      return Variant(fromUtf8(stored->text));
    default:  // field values are never values of the session
      break;
  }
  return Variant(Null{});
}

}  // namespace vaxor::db
