/*
 * Converts between JSON and the host's Variant values. JSON scalars and arrays map directly.
 * One-key objects tag the values JSON lacks: $empty for Empty, $date for a Date, and $ref for an
 * object found through the caller's lookup. The reverse direction writes $empty and $date the same
 * way but writes objects as {"$object": progId}, which variantFromJson refuses. Errors are thrown
 * as ScriptError.
 */
#include "cli/json_values.h"

#include <cmath>
#include <limits>

#include "host/dispatch.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::cli {
namespace {

// Appends the offending JSON text after the reason, so the message shows which value was refused.
[[noreturn]] void badValue(const nlohmann::json& value, std::u16string_view why) {
  throw ScriptError(err::InvalidCall,
                    std::u16string(why) + u": " + fromUtf8(value.dump()));
}

std::string isoText(Date d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", rt::Year(d), rt::Month(d),
                rt::Day(d), rt::Hour(d), rt::Minute(d), rt::Second(d));
  return buf;
}

}  // namespace

Variant variantFromJson(const nlohmann::json& value, const ObjectLookup& lookup) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return Variant(Null{});
    case nlohmann::json::value_t::boolean:
      return Variant(value.get<bool>());
    case nlohmann::json::value_t::number_integer:
      return Variant::number(value.get<int64_t>());
    // Unsigned values up to INT64_MAX stay integers; larger ones become doubles, e.g. 2^63 becomes
    // 9.223372036854776e18.
    case nlohmann::json::value_t::number_unsigned: {
      auto n = value.get<uint64_t>();
      if (n <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return Variant::number(static_cast<int64_t>(n));
      }
      return Variant(static_cast<double>(n));
    }
    case nlohmann::json::value_t::number_float:
      return Variant(value.get<double>());
    case nlohmann::json::value_t::string:
      return Variant(fromUtf8(value.get<std::string>()));
    case nlohmann::json::value_t::array: {
      std::vector<Variant> items;
      items.reserve(value.size());
      for (const auto& item : value) items.push_back(variantFromJson(item, lookup));
      return Variant(Array::vector(std::move(items)));
    }
    case nlohmann::json::value_t::object: {
      // The value under $empty is ignored. Only a lone key counts, so a tag object with extra keys
      // is refused.
      if (value.size() == 1 && value.contains("$empty")) return Variant();
      if (value.size() == 1 && value.contains("$date") && value["$date"].is_string()) {
        auto date = rt::parseDate(fromUtf8(value["$date"].get<std::string>()));
        // Date text that does not parse throws InvalidCall.
        if (!date) badValue(value, u"Not a date");
        return Variant(*date);
      }
      if (value.size() == 1 && value.contains("$ref") && value["$ref"].is_string()) {
        std::u16string name = fromUtf8(value["$ref"].get<std::string>());
        ObjectPtr object = lookup(name);
        // A name the lookup does not know throws ObjectRequired instead of yielding Nothing.
        if (!object) {
          throw ScriptError(err::ObjectRequired,
                            u"Object required: no object named '" + name + u"' in this page");
        }
        return Variant(object);
      }
      badValue(value, u"Unknown value object (use $empty, $date or $ref)");
    }
    default:
      // Binary and discarded JSON values are refused.
      badValue(value, u"Unsupported value");
  }
}

nlohmann::json variantToJson(const Variant& value) {
  switch (value.type()) {
    case VarType::Empty:
      return {{"$empty", true}};
    case VarType::Null:
      return nullptr;
    case VarType::Boolean:
      return value.boolean();
    case VarType::Integer:
      return value.integer();
    case VarType::Double:
      return value.dbl();
    case VarType::Date:
      return {{"$date", isoText(value.date())}};
    case VarType::String:
      return toUtf8(value.str());
    case VarType::Object:
      if (!value.object()) return {{"$object", "Nothing"}};
      return {{"$object", toUtf8(value.object()->progId())}};
    case VarType::Array: {
      const Array& a = value.array();
      nlohmann::json out = nlohmann::json::array();
      // A two-dimensional array becomes a list of rows, dims[0] rows of dims[1] values each; any
      // other shape is written flat from items.
      if (a.dims.size() == 2) {
        for (std::size_t i = 0; i < a.dims[0]; ++i) {
          nlohmann::json row = nlohmann::json::array();
          for (std::size_t j = 0; j < a.dims[1]; ++j) row.push_back(variantToJson(a.at(i, j)));
          out.push_back(std::move(row));
        }
      } else {
        for (const auto& item : a.items) out.push_back(variantToJson(item));
      }
      return out;
    }
  }
  // Reached only for a VarType outside the cases above.
  return nullptr;
}

}  // namespace vaxor::cli
