#pragma once
// The values of a session as the text kept in the site database, and back, with every kind of
// value intact (Empty, Null, "", whole numbers and doubles, dates, arrays).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/page/keyed_values.h"

namespace vaxor::web {

// Objects live no longer than their page and are left out; their keys go to `dropped`.
std::string encodeSessionValues(const KeyedValues& values,
                                std::vector<std::u16string>* dropped = nullptr);
// nullopt for a text that is not such a record.
std::optional<KeyedValues> decodeSessionValues(std::string_view text);

}  // namespace vaxor::web
