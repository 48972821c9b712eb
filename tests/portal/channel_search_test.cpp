// What a channel search becomes before any database is touched: the statement on the channel's
// database, the stored and encoded search, the key it is digested from, and the refusals of
// values that would change a statement.

#include <gtest/gtest.h>

#include <map>

#include "host/encoding.h"
#include "host/script_error.h"
#include "portal/channel_search.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

using Values = std::map<std::u16string, std::u16string>;

// Checks how portal::ChannelSearch turns a channel's form values into a database statement, a
// stored and an URL-encoded search, a key base, a box key prefix and a more link, and which values
// make it throw. Each test builds its search through this helper, which finds the channel kind
// from the Config value and hands the constructor a lookup in which any name missing from the map
// reads as an empty string. Statements are built for the year 2008, so age bounds can be checked
// as fixed years. Refusals surface as ScriptError numbers before any statement exists.
portal::ChannelSearch search(const Values& values) {
  const portal::ChannelKind* kind = portal::channelKind(values.at(u"Config"));
  EXPECT_NE(kind, nullptr);
  return portal::ChannelSearch(*kind, [&values](std::u16string_view name) {
    auto it = values.find(std::u16string(name));
    return it == values.end() ? std::u16string() : it->second;
  });
}

// Placeholder texts for all three place fields; a search carrying them adds no Province, City or
// qy clause, as the first statement case shows.
const Values kNoPlace = {{u"Province", u"请选择省份"}, {u"City", u"城市"}, {u"Area", u"区县"}};

// Takes the base by value and overwrites or adds each key of more, so shared constants such as
// kNoPlace stay unchanged.
Values with(Values values, const Values& more) {
  for (const auto& [k, v] : more) values[k] = v;
  return values;
}

TEST(ChannelSearch, StatementsOfEveryChannel) {
  struct Case {
    const char* what;
    Values values;
    const char* statement;
  };
  // Each expected statement is compared byte for byte, spacing included, so a change in clause
  // order or in spaces such as "[love_main]Where" fails these cases.
  const Case cases[] = {
      {"placeholders give no place clause",
       with(kNoPlace, {{u"Config", u"house_spf"}, {u"modelid", u"91"}, {u"House_lx", u"住宅"}}),
       "Select Top 6 id,house_name From [house_new] Where House_lx Like '%住宅%' Order By id Desc"},
      {"an autonomous region is cut to two characters, 市 and 区 dropped",
       {{u"Config", u"house_spf"}, {u"modelid", u"91"}, {u"Province", u"广西壮族自治区"},
        {u"City", u"南京市"}, {u"Area", u"鼓楼区"}, {u"Walltime", u"现房"}},
       "Select Top 6 id,house_name From [house_new] Where House_lx Like '%%' And Province Like "
       "'%广西%' And City Like '%南京%' And qy Like '%鼓楼%' And Walltime = '现房' Order By id "
       "Desc"},
      {"a layout with 室 also matches 房; the listing names the table",
       with(kNoPlace, {{u"Config", u"house_esf"}, {u"modelid", u"92"}, {u"House_lx", u"住宅"},
                       {u"House_hx", u"二室"}, {u"House_zj", u"50-80万"},
                       {u"Channel_sb", u"house_sell"}}),
       "Select Top 6 * From [house_sell] Where wylx Like '%住宅%' And zj = '50-80万' And (hx = "
       "'二室' Or hx = '二房') And pass ='是' Order By id Desc"},
      {"ages in 2008, height, kind; photos not asked for",
       {{u"Config", u"love_boy"}, {u"modelid", u"94"}, {u"Province", u"江苏省"},
        {u"City", u"城市"}, {u"Area", u"区县"}, {u"startage", u"20"}, {u"stopage", u"30"},
        {u"height_", u"170"}, {u"lb", u"1_恋爱交友"}, {u"photo_d", u"0_不限照片"}},
       "Select Top 6 * From [love_main]Where Year(birthday) <= 1988 And Year(birthday) >= 1978 "
       "And pro Like '%江苏%' And height_ >170 And lb=1 And Sex='男' Order By id Desc"},
      {"photos asked for, no height or kind",
       with(kNoPlace, {{u"Config", u"love_girl"}, {u"modelid", u"94"}, {u"startage", u"25"},
                       {u"stopage", u"35"}, {u"photo_d", u"1_有照片"}}),
       "Select Top 6 * From [love_main]Where Year(birthday) <= 1983 And Year(birthday) >= 1973 "
       "And photo_d <> '' And photo_d_flag=1 And Sex='女' Order By id Desc"},
      {"jobs: values of value-and-label pairs",
       {{u"Config", u"job_work"}, {u"modelid", u"95"}, {u"Province", u"请选择省份"},
        {u"City", u"苏州市"}, {u"Area", u"区县"}, {u"hy", u"IT"}, {u"zn", u"01_技术"},
        {u"zpclass", u"1_全职"}},
       "Select Top 6 * From [zp] Where zpclass='1' And trade Like '%IT%' And zhineng='01' And "
       "city Like '%苏州%' and yz=1 and state=1 Order By id Desc"},
      {"quotes are doubled and wildcards match only themselves",
       with(kNoPlace, {{u"Config", u"house_esf"}, {u"modelid", u"92"},
                       {u"House_lx", u"%' or '1'='1"}, {u"House_zj", u"'"},
                       {u"Channel_sb", u"house_buy"}}),
       "Select Top 6 * From [house_buy] Where wylx Like '%[%]'' or ''1''=''1%' And zj = '''' "
       "And pass ='是' Order By id Desc"},
  };
  // With year 2008, startage 20 and stopage 30 give Year(birthday) <= 1988 and >= 1978; 25 and 35
  // give 1983 and 1973.
  for (const Case& c : cases) {
    EXPECT_EQ(u8(search(c.values).statement(2008)), c.statement) << c.what;
  }
}

