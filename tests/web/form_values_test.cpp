// Form values as browsers send them: bytes of the site's charset and script's "%uXXXX".

#include <gtest/gtest.h>

#include "host/encoding.h"
#include "host/runtime.h"
#include "web/form_values.h"

namespace vaxor::web {
namespace {

TEST(FormValues, PercentUEscapesAreCodeUnitsBesideBytesOfTheCharset) {
  struct Case {
    const char* sent;
    const char16_t* read;
  } cases[] = {
      {"%u4E2D%D6%D0+%u6587", u"中中 文"},
      {"%u4e2d%U6587", u"中文"},
      {"%uD83D%uDE00", u"\U0001F600"},
      {"a%u0027b", u"a'b"},
      {"%u4E2", u"%u4E2"},        // too short: kept as it stands
      {"%u4EZZ%41", u"%u4EZZA"},  // not hexadecimal: kept, the byte after it still decoded
      {"100%u", u"100%u"},
  };
  for (const Case& c : cases) {
    KeyedValues values;
    decodeUrlEncoded(std::string("v=") + c.sent, "gb2312", values);
    EXPECT_EQ(toUtf8(rt::text(*values.find(u"v"))), toUtf8(c.read)) << c.sent;
  }
}

}  // namespace
}  // namespace vaxor::web
