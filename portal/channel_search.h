#pragma once
// A search of one site channel as the channel search forms send it: the channels the portal
// knows, the values each takes, and what a search becomes (the statement on the channel's
// database, the stored search of a module, its box key, its title). Pure text: the caller reads
// the rows and writes the answer.
//
// Outside input never changes a statement: the channel comes from the table below, the table
// of a house listing from the two its channel allows, numbers are checked as whole numbers when
// the search is read (before any statement runs), and texts go in as literals, which the
// connection binds.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vaxor::portal {

// One channel: the Config value of its forms, the database it lives in, the request values it
// takes (in the order the stored search keeps them), and the cut length of its item titles.
struct ChannelKind {
  std::u16string_view config;
  std::u16string_view database;  // "House", "Love" or "Job"
  std::span<const std::u16string_view> valueNames;
  int cut;
  // The application value that holds the address of the channel's public site.
  std::u16string_view siteSetting;
};

// The channel of a Config value, spelled exactly; nullptr for anything else.
const ChannelKind* channelKind(std::u16string_view config);
// The channel databases a page may open (ASCII case ignored), in their spelling; nullptr for
// any other name.
const std::u16string_view* channelDatabase(std::u16string_view name);

// A value the forms send as value and label joined by "_" (value first); a value without "_"
// has an empty label.
std::u16string valuePart(std::u16string_view sent);
std::u16string labelPart(std::u16string_view sent);

// A row of the channel's statement, column by name ("" for Null).
using RowText = std::function<std::u16string(std::u16string_view column)>;

class ChannelSearch {
 public:
  // Reads the search from the request values (`value` answers "" for a missing one).
  // ScriptError 13 when modelid, an age, the height or the lb value is not a whole number, and
  // 5 when Channel_sb names a listing the channel does not have: nothing has been read from any
  // database then.
  ChannelSearch(const ChannelKind& kind,
                const std::function<std::u16string(std::u16string_view)>& value);

  const ChannelKind& kind() const { return kind_; }
  const std::u16string& modelId() const { return modelId_; }  // a whole number
  const std::u16string& channelSb() const { return channelSb_; }
  bool isHouseListing() const;  // house_esf or house_zf
  bool isDating() const;        // love_boy or love_girl

  // URL-encoded place names and channel values joined by "_": what the box key digests.
  std::u16string keyBase() const;
  // "config=...&action=depage&Province=..." with the values as sent (the stored search of a
  // module), or URL-encoded (the search in a link).
  std::u16string storedSearch() const;
  std::u16string encodedSearch() const;
  // "bodybar_" + modelid and, for house listings, the listing's kind; the caller appends "_"
  // and the digest of keyBase().
  std::u16string boxKeyPrefix() const;
  // The words a dating or job module's title ends with; "" for the house channels.
  std::u16string description() const;

  // The channel's statement, newest six first; `year` is the current year for the ages.
  std::u16string statement(int year) const;
  // The title and the link path (below the channel's public site) of a row of the statement.
  std::u16string itemTitle(const RowText& row) const;
  std::u16string itemLink(const RowText& row) const;
  // The module's more link as a house listing shows it: lower case, with the list page of the
  // listing's kind; other channels keep it as stored.
  std::u16string moreLink(std::u16string_view stored) const;

 private:
  std::u16string sent(std::u16string_view name) const;
  std::u16string placeClauses(std::u16string_view provinceColumn, std::u16string_view cityColumn,
                              std::u16string_view areaColumn) const;

  const ChannelKind& kind_;
  std::u16string config_, province_, city_, area_, modelId_, channelSb_;
  // The channel values as sent, in the order of the kind's names.
  std::vector<std::pair<std::u16string_view, std::u16string>> values_;
};

// The title of a channel module added to a page: the module's name marked with the listing or
// the channel, then the words of the search (`description` when it has any, else the values of
// the stored search without the placeholders of unchosen places).
std::u16string channelModuleTitle(std::u16string_view modelName, std::u16string_view channelSb,
                                  std::u16string_view config, std::u16string_view storedSearch,
                                  std::u16string_view description);

}  // namespace vaxor::portal