TEST(ChannelSearch, StoredSearchKeyAndTitle) {
  portal::ChannelSearch s = search({{u"Config", u"house_zf"}, {u"modelid", u"93"},
                                    {u"Province", u"江苏省"}, {u"City", u"南京 市"},
                                    {u"Area", u"区县"}, {u"House_lx", u"住宅"},
                                    {u"House_hx", u"a&b$|$c"}, {u"Channel_sb", u"house_hack"}});
  // House_hx "a&b$|$c" is stored as "abc" and House_zj, never given, still appears as an empty
  // pair; values are stored unencoded, spaces included.
  EXPECT_EQ(u8(s.storedSearch()),
            "config=house_zf&action=depage&Province=江苏省&City=南京 市&Area=区县&House_lx=住宅"
            "&House_hx=abc&House_zj=&Channel_sb=house_hack");
  // The encoded form keeps the characters the stored form drops, writing them as %26, %24 and %7C,
  // and also encodes "_" as %5F.
  EXPECT_EQ(s.encodedSearch(),
            u"config=house_zf&action=depage&Province=" + urlEncode(u"江苏省") + u"&City=" +
                urlEncode(u"南京 市") + u"&Area=" + urlEncode(u"区县") + u"&House_lx=" +
                urlEncode(u"住宅") + u"&House_hx=a%26b%24%7C%24c&House_zj=&Channel_sb=house%5Fhack");
  // The key base joins the encoded values with "_" in field order, so the empty House_zj shows up
  // as "__".
  EXPECT_EQ(s.keyBase(), urlEncode(u"江苏省") + u"_" + urlEncode(u"南京 市") + u"_" +
                             urlEncode(u"区县") + u"_" + urlEncode(u"住宅") +
                             u"_a%26b%24%7C%24c__house%5Fhack");
  // The prefix joins "bodybar_", the modelid 93 and the part of Channel_sb after "house_".
  EXPECT_EQ(s.boxKeyPrefix(), u"bodybar_93hack");
  // In the expected link the whole address is lower case and "hire" in the file name is replaced
  // by "hack", the same part of Channel_sb.
  EXPECT_EQ(u8(s.moreLink(u"http://House.example.com/Hire_List.asp")),
            "http://house.example.com/hack_list.asp");
  // The placeholder area 区县 is missing from the expected title, while the given province, city,
  // type and stored layout "abc" remain.
  EXPECT_EQ(u8(portal::channelModuleTitle(u"房屋租赁", s.channelSb(), u"house_zf",
                                          s.storedSearch(), s.description())),
            "房屋租赁—出租 江苏省 南京 市 住宅 abc");

  // New houses join their two values without a separator; dating and jobs describe themselves.
  EXPECT_EQ(search(with(kNoPlace, {{u"Config", u"house_spf"}, {u"modelid", u"1"},
                                   {u"House_lx", u"A"}, {u"Walltime", u"B"}}))
                .keyBase(),
            urlEncode(u"请选择省份") + u"_" + urlEncode(u"城市") + u"_" + urlEncode(u"区县") +
                u"_AB");
  // The lb and photo_d values carry a number before "_"; the description shows only the label
  // after it.
  portal::ChannelSearch love =
      search(with(kNoPlace, {{u"Config", u"love_girl"}, {u"modelid", u"94"}, {u"startage", u"20"},
                             {u"stopage", u"30"}, {u"height_", u"160"}, {u"lb", u"2_婚姻交友"},
                             {u"photo_d", u"1_有照片"}}));
  EXPECT_EQ(u8(love.description()), "请选择省份 城市 区县 20岁-30岁 婚姻交友 有照片 160CM");
  // The title drops the three place placeholders that the description keeps and puts its own
  // channel prefix before the module name.
  EXPECT_EQ(u8(portal::channelModuleTitle(u"缘分天空", u"", u"love_girl", love.storedSearch(),
                                          love.description())),
            "交友之缘分天空 20岁-30岁 婚姻交友 有照片 160CM");
}

