/*
 * Turns a selected article row into the texts its page shows. ArticleColumns finds the column
 * indexes once per batch and passes the ones that are read to the recordset; ArticleValues then
 * converts the current row, escaping names and titles, turning "name|address" authors and sources
 * into links, and putting the site's no-picture image in for missing pictures. The body is built
 * from the stored content at construction and finished by prepareBody once the batch's link words
 * are known.
 */
#include "publish/article_values.h"

#include "frame/text_helpers.h"
#include "host/db/recordset.h"
#include "host/markup_escapes.h"
#include "host/runtime.h"

namespace vaxor::publish {
namespace {

constexpr int32_t kTitleLineWidth = 255;

// A single space, so the page gets a space rather than nothing for empty stored text.
std::u16string orBlank(std::u16string text) {
  return text.empty() ? u" " : text;
}

// Author, source and editor are names, shown as plain text.
std::u16string mailLink(const std::u16string& author) {
  // "Name|addr" becomes a mailto link on the escaped name; parts after the second are ignored, and
  // text without "|" is only escaped.
  if (author.find(u'|') == std::u16string::npos) return orBlank(plainText(author));
  std::vector<std::u16string> parts = rt::Split(author, u"|");
  return u"<a href=mailto:" + unquotedAttributeText(parts[1]) + u" target=_blank>" +
         plainText(parts[0]) + u"</a>";
}

std::u16string sourceLink(const std::u16string& source) {
  if (source.find(u'|') == std::u16string::npos) return orBlank(plainText(source));
  std::vector<std::u16string> parts = rt::Split(source, u"|");
  // The source's second part becomes the link target through outsideLink.
  return outsideLink(parts[1], plainText(parts[0]));
}

std::u16string pictureOr(const Variant& stored, const std::u16string& sitePath) {
  std::u16string picture = rt::text(stored);
  // An empty stored value gives sitePath + "images/nopic.gif"; a stored one is escaped for use in
  // an attribute.
  return picture.empty() ? sitePath + u"images/nopic.gif" : attributeText(picture);
}

}  // namespace

std::u16string pageTitle(const Variant& stored) {
  const std::u16string decoded = frame::decodeTitleEntities(rt::text(stored));
  // Measured on the decoded text: a decoded length below 255 is only re-encoded, anything longer
  // goes to wrapTitleLines.
  if (decoded.size() < static_cast<std::size_t>(kTitleLineWidth)) {
    return frame::encodeTitleEntities(decoded);
  }
  return frame::wrapTitleLines(decoded, kTitleLineWidth);
}

ArticleColumns::ArticleColumns(db::Recordset& rs)
    : id(rs.requireColumn(u"ArticleID")),
      classId(rs.requireColumn(u"Classid")),
      infoType(rs.requireColumn(u"InfoType")),
      title(rs.requireColumn(u"Title")),
      subTitle(rs.requireColumn(u"SubTitle")),
      content(rs.requireColumn(u"Content")),
      summary(rs.requireColumn(u"Summary")),
      keywords(rs.requireColumn(u"KeyVAX")),
      author(rs.requireColumn(u"Author")),
      copyFrom(rs.requireColumn(u"CopyFrom")),
      editor(rs.requireColumn(u"Editor")),
      updateTime(rs.requireColumn(u"UpdateTime")),
      stars(rs.requireColumn(u"Stars")),
      defaultPic(rs.requireColumn(u"DefaultPicUrl")),
      infoPic(rs.requireColumn(u"InfoPicUrl")),
      uploadFiles(rs.requireColumn(u"UploadFiles")),
      paginationType(rs.requireColumn(u"PaginationType")),
      maxChars(rs.requireColumn(u"MaxCharPerPage")),
      fileName(rs.requireColumn(u"filename")),
      folder(rs.requireColumn(u"filepath")),
      layoutPath(rs.requireColumn(u"LayoutPath")),
      isLink(rs.requireColumn(u"IsLink")),
      language(rs.requireColumn(u"Language")),
      otherText(rs.requireColumn(u"othertext")),
      published(rs.requireColumn(u"Tohtml")) {
  const int read[] = {id,       classId,    infoType,   title,       subTitle,       content,
                      summary,  keywords,   author,     copyFrom,    editor,         updateTime,
                      stars,    defaultPic, infoPic,    uploadFiles, paginationType, maxChars,
                      fileName, folder,     layoutPath, isLink,      language,       otherText};
  rs.want(read);
}

ArticleValues::ArticleValues(db::Recordset& rs, const ArticleColumns& c,
                             const std::u16string& sitePath)
    : id(rs.field(c.id)),
      classId(rs.field(c.classId)),
      infoType(rs.field(c.infoType)),
      title(pageTitle(rs.field(c.title))),
      subTitle(pageTitle(Variant(rt::Trim(rt::text(rs.field(c.subTitle)))))),
      author(mailLink(rt::Trim(rt::text(rs.field(c.author))))),
      copyFrom(sourceLink(rt::text(rs.field(c.copyFrom)))),
      editor(orBlank(plainText(rt::text(rs.field(c.editor))))),
      summary(orBlank(frame::showStr(rt::text(rs.field(c.summary))))),
      content(rt::text(rs.field(c.content))),
      keywords(rs.field(c.keywords)),
      updateTime(rs.field(c.updateTime)),
      stars(rs.field(c.stars)),
      defaultPic(pictureOr(rs.field(c.defaultPic), sitePath)),
      infoPic(pictureOr(rs.field(c.infoPic), sitePath)),
      storedDefaultPic(rs.field(c.defaultPic)),
      storedInfoPic(rs.field(c.infoPic)),
      uploadFiles(rs.field(c.uploadFiles)),
      paginationType(rs.field(c.paginationType)),
      maxChars(rs.field(c.maxChars)),
      fileName(rs.field(c.fileName)),
      folder(rs.field(c.folder)),
      layoutPath(rs.field(c.layoutPath)),
      otherText(rs.field(c.otherText)) {
  const Variant& language = rs.field(c.language);
  // An empty language value gives 0; otherwise it is converted with CLng.
  this->language = rt::text(language).empty() ? 0 : rt::CLng(language);
  // An IsLink that cannot be compared with 0 counts as not linking words.
  linksWords = rt::compare(rs.field(c.isLink), Variant(0)).value_or(0) != 0;
  body = frame::showStr(content);
}

void ArticleValues::prepareBody(std::span<const LinkWord> words, const std::u16string& sitePath) {
  // Linking runs before the site path goes in, so any "[SitePath]" the linking adds is replaced as
  // well.
  if (linksWords && !words.empty()) body = linkWords(body, words);
  body = rt::Replace(body, u"[SitePath]", sitePath);
}

std::vector<std::u16string> ArticleValues::otherParts(std::size_t needed) const {
  const std::u16string text = rt::text(otherText);
  std::vector<std::u16string> parts;
  // Without any "|" the parts stay empty even for non-empty text: "a|b|c" gives three parts, "abc"
  // none, so needed 1 fails on it.
  if (text.find(u'|') != std::u16string::npos) parts = rt::Split(text, u"|");
  if (parts.size() < needed) throw ScriptError(err::SubscriptOutOfRange);
  return parts;
}

}  // namespace vaxor::publish
