/*
 * Fills a page template with the placeholders that belong to one article's kind. kindOf turns the
 * article's infoType into a kind from 1 to 6, or 0 for anything else. fillKindPlaceholders then
 * picks that kind's placeholders: the shared title, author, source and summary fields under names
 * of the kind, the pieces of otherParts, and for software, music and movies the rows read from
 * Info_Soft, Info_Music or Info_Mov by the article's ID. Stored text goes in through
 * neutralizeTags, because the labels in the page are expanded afterwards.
 */
#include "publish/article_kinds.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "frame/frame.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/markup_escapes.h"
#include "host/runtime.h"
#include "markup/tag_guard.h"
#include "markup/tag_scan.h"
#include "publish/article_values.h"

namespace vaxor::publish {
namespace {

// Kinds 1 to 6 in this order are the only infoType values that kindOf accepts.
enum Kind { Article = 1, Software, Gallery, Music, Movie, House };

using Fill = std::pair<std::u16string_view, std::u16string>;

// Stored text goes in with its label tags neutralized: the labels are expanded after this.
void fillAll(std::u16string& page, std::initializer_list<Fill> fills) {
  for (const auto& [placeholder, value] : fills) {
    // A placeholder missing from the page is skipped, so its value never goes through
    // neutralizeTags.
    if (page.find(placeholder) != std::u16string::npos) {
      markup::replaceAll(page, placeholder, markup::neutralizeTags(value));
    }
  }
}

void fillParts(std::u16string& page, const std::vector<std::u16string>& parts,
               std::initializer_list<std::u16string_view> placeholders) {
  // Placeholders and parts pair by position, so the i-th placeholder takes parts[i] and parts
  // needs at least as many entries as there are placeholders.
  std::size_t i = 0;
  for (std::u16string_view placeholder : placeholders) {
    if (page.find(placeholder) != std::u16string::npos) {
      markup::replaceAll(page, placeholder, markup::neutralizeTags(parts[i]));
    }
    ++i;
  }
}

void fillDownloads(std::u16string& page, const ArticleValues& article, frame::Frame& frame) {
  // Info_Soft is read only when the page has [Downcol] or [Downrow]. Each row becomes a link to
  // SoftDown.asp with its ID, placed side by side for [Downcol] and one per line for [Downrow].
  const bool byColumn = page.find(u"[Downcol]") != std::u16string::npos;
  const bool byRow = page.find(u"[Downrow]") != std::u16string::npos;
  if (!byColumn && !byRow) return;
  const std::u16string link = u"<a href='" + rt::text(frame.config.CgiPath) + u"SoftDown.asp?ID=";
  std::u16string columns, rows;
  db::Recordset rs;
  rs.open(u"select ID,SoftName from Info_Soft where SoftID=" + db::sqlIntegerText(article.id) +
              u" order by SoftNo",
          frame.site(), db::kCursorKeyset, db::kLockReadOnly);
  for (; !rs.eof(); rs.moveNext()) {
    const std::u16string item =
        link + rt::text(rs.field(0)) + u"'>·" + markup::neutralizeTags(rt::text(rs.field(1)));
    columns += item + u"</a>&nbsp;&nbsp;";
    rows += item + u"</a><br>";
  }
  rs.close();
  // With no rows, both placeholders become empty.
  markup::replaceAll(page, u"[Downcol]", columns);
  markup::replaceAll(page, u"[Downrow]", rows);
}

// The rows of Info_Music or Info_Mov, each a copy of the block's row template.
void fillRowBlock(std::u16string& page, const ArticleValues& article, frame::Frame& frame,
                  std::u16string_view table, std::u16string_view prefix) {
  const std::u16string open = u"[" + std::u16string(prefix) + u"]";
  const std::u16string close = u"[/" + std::u16string(prefix) + u"]";
  // Only the first [prefix] block is handled; without an opening tag or a closing tag after it,
  // the page stays as it is.
  const std::size_t begin = page.find(open);
  if (begin == std::u16string::npos) return;
  const std::size_t end = page.find(close, begin + open.size());
  if (end == std::u16string::npos) return;
  const std::u16string piece = page.substr(begin, end + close.size() - begin);
  const std::u16string row = page.substr(begin + open.size(), end - begin - open.size());
  const std::u16string p(prefix);
  // The column names double as row placeholders: for prefix Music, [MusicName] in the row takes
  // column MusicName, and [ID] takes column ID.
  const std::array<std::u16string, 9> columns = {u"ID",       p + u"ID",   p + u"No",
                                                 p + u"Name", p + u"Num",  p + u"UrlA",
                                                 p + u"UrlB", p + u"UrlC", p + u"UrlD"};
  std::u16string select = u"select ";
  // The select list holds the nine names in order, so field i is columns[i].
  for (std::size_t i = 0; i < columns.size(); ++i) select += (i ? u"," : u"") + columns[i];
  db::Recordset rs;
  // The rows are those whose <prefix>ID equals the article's ID, ordered by <prefix>No.
  rs.open(select + u" from " + std::u16string(table) + u" where " + p + u"ID=" +
              db::sqlIntegerText(article.id) + u" order by " + p + u"No",
          frame.site(), db::kCursorKeyset, db::kLockReadOnly);
  std::u16string rows;
  for (; !rs.eof(); rs.moveNext()) {
    // Each row gets a fresh copy of the template, and with no rows the block disappears.
    std::u16string copy = row;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      markup::replaceAll(copy, u"[" + columns[i] + u"]",
                         markup::neutralizeTags(rt::text(rs.field(static_cast<int>(i)))));
    }
    rows += copy;
  }
  rs.close();
  // replaceAll swaps every identical copy of the block for the rows.
  markup::replaceAll(page, piece, rows);
}

}  // namespace