// Each case differs from a valid dating or listing search by one value, so the error number
// belongs to that value alone.
TEST(ChannelSearch, NumbersAndTablesAreCheckedFirst) {
  struct Case {
    const char* what;
    Values values;
    int32_t error;
  };
  const Values dating = with(kNoPlace, {{u"Config", u"love_boy"}, {u"modelid", u"94"},
                                        {u"startage", u"20"}, {u"stopage", u"30"}});
  const Values listing = with(kNoPlace, {{u"Config", u"house_esf"}, {u"modelid", u"92"},
                                         {u"Channel_sb", u"house_sell"}});
  // Non-numeric or empty numbers give TypeMismatch, including a kind whose part before "_" is not
  // a number; a Channel_sb that is not a table of the listing's channel gives InvalidCall.
  const Case cases[] = {
      {"modelid", with(listing, {{u"modelid", u"92 or 1=1"}}), err::TypeMismatch},
      {"empty modelid", with(listing, {{u"modelid", u""}}), err::TypeMismatch},
      {"a table of another channel", with(listing, {{u"Channel_sb", u"house_hack"}}),
       err::InvalidCall},
      {"a table of no channel", with(listing, {{u"Channel_sb", u"house_sell] where 1=1 --"}}),
       err::InvalidCall},
      {"start age", with(dating, {{u"startage", u"20;delete from love_main"}}), err::TypeMismatch},
      {"stop age", with(dating, {{u"stopage", u""}}), err::TypeMismatch},
      {"height", with(dating, {{u"height_", u"0 or 1=1"}}), err::TypeMismatch},
      {"kind", with(dating, {{u"lb", u"1 or 1=1_x"}}), err::TypeMismatch},
  };
  for (const Case& c : cases) {
    try {
      search(c.values);
      // Reached only if the constructor returned instead of throwing, which counts as a failure of
      // that case.
      ADD_FAILURE() << c.what << " was taken";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.number(), c.error) << c.what;
    }
  }
  // Kinds are matched case-sensitively by config name, and a table name such as house_new is no
  // kind.
  EXPECT_EQ(portal::channelKind(u"House_spf"), nullptr);
  EXPECT_EQ(portal::channelKind(u"house_new"), nullptr);
  ASSERT_NE(portal::channelDatabase(u"house"), nullptr);
  EXPECT_EQ(*portal::channelDatabase(u"house"), u"House");
  // Only known database names resolve, so a path-like name gives null.
  EXPECT_EQ(portal::channelDatabase(u"../site"), nullptr);
}

}  // namespace
}  // namespace vaxor::test
