#pragma once
// Dates in the database: ISO text "YYYY-MM-DD HH:MM:SS" in local time, which sorts and compares
// as text in date order.

#include <optional>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::db {

std::string isoDateText(Date date);
// "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" (a "T" may stand for the blank;
// fractions of a second are dropped). nullopt for anything else.
std::optional<Date> parseIsoDate(std::string_view text);
// A stored date: ISO text first, then any date text the runtime reads ("2008-5-3 7:04:09").
std::optional<Date> parseStoredDate(std::string_view utf8);

}  // namespace vaxor::db