int kindOf(const ArticleValues& article) {
  // A non-numeric infoType gives 0, which fills nothing.
  if (!rt::IsNumeric(article.infoType)) return 0;
  double kind = rt::CDbl(article.infoType);
  // Only whole numbers from 1 to 6 count: 2 gives Software, while 2.5 or 7 give 0.
  return kind >= static_cast<int>(Article) && kind <= static_cast<int>(House) &&
                 kind == static_cast<int>(kind)
             ? static_cast<int>(kind)
             : 0;
}

void fillKindPlaceholders(std::u16string& page, const ArticleValues& a, frame::Frame& frame) {
  switch (kindOf(a)) {
    case Article:
      fillAll(page, {{u"[Title]", a.title},
                     {u"[Author]", a.author},
                     {u"[CopyFrom]", a.copyFrom},
                     {u"[ShowSummary]", a.summary}});
      break;
    case Software: {
      // Parts are indexed up to n-1 below: parts 0 to 4 fill the five placeholders, and parts 5 to
      // 8 are used one by one.
      const auto parts = a.otherParts(9);
      fillAll(page, {{u"[Title]", a.title},
                     {u"[Author]", a.author},
                     {u"[Developer]", a.copyFrom},
                     {u"[SoftSummary]", a.summary}});
      fillParts(page, parts,
                {u"[SoftVer]", u"[SoftType]", u"[SoftLanguage]", u"[SoftLc]", u"[OpSystem]"});
      // The demo and registration addresses become links through outsideLink, labelled with their
      // plain text.
      fillAll(page, {{u"[DemoUrl]", outsideLink(parts[5], plainText(parts[5]))},
                     {u"[RegUrl]", outsideLink(parts[6], plainText(parts[6]))},
                     {u"[DecomPass]", parts[7]},
                     {u"[SoftSize]", parts[8]}});
      fillDownloads(page, a, frame);
      break;
    }
    case Gallery:
      fillAll(page, {{u"[Title]", a.title},
                     {u"[Author]", a.author},
                     {u"[CopyFrom]", a.copyFrom},
                     {u"[ImgSummary]", a.summary},
                     {u"[ShowContent]", a.body}});
      break;
    case Music: {
      const auto parts = a.otherParts(2);
      // Music reuses the shared fields under its own names: author fills [MusicLanguage] and
      // copyFrom fills [PublishCom].
      fillAll(page, {{u"[Title]", a.title},
                     {u"[MusicLanguage]", a.author},
                     {u"[PublishCom]", a.copyFrom},
                     {u"[MusicSummary]", a.summary},
                     {u"[PublishDate]", parts[0]},
                     {u"[AuthorIntro]", outsideLink(parts[1], u"歌手介绍")}});
      // The singer's introduction link carries a fixed label instead of its address.
      fillRowBlock(page, a, frame, u"Info_Music", u"Music");
      break;
    }
    case Movie: {
      const auto parts = a.otherParts(3);
      // For movies, author fills [Player]; houses below use the same placeholder and put copyFrom
      // in [Contact].
      fillAll(page, {{u"[Title]", a.title},
                     {u"[Player]", a.author},
                     {u"[PublishCom]", a.copyFrom},
                     {u"[MovSummary]", a.summary}});
      fillParts(page, parts, {u"[MovLanguage]", u"[MovSize]", u"[MovTime]"});
      fillRowBlock(page, a, frame, u"Info_Mov", u"Mov");
      break;
    }
    case House: {
      const auto parts = a.otherParts(13);
      fillAll(page, {{u"[Title]", a.title},
                     {u"[Player]", a.author},
                     {u"[Contact]", a.copyFrom},
                     {u"[ShowSummary]", a.summary}});
      fillParts(
          page, parts,
          {u"[HouseType]", u"[HouseAddress]", u"[HouseSaleLc]", u"[HouseArea]", u"[HouseModel]",
           u"[HousePriceLow]", u"[HousePriceMid]", u"[HouseBdDate]", u"[HouseCompDate]",
           u"[HouseSaleAddress]", u"[HouseSaleTel]", u"[HouseSaleFax]", u"[HouseSaleMail]"});
      break;
    }
    // Kind 0 leaves the page unchanged.
    default:
      break;
  }
}

}  // namespace vaxor::publish
