/*
 * Stores session values as JSON text: one array with an entry per key, each entry being [key,
 * kind, value...] where kind is a one-letter tag. encodeSessionValues drops object values and
 * reports their keys through dropped when it is given. decodeSessionValues returns nullopt for any
 * malformed text instead of a partial set of values.
 */
#include "web/session_codec.h"

#include <nlohmann/json.hpp>

#include "host/encoding.h"

namespace vaxor::web {
namespace {

using nlohmann::json;

// A value as [kind, value]; nullopt for an object (or an array holding one).
std::optional<json> valueJson(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return json::array({"e"});
    case VarType::Null: return json::array({"n"});
    case VarType::Boolean: return json::array({"b", v.boolean()});
    case VarType::Integer: return json::array({"i", v.integer()});
    case VarType::Double: return json::array({"d", v.dbl()});
    case VarType::Date: return json::array({"t", v.date().serial});
    case VarType::String: return json::array({"s", toUtf8(v.str())});
    // An array keeps its dimensions and all of its items in one flat list. One object anywhere
    // inside drops the whole value.
    case VarType::Array: {
      json items = json::array();
      for (const Variant& item : v.array().items) {
        std::optional<json> j = valueJson(item);
        if (!j) return std::nullopt;
        items.push_back(std::move(*j));
      }
      return json::array({"a", v.array().dims, std::move(items)});
    }
    case VarType::Object: return std::nullopt;
  }
  return std::nullopt;
}

Variant valueOf(const json& j) {
  const std::string kind = j.at(0).get<std::string>();
  if (kind == "e") return Variant();
  if (kind == "n") return Variant(Null{});
  if (kind == "b") return Variant(j.at(1).get<bool>());
  if (kind == "i") return Variant(j.at(1).get<int32_t>());
  if (kind == "d") return Variant(j.at(1).get<double>());
  // A date is stored as its serial number.
  if (kind == "t") return Variant(Date{j.at(1).get<double>()});
  if (kind == "s") return Variant(fromUtf8(j.at(1).get<std::string>()));
  if (kind == "a") {
    Array a;
    a.dims = j.at(1).get<std::vector<std::size_t>>();
    for (const json& item : j.at(2)) a.items.push_back(valueOf(item));
    std::size_t count = 1;
    for (std::size_t d : a.dims) count *= d;
    // The dimensions must multiply to the item count, so dims [2, 3] need six items. An empty dims
    // list fails.
    if (a.dims.empty() || count != a.items.size()) throw std::invalid_argument("array size");
    return Variant(std::move(a));
  }
  throw std::invalid_argument("unknown kind");
}

}  // namespace

std::string encodeSessionValues(const KeyedValues& values, std::vector<std::u16string>* dropped) {
  json out = json::array();
  for (const auto& [key, value] : values.items()) {
    std::optional<json> j = valueJson(value);
    if (!j) {
      if (dropped) dropped->push_back(key);
      continue;
    }
    // The key goes first, so the entry reads [key, kind, value...].
    j->insert(j->begin(), toUtf8(key));
    out.push_back(std::move(*j));
  }
  return out.dump();
}

std::optional<KeyedValues> decodeSessionValues(std::string_view text) {
  try {
    json in = json::parse(text);
    KeyedValues out;
    for (json& entry : in) {
      std::string key = entry.at(0).get<std::string>();
      // Removing the key leaves the [kind, value] form that valueOf expects.
      entry.erase(0);
      out.set(fromUtf8(key), valueOf(entry));
    }
    return out;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace vaxor::web
