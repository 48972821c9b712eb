// Dates as the database stores them: ISO text, read back exactly; other date texts as the
// runtime reads them.

#include <gtest/gtest.h>

#include "host/db/iso_date.h"
#include "host/runtime.h"

namespace vaxor::db {
namespace {

TEST(IsoDate, StoredTextsAndTheirDates) {
  struct Case {
    const char* text;
    bool valid;
    const char* stored;  // isoDateText of the parsed date
  } cases[] = {
      {"2008-05-03 07:04:09", true, "2008-05-03 07:04:09"},
      {"2008-05-03", true, "2008-05-03 00:00:00"},
      {"2008-05-03T23:59", true, "2008-05-03 23:59:00"},
      {"2008-05-03 07:04:09.250", true, "2008-05-03 07:04:09"},
      {"2008-02-29 12:00:00", true, "2008-02-29 12:00:00"},
      {"2000-02-29", true, "2000-02-29 00:00:00"},
      {"2007-02-29", false, ""},
      {"1900-02-29", false, ""},
      {"2008-04-31", false, ""},
      {"2008-13-01", false, ""},
      {"2008-05-03 24:00:00", false, ""},
      {"2008-5-3", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    auto date = parseIsoDate(c.text);
    ASSERT_EQ(date.has_value(), c.valid) << c.text;
    if (date) {
      EXPECT_EQ(isoDateText(*date), c.stored) << c.text;
    }
  }
  // Other forms go through the runtime's reading of date texts.
  EXPECT_EQ(isoDateText(*parseStoredDate("2008-5-3 7:04:09")), "2008-05-03 07:04:09");
  EXPECT_FALSE(parseStoredDate("soon"));
}

}  // namespace
}  // namespace vaxor::db
