/*
 * Turns the request values of a channel search into SQL text and display text for the channel
 * list. The kChannels table gives each Config value its database, the request values it reads, its
 * title cut length and its site setting; the ChannelSearch constructor copies those values once,
 * checks the ones that become numbers, and the later methods only read that copy. statement builds
 * one query per channel family (new houses, house listings, dating, jobs), sharing placeClauses
 * for the place filters, while keyBase, storedSearch, encodedSearch and boxKeyPrefix give the
 * forms of the search that a page module keeps.
 */
#include "portal/channel_search.h"

#include <array>

#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"
#include "host/variant.h"

namespace vaxor::portal {
namespace {

using namespace std::string_view_literals;

// The request values each channel reads, in the order storedSearch and keyBase write them.
constexpr std::array kNewHouseValues{u"House_lx"sv, u"Walltime"sv};
constexpr std::array kListingValues{u"House_lx"sv, u"House_hx"sv, u"House_zj"sv, u"Channel_sb"sv};
constexpr std::array kDatingValues{u"startage"sv, u"stopage"sv, u"height_"sv, u"lb"sv,
                                   u"photo_d"sv};
constexpr std::array kJobValues{u"hy"sv, u"zn"sv, u"zpclass"sv};

// Six channels over three databases; channelKind returns pointers into this static table, so they
// stay valid as long as the program runs.
constexpr std::array<ChannelKind, 6> kChannels{{
    {u"house_spf", u"House", kNewHouseValues, 12, u"HouseSiteUrl"},
    {u"house_esf", u"House", kListingValues, 12, u"HouseSiteUrl"},
    {u"house_zf", u"House", kListingValues, 12, u"HouseSiteUrl"},
    {u"love_boy", u"Love", kDatingValues, 14, u"LoveSiteUrl"},
    {u"love_girl", u"Love", kDatingValues, 14, u"LoveSiteUrl"},
    {u"job_work", u"Job", kJobValues, 12, u"JobSiteUrl"},
}};

// channelDatabase returns pointers to these elements, so callers get this spelling whatever case
// the name came in.
constexpr std::array kDatabases{u"House"sv, u"Love"sv, u"Job"sv};

// Values the forms send as value and label.
bool isLabelled(std::u16string_view name) {
  // For these, keyBase and statement use only valuePart, and description shows only labelPart.
  return name == u"lb" || name == u"photo_d" || name == u"zn" || name == u"zpclass";
}

std::u16string removeAll(std::u16string text, std::initializer_list<std::u16string_view> words) {
  // Each word is removed from the result of removing the one before: storable turns "a$|$b&c" into
  // "ab&c" and then "abc".
  for (std::u16string_view word : words) text = rt::Replace(text, word, u"");
  return text;
}

// A value as the stored search can keep it: "&" would split its pair and "$|$" the module's
// content, so neither survives.
std::u16string storable(std::u16string_view value) {
  return removeAll(std::u16string(value), {u"$|$", u"&"});
}

std::u16string like(std::u16string_view value) {
  // The escaped value is wrapped in % on both sides, so it matches anywhere in the column.
  return u"'%" + db::sqlLikeValue(value) + u"%'";
}

std::u16string literal(std::u16string_view value) { return db::sqlTextLiteral(value); }

std::u16string number(int64_t n) { return fromUtf8(std::to_string(n)); }

}  // namespace

const ChannelKind* channelKind(std::u16string_view config) {
  // Exact, case-sensitive comparison of the Config value.
  for (const ChannelKind& kind : kChannels) {
    if (kind.config == config) return &kind;
  }
  return nullptr;
}

const std::u16string_view* channelDatabase(std::u16string_view name) {
  for (const std::u16string_view& database : kDatabases) {
    // Both sides are lowered, so "house" finds "House".
    if (rt::LCase(database) == rt::LCase(name)) return &database;
  }
  return nullptr;
}

std::u16string valuePart(std::u16string_view sent) {
  // Everything before the first "_": "3_x" gives "3"; text without "_" is returned whole.
  return std::u16string(sent.substr(0, sent.find(u'_')));
}

std::u16string labelPart(std::u16string_view sent) {
  std::size_t mark = sent.find(u'_');
  // Everything after the first "_", so "3_a_b" gives "a_b"; text without "_" gives "".
  return mark == std::u16string_view::npos ? std::u16string() : std::u16string(sent.substr(mark + 1));
}

ChannelSearch::ChannelSearch(const ChannelKind& kind,
                             const std::function<std::u16string(std::u16string_view)>& value)
    : kind_(kind),
      config_(kind.config),
      province_(value(u"Province")),
      city_(value(u"City")),
      area_(value(u"Area")) {
  // A modelid that is not a whole number throws ScriptError here, before the channel values are
  // read.
  modelId_ = db::sqlIntegerText(Variant(value(u"modelid")));
  // Missing values are kept as "", so sent() finds each name of the kind.
  for (std::u16string_view name : kind.valueNames) values_.emplace_back(name, value(name));
  if (kind.config == u"house_esf") {
    // Channel_sb becomes a table name in statement, so only the two tables this channel allows are
    // accepted.
    channelSb_ = db::sqlIdentifier(sent(u"Channel_sb"), {u"house_sell", u"house_buy"});
  } else if (kind.config == u"house_zf") {
    channelSb_ = db::sqlIdentifier(sent(u"Channel_sb"), {u"house_hack", u"house_hire"});
  }
  if (isDating()) {
    // Results are discarded: these calls only make a non-number fail now; statement converts the
    // ages again.
    db::sqlInteger(Variant(sent(u"startage")));
    db::sqlInteger(Variant(sent(u"stopage")));
    if (!sent(u"height_").empty()) db::sqlInteger(Variant(sent(u"height_")));
    if (!valuePart(sent(u"lb")).empty()) db::sqlInteger(Variant(valuePart(sent(u"lb"))));
  }
}

bool ChannelSearch::isHouseListing() const {
  return kind_.config == u"house_esf" || kind_.config == u"house_zf";
}

bool ChannelSearch::isDating() const { return kind_.database == u"Love"; }

std::u16string ChannelSearch::sent(std::u16string_view name) const {
  // A linear search over at most five names; a name the kind does not read gives "".
  for (const auto& [n, v] : values_) {
    if (n == name) return v;
  }
  return {};
}

std::u16string ChannelSearch::keyBase() const {
  // Province "A", City "B" and Area "C" begin the key as "A_B_C"; each value then adds "_" and
  // itself, URL-encoded.
  std::u16string key = urlEncode(province_) + u"_" + urlEncode(city_) + u"_" + urlEncode(area_);
  if (kind_.config == u"house_spf") {
    return key + u"_" + urlEncode(sent(u"House_lx")) + urlEncode(sent(u"Walltime"));
  }
  for (const auto& [name, v] : values_) {
    // Labelled values add only their value part, so a search differing only in a label gives the
    // same key.
    key += u"_" + urlEncode(isLabelled(name) ? valuePart(v) : v);
  }
  return key;
}

std::u16string ChannelSearch::storedSearch() const {
  // storable drops "&" and "$|$" from each value, so the pairs split back apart and the page
  // module's content fields stay separate.
  std::u16string search = u"config=" + config_ + u"&action=depage&Province=" + storable(province_) +
                          u"&City=" + storable(city_) + u"&Area=" + storable(area_);
  for (const auto& [name, v] : values_) search += u"&" + std::u16string(name) + u"=" + storable(v);
  return search;
}

std::u16string ChannelSearch::encodedSearch() const {
  std::u16string search = u"config=" + config_ + u"&action=depage&Province=" + urlEncode(province_) +
                          u"&City=" + urlEncode(city_) + u"&Area=" + urlEncode(area_);
  for (const auto& [name, v] : values_) search += u"&" + std::u16string(name) + u"=" + urlEncode(v);
  return search;
}

std::u16string ChannelSearch::boxKeyPrefix() const {
  std::u16string key = u"bodybar_" + modelId_;
  // House listings add their kind: modelid 7 with house_sell gives "bodybar_7sell", with house_buy
  // "bodybar_7buy".
  if (kind_.config == u"house_esf") key += channelSb_ == u"house_sell" ? u"sell" : u"buy";
  if (kind_.config == u"house_zf") key += channelSb_ == u"house_hack" ? u"hack" : u"hire";
  return key;
}

std::u16string ChannelSearch::description() const {
  const std::u16string place = province_ + u" " + city_ + u" " + area_ + u" ";
  if (isDating()) {
    // Ages, then the labels of lb and photo_d, and the height with "CM" only when one was sent.
    std::u16string text = place + sent(u"startage") + u"岁-" + sent(u"stopage") + u"岁" + u" " +
                          labelPart(sent(u"lb")) + u" " + labelPart(sent(u"photo_d"));
    if (!sent(u"height_").empty()) text += u" " + sent(u"height_") + u"CM";
    return text;
  }
  if (kind_.config == u"job_work") {
    return place + sent(u"hy") + u" " + labelPart(sent(u"zn")) + u" " + labelPart(sent(u"zpclass"));
  }
  return {};
}

std::u16string ChannelSearch::placeClauses(std::u16string_view provinceColumn,
                                           std::u16string_view cityColumn,
                                           std::u16string_view areaColumn) const {
  std::u16string clauses;
  // The placeholder texts the forms send for an unchosen place add no clause.
  if (province_ != u"请选择省份") {
    std::u16string province = removeAll(province_, {u"省", u"市"});
    // If the province still contains 区 after the removals, only its first two characters are
    // matched.
    if (province.find(u'区') != std::u16string::npos) province = rt::Left(province, 2);
    clauses += u" And " + std::u16string(provinceColumn) + u" Like " + like(province);
  }
  if (city_ != u"城市") {
    clauses += u" And " + std::u16string(cityColumn) + u" Like " +
               like(removeAll(city_, {u"市", u"地区"}));
  }
  // An empty areaColumn skips the area filter; the dating and job statements pass one.
  if (!areaColumn.empty() && area_ != u"区县") {
    clauses += u" And " + std::u16string(areaColumn) + u" Like " +
               like(removeAll(area_, {u"区", u"县"}));
  }
  return clauses;
}

std::u16string ChannelSearch::statement(int year) const {
  if (kind_.config == u"house_spf") {
    std::u16string sql = u"Select Top 6 id,house_name From [house_new] Where House_lx Like " +
                         like(sent(u"House_lx")) + placeClauses(u"Province", u"City", u"qy");
    // Walltime is matched exactly, and only when one was sent.
    if (!sent(u"Walltime").empty()) sql += u" And Walltime = " + literal(sent(u"Walltime"));
    return sql + u" Order By id Desc";
  }
  if (isHouseListing()) {
    // channelSb_ is one of the two tables the constructor allowed, so it can stand as the table
    // name.
    std::u16string sql = u"Select Top 6 * From [" + channelSb_ + u"] Where wylx Like " +
                         like(sent(u"House_lx"));
    const std::u16string zj = sent(u"House_zj"), hx = sent(u"House_hx");
    if (!zj.empty()) sql += u" And zj = " + literal(zj);
    if (!hx.empty()) {
      // hx is matched both as sent and with 室 replaced by 房, so either spelling in the table
      // matches.
      sql += u" And (hx = " + literal(hx) + u" Or hx = " + literal(rt::Replace(hx, u"室", u"房")) +
             u")";
    }
    return sql + placeClauses(u"Province", u"City", u"qy") + u" And pass ='是' Order By id Desc";
  }
  if (isDating()) {
    // Ages become birth years: with year Y, startage 20 and stopage 30 the birthday year must lie
    // between Y-30 and Y-20.
    std::u16string sql = u"Select Top 6 * From [love_main]Where Year(birthday) <= " +
                         number(year - db::sqlInteger(Variant(sent(u"startage")))) +
                         u" And Year(birthday) >= " +
                         number(year - db::sqlInteger(Variant(sent(u"stopage")))) +
                         placeClauses(u"pro", u"city", u"");
    if (!sent(u"height_").empty()) sql += u" And height_ >" + db::sqlIntegerText(Variant(sent(u"height_")));
    // Only a photo_d value part of exactly "0" leaves out the photo condition; any other value, ""
    // included, requires a checked photo.
    if (valuePart(sent(u"photo_d")) != u"0") sql += u" And photo_d <> '' And photo_d_flag=1";
    const std::u16string lb = valuePart(sent(u"lb"));
    if (!lb.empty()) sql += u" And lb=" + db::sqlIntegerText(Variant(lb));
    // love_boy selects one sex and love_girl the other.
    return sql + (kind_.config == u"love_boy" ? u" And Sex='男' Order By id Desc"
                                              : u" And Sex='女' Order By id Desc");
  }
  // Any kind reaching this point is job_work, the last kind in the table.
  std::u16string sql = u"Select Top 6 * From [zp] Where zpclass=" +
                       literal(valuePart(sent(u"zpclass")));
  if (!sent(u"hy").empty()) sql += u" And trade Like " + like(sent(u"hy"));
  if (!valuePart(sent(u"zn")).empty()) sql += u" And zhineng=" + literal(valuePart(sent(u"zn")));
  return sql + placeClauses(u"gzdd", u"city", u"") + u" and yz=1 and state=1 Order By id Desc";
}

std::u16string ChannelSearch::itemTitle(const RowText& row) const {
  if (kind_.config == u"house_spf") return row(u"house_name");
  if (isHouseListing()) {
    // Which column names a listing depends on the listing's table.
    bool named = channelSb_ == u"house_sell" || channelSb_ == u"house_hack";
    return row(named ? u"house_name" : u"Address");
  }
  if (isDating()) {
    return row(u"username") + u" " + row(u"city") + u" " + row(u"height_") + u"CM " +
           row(u"weight_") + u"KG";
  }
  return row(u"job");
}

std::u16string ChannelSearch::itemLink(const RowText& row) const {
  if (kind_.config == u"house_spf") return u"sub_newhouse.asp?id=" + row(u"id");
  if (isHouseListing()) {
    // house_sell gives sub_sell.asp, house_hire sub_hire.asp, ...
    return u"sub_" + channelSb_.substr(6) + u".asp?id=" + row(u"id");
  }
  if (isDating()) return u"user_detail.asp?username=" + row(u"username");
  return u"Company/CompanyJob.asp?JobID=" + row(u"id");
}

std::u16string ChannelSearch::moreLink(std::u16string_view stored) const {
  if (!isHouseListing()) return std::u16string(stored);
  // The stored link is lowercased, then its list page swapped to the listing's kind: for
  // house_sell, "buy_list" becomes "sell_list"; the last return covers house_hire.
  std::u16string link = rt::LCase(stored);
  if (channelSb_ == u"house_sell") return rt::Replace(link, u"buy_list", u"sell_list");
  if (channelSb_ == u"house_buy") return rt::Replace(link, u"sell_list", u"buy_list");
  if (channelSb_ == u"house_hack") return rt::Replace(link, u"hire_list", u"hack_list");
  return rt::Replace(link, u"hack_list", u"hire_list");
}

std::u16string channelModuleTitle(std::u16string_view modelName, std::u16string_view channelSb,
                                  std::u16string_view config, std::u16string_view storedSearch,
                                  std::u16string_view description) {
  std::u16string title;
  // House listings mark the name by their table; dating and job modules put a channel word in
  // front of it; others keep it as it is.
  if (channelSb == u"house_sell") {
    title = std::u16string(modelName) + u"—出售";
  } else if (channelSb == u"house_buy") {
    title = std::u16string(modelName) + u"—求购";
  } else if (channelSb == u"house_hack") {
    title = std::u16string(modelName) + u"—出租";
  } else if (channelSb == u"house_hire") {
    title = std::u16string(modelName) + u"—求租";
  } else if (config == u"love_boy" || config == u"love_girl") {
    title = u"交友之" + std::u16string(modelName);
  } else if (config == u"job_work") {
    title = u"人才之" + std::u16string(modelName);
  } else {
    title = std::u16string(modelName);
  }
  if (description.empty()) {
    std::vector<std::u16string> pairs = rt::Split(storedSearch, u"&");
    // Starts at the third pair, skipping the config and action pairs that storedSearch writes
    // first.
    for (std::size_t i = 2; i < pairs.size(); ++i) {
      std::size_t mark = pairs[i].find(u'=');
      std::u16string_view name = std::u16string_view(pairs[i]).substr(0, mark);
      std::u16string v = mark == std::u16string::npos ? std::u16string() : pairs[i].substr(mark + 1);
      // Unchosen-place placeholders vanish, and Channel_sb is left out because the title already
      // shows the listing.
      v = removeAll(std::move(v), {u"请选择省份", u"城市", u"区县"});
      if (!v.empty() && name != u"Channel_sb") title += u" " + v;
    }
  } else {
    // description separates its parts with spaces, so the placeholders are removed together with
    // their trailing space.
    title += u" " + removeAll(std::u16string(description), {u"请选择省份 ", u"城市 ", u"区县 "});
  }
  // "$|$" would split the module's content.
  return removeAll(std::move(title), {u"$|$"});
}

}  // namespace vaxor::portal
