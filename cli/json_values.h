#pragma once
// Values in page descriptions and call accounts: JSON strings, numbers, booleans and null map to
// String, Integer/Double, Boolean and Null; {"$empty": true} is Empty, {"$date": "YYYY-MM-DD
// hh:mm:ss"} a Date, an array an Array, {"$ref": "name"} an object created earlier in the page,
// and {"$object": "progid"} is how an object is shown.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "host/variant.h"

namespace vaxor::cli {

// Finds a named object of the page; nullptr when there is none.
using ObjectLookup = std::function<ObjectPtr(const std::u16string& name)>;

// ScriptError 5 with a clear description for a value it cannot read; 424 for an unknown $ref.
Variant variantFromJson(const nlohmann::json& value, const ObjectLookup& lookup);
// A Double always shows a fraction or an exponent; a two-dimensional array shows as an array of
// rows of its first index.
nlohmann::json variantToJson(const Variant& value);

}  // namespace vaxor::cli
