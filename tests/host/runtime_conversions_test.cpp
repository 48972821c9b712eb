/*
 * Checks the script conversions CStr, CLng, CInt, CDbl, CBool and CDate, plus the helpers text,
 * parseNumber, IsNumeric and formatNumber. Each test walks a table of inputs and compares either
 * the converted value or, through errorNumber, the script error raised (0 means none). Numbers
 * print with at most 15 significant digits, whole-number conversions round half to even, and
 * numeric text is parsed by the same rules IsNumeric applies.
 */
#include <cmath>
#include <limits>

#include "host/runtime.h"
#include "tests/host/runtime_testing.h"

namespace vaxor::rt {
namespace {

using testing::errorNumber;
using testing::show;

// Doubles keep 15 significant digits, so 0.1 + 0.2 prints as 0.3. They switch to E form for
// exponents below -4 (0.00001 is 1E-05, 0.0001 stays plain) or when more than 15 integer digits
// would be needed (1234567890123456 becomes 1.23456789012346E+15).
TEST(RuntimeConversions, CStrOfEachKind) {
  struct Case {
    Variant value;
    std::u16string_view expected;
  };
  const Case cases[] = {
      {Variant(), u""},
      {Variant(true), u"True"},
      {Variant(false), u"False"},
      {Variant(-42), u"-42"},
      {Variant(0.5), u"0.5"},
      {Variant(-3.0), u"-3"},
      {Variant(1e20), u"1E+20"},
      {Variant(0.00001), u"1E-05"},
      {Variant(0.0001), u"0.0001"},
      {Variant(1.0 / 3), u"0.333333333333333"},
      {Variant(0.1 + 0.2), u"0.3"},
      {Variant(123456789012345.0), u"123456789012345"},
      {Variant(1234567890123456.0), u"1.23456789012346E+15"},
      {Variant(-1.5e-7), u"-1.5E-07"},
      {Variant(1e100), u"1E+100"},
      {Variant(2147483648.0), u"2147483648"},
      {Variant(Date{39571.294548611111}), u"2008-5-3 7:04:09"},
      {Variant(Date{39571}), u"2008-5-3"},
      {Variant(Date{0.294548611111}), u"7:04:09"},
      {Variant(Date{0}), u"0:00:00"},
      {Variant(u"text"), u"text"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(CStr(c.value)), show(c.expected)) << show(typeName(c.value));
  }
  // CStr raises an error for Null, unlike text below.
  EXPECT_EQ(errorNumber([] { CStr(Variant(Null{})); }), err::InvalidUseOfNull);
  EXPECT_EQ(errorNumber([] { CStr(Variant(Array::vector({}))); }), err::TypeMismatch);
}

// text reads Null and Empty as empty text instead of raising.
TEST(RuntimeConversions, TextReadsNullAndEmptyAsEmptyText) {
  EXPECT_EQ(text(Variant(Null{})), u"");
  EXPECT_EQ(text(Variant()), u"");
  EXPECT_EQ(text(Variant(7)), u"7");
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. Text is parsed first,
// including &H hex and &O octal, so "12.5" gives 12; True gives -1 and Date 1.5 gives 2.
TEST(RuntimeConversions, WholeNumbersRoundHalfToEven) {
  struct Case {
    Variant value;
    int32_t expected;
  };
  const Case cases[] = {
      {Variant(2.5), 2},       {Variant(3.5), 4},      {Variant(-2.5), -2},
      {Variant(-3.5), -4},     {Variant(2.4999), 2},   {Variant(0.5), 0},
      {Variant(1.5), 2},       {Variant(u"12.5"), 12}, {Variant(u" 7 "), 7},
      {Variant(u"&HFF"), 255}, {Variant(u"&O17"), 15}, {Variant(u"-1e3"), -1000},
      {Variant(), 0},          {Variant(true), -1},    {Variant(false), 0},
      {Variant(Date{1.5}), 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CLng(c.value), c.expected) << show(text(c.value));
    EXPECT_EQ(CInt(c.value), c.expected) << show(text(c.value));
  }
}

TEST(RuntimeConversions, WholeNumberErrors) {
  struct Case {
    Variant value;
    int32_t clngError;
    int32_t cintError;
  };
  const Case cases[] = {
      {Variant(u"abc"), err::TypeMismatch, err::TypeMismatch},
      {Variant(u""), err::TypeMismatch, err::TypeMismatch},
      {Variant(u" "), err::TypeMismatch, err::TypeMismatch},
      {Variant(Null{}), err::InvalidUseOfNull, err::InvalidUseOfNull},
      {Variant(32767), 0, 0},
      {Variant(32768), 0, err::Overflow},
      {Variant(-32768), 0, 0},
      {Variant(-32769), 0, err::Overflow},
      {Variant(32767.5), 0, err::Overflow},
      {Variant(-32768.5), 0, 0},  // rounds to the even -32768
      {Variant(2147483647.0), 0, err::Overflow},
      {Variant(2147483647.5), err::Overflow, err::Overflow},
      {Variant(-2147483648.0), 0, err::Overflow},
      {Variant(1e300), err::Overflow, err::Overflow},
      {Variant(Date{39571.6}), 0, err::Overflow},
      {Variant(u"1e400"), err::TypeMismatch, err::TypeMismatch},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorNumber([&] { CLng(c.value); }), c.clngError) << show(typeName(c.value));
    EXPECT_EQ(errorNumber([&] { CInt(c.value); }), c.cintError) << show(typeName(c.value));
  }
}

TEST(RuntimeConversions, CDblAndCBool) {
  // CDbl trims spaces and accepts a leading or trailing point; "1e-400" underflows to 0, and a
  // thousands separator makes the text non-numeric.
  EXPECT_EQ(CDbl(Variant(u" -1.25E2 ")), -125);
  EXPECT_EQ(CDbl(Variant(u".5")), 0.5);
  EXPECT_EQ(CDbl(Variant(u"5.")), 5);
  EXPECT_EQ(CDbl(Variant(Date{1.5})), 1.5);
  EXPECT_EQ(CDbl(Variant(u"1e-400")), 0);
  EXPECT_EQ(errorNumber([] { CDbl(Variant(u"1,000")); }), err::TypeMismatch);

  struct Case {
    Variant value;
    bool expected;
  };
  // CBool accepts True and False in any case and numeric text by whether it is nonzero; " true"
  // with a leading space is rejected.
  const Case cases[] = {
      {Variant(u"True"), true}, {Variant(u"tRUE"), true}, {Variant(u"FALSE"), false},
      {Variant(u"0"), false},   {Variant(u"-2"), true},   {Variant(0.0), false},
      {Variant(0.1), true},     {Variant(), false},       {Variant(-1), true},
  };
  for (const auto& c : cases) EXPECT_EQ(CBool(c.value), c.expected) << show(text(c.value));
  EXPECT_EQ(errorNumber([] { CBool(Variant(u"yes")); }), err::TypeMismatch);
  EXPECT_EQ(errorNumber([] { CBool(Variant(u" true")); }), err::TypeMismatch);
  EXPECT_EQ(errorNumber([] { CBool(Variant(Null{})); }), err::InvalidUseOfNull);
}

TEST(RuntimeConversions, CDateTakesDatesSerialsAndDateTexts) {
  // Numbers are taken as serials unchanged, but numeric text such as "39571" is not a date; 1e10
  // is beyond the date range and overflows.
  EXPECT_EQ(CDate(Variant(39571.5)).serial, 39571.5);
  EXPECT_EQ(CDate(Variant(39571)).serial, 39571);
  EXPECT_EQ(CDate(Variant(u"2008-5-3 12:00")).serial, 39571.5);
  EXPECT_EQ(CDate(Variant(Date{-1.25})).serial, -1.25);
  EXPECT_EQ(errorNumber([] { CDate(Variant(u"not a date")); }), err::TypeMismatch);
  EXPECT_EQ(errorNumber([] { CDate(Variant(u"39571")); }), err::TypeMismatch);
  EXPECT_EQ(errorNumber([] { CDate(Variant(1e10)); }), err::Overflow);
  EXPECT_EQ(errorNumber([] { CDate(Variant(Null{})); }), err::InvalidUseOfNull);
}

// parseNumber gives nullopt for text that is not a number, and IsNumeric must agree for every
// string. &HFFFFFFFF wraps to the signed 32-bit value -1, while &H100000000 needs more than 32
// bits and is rejected. Fullwidth digits are rejected.
TEST(RuntimeConversions, WhatIsNumeric) {
  struct Case {
    std::u16string_view text;
    std::optional<double> number;
  };
  const Case cases[] = {
      {u"12", 12},
      {u" 12 ", 12},
      {u"\t-3.5\r\n", -3.5},
      {u"+4", 4},
      {u".5", 0.5},
      {u"5.", 5},
      {u"1e3", 1000},
      {u"1E+3", 1000},
      {u"2.5e-1", 0.25},
      {u"&HFF", 255},
      {u"&hff", 255},
      {u"&HFFFFFFFF", -1},
      {u"&O777", 511},
      {u"007", 7},
      {u"", std::nullopt},
      {u" ", std::nullopt},
      {u".", std::nullopt},
      {u"-", std::nullopt},
      {u"1e", std::nullopt},
      {u"1e+", std::nullopt},
      {u"1.2.3", std::nullopt},
      {u"12abc", std::nullopt},
      {u"1 2", std::nullopt},
      {u"&H", std::nullopt},
      {u"&HG1", std::nullopt},
      {u"&H100000000", std::nullopt},
      {u"&O8", std::nullopt},
      {u"1e999", std::nullopt},
      {u"7E5615500000000000000714", std::nullopt},  // an exponent beyond a 64-bit number
      {u"１２", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseNumber(c.text), c.number) << show(c.text);
    EXPECT_EQ(IsNumeric(Variant(c.text)), c.number.has_value()) << show(c.text);
  }
  // Outside strings, Empty, Boolean and Double count as numeric, but Null and Date do not.
  EXPECT_TRUE(IsNumeric(Variant()));
  EXPECT_TRUE(IsNumeric(Variant(true)));
  EXPECT_TRUE(IsNumeric(Variant(1.5)));
  EXPECT_FALSE(IsNumeric(Variant(Null{})));
  EXPECT_FALSE(IsNumeric(Variant(Date{39571})));
}

TEST(RuntimeConversions, FormatNumberRoundsToFifteenDigits) {
  EXPECT_EQ(formatNumber(0.1234567890123456789), u"0.123456789012346");
  EXPECT_EQ(formatNumber(99999999999999.99), u"100000000000000");
  EXPECT_EQ(formatNumber(999999999999999.9), u"1E+15");
  EXPECT_EQ(formatNumber(-0.0), u"0");
  EXPECT_EQ(formatNumber(std::numeric_limits<double>::max()), u"1.79769313486232E+308");
}

}  // namespace
}  // namespace vaxor::rt
