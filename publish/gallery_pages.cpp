/*
 * Writes a gallery's picture pages and its thumbnail index from the Info_Pic rows of one article.
 * write checks the layout parts and the divisors before reading the pictures, then walks them in
 * ImageNo order. Each picture gets its own page with previous, next and back links, and its
 * thumbnail cell is appended to the running index table. In a paged gallery a full index page is
 * written after every perPage pictures and the remainder at the end. Every page goes through
 * writePage, which writes a progress line, hands the file to PageWriter and flushes the response.
 */
#include "publish/gallery_pages.h"

#include "frame/frame.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/markup_escapes.h"
#include "host/runtime.h"
#include "output/page_writer.h"
#include "publish/filled_template.h"
#include "publish/name_folders.h"

namespace vaxor::publish {
namespace {

constexpr std::u16string_view kTableStart = u"<table width='100%' border='0'><tr>";

std::u16string decimal(int64_t n) {
  return rt::CStr(Variant::number(n));
}

// Non-numeric text such as a blank width does not count as zero.
bool isZero(const std::u16string& value) {
  Variant v(value);
  return rt::IsNumeric(v) && rt::CDbl(v) == 0;
}

// A count the gallery divides by: 0 is the runtime's division by zero.
int64_t divisor(const Variant& value, std::u16string_view what) {
  // Empty, Null and "" all count as 0 and raise DivisionByZero; "3" gives 3, a negative count
  // raises InvalidCall.
  int64_t n = value.isEmpty() || value.isNull() || rt::text(value).empty() ? 0 : rt::CLng(value);
  if (n == 0) throw ScriptError(err::DivisionByZero);
  if (n < 0) {
    throw ScriptError(err::InvalidCall,
                      std::u16string(what) + u" " + rt::text(value) + u" is less than one");
  }
  return n;
}

}  // namespace

std::u16string GalleryPages::siteAddress(const Variant& stored) const {
  std::u16string address = rt::text(stored);
  if (rt::InStr(1, address, u"http://", true) > 0 || rt::InStr(1, address, u"https://", true) > 0) {
    return address;
  }
  return rt::text(frame_.config.SitePath) + address;
}

std::vector<GalleryPages::Picture> GalleryPages::readPictures(const Variant& articleId) {
  db::Recordset rs;
  // The article id enters the query as integer text; ImageNo order fixes the neighbours and the
  // thumbnail order.
  rs.open(u"select ImageNo,ImageThumbsUrl,ImageUrl,ImageIntro from Info_Pic where GalleryID=" +
              db::sqlIntegerText(articleId) + u" order by ImageNo",
          frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
  std::vector<Picture> pictures;
  for (; !rs.eof(); rs.moveNext()) {
    pictures.push_back({rt::text(rs.field(0)), siteAddress(rs.field(1)), siteAddress(rs.field(2)),
                        rt::text(rs.field(3))});
  }
  rs.close();
  return pictures;
}

void GalleryPages::writePage(std::u16string path, std::u16string page,
                             std::u16string_view progress) {
  Response& response = frame_.response();
  response.Write(progress);
  writer_.writeToHtml(path, page);
  response.Write(u"<br>");
  response.Flush();
}

void GalleryPages::write(Gallery gallery) {
  // Runs before stem is built, since the paths below are made from gallery.folder and
  // gallery.name.
  takeLeadingFolders(gallery.folder, gallery.name, folders_);
  if (gallery.parts.size() < 3) throw ScriptError(err::SubscriptOutOfRange);
  const std::u16string& width = gallery.parts[0];
  const std::u16string& height = gallery.parts[1];
  const std::u16string& perRowText = gallery.parts[2];
  const int64_t perRow = divisor(Variant(perRowText), u"The thumbnails per row");
  // Paged only when the type is numeric and equals 1; otherwise perPage stays 0 and no path uses
  // it.
  const bool paged = rt::IsNumeric(gallery.paginationType) && rt::CDbl(gallery.paginationType) == 1;
  const int64_t perPage = paged ? divisor(gallery.picturesPerPage, u"The pictures per page") : 0;

  const std::vector<Picture> pictures = readPictures(gallery.articleId);
  const auto count = static_cast<int64_t>(pictures.size());
  const std::u16string stem = gallery.folder + u"/" + gallery.name;
  const std::u16string dotExtension = u"." + gallery.extension;
  auto picturePath = [&](const Picture& p) { return stem + u"_" + p.number + dotExtension; };
  auto indexPage = [&](int64_t k) { return stem + u"-" + decimal(k) + dotExtension; };
  const std::u16string index = stem + dotExtension;

  std::u16string pageLinks;
  if (paged) {
    // count / perPage + 1 links: 12 pictures at 5 per page give 3 links, matching the index pages
    // written after pictures 5 and 10 and the final one.
    for (int64_t k = 1; k <= count / perPage + 1; ++k) {
      pageLinks += u"<a href='" + indexPage(k) + u"'>" + decimal(k) + u"</a>&nbsp;";
    }
  }
  // The link row spans as many columns as a row of thumbnails.
  const std::u16string closeWithLinks = u"</tr><tr><td align='center' colspan='" + perRowText +
                                        u"'>" + pageLinks + u"</td></tr></table>";
  // A zero width leaves out the width and height attributes, so thumbnails keep their own size.
  const std::u16string thumbnailSize =
      isZero(width) ? u" border='0' hspace='4' vspace='4'></a><br><a href='"
                    : u" width='" + width + u"' height='" + height +
                          u"' border='0' hspace='4' vspace='4'></a><br><a href='";
  // Picture pages report the batch position; index pages report the run's sequence number.
  const std::u16string batchProgress = decimal(gallery.position) + u". " + gallery.title + u":";
  const std::u16string runProgress = decimal(gallery.sequence) + u". " + gallery.title + u":";
  // The template is split once here and filled again for every page.
  const FilledTemplate page(gallery.page, u"[ShowImg]");

  std::u16string thumbnails(kTableStart);
  int64_t indexNumber = 1;
  for (int64_t c = 1; c <= count; ++c) {
    const Picture& picture = pictures[static_cast<std::size_t>(c - 1)];
    const std::u16string path = picturePath(picture);
    thumbnails += u" <td valign='top'><table border='0'><tr><td align='center'><a href='" + path +
                  u"' target='_blank'><img src=" + unquotedAttributeText(picture.thumbnail) +
                  thumbnailSize + path + u"' target='_blank'>" + picture.intro +
                  u"</a></td></tr></table></td>";
    // A new row starts after every perRow-th thumbnail; with 4 per row, after pictures 4, 8 and so
    // on.
    if (c % perRow == 0) thumbnails += u"</tr><tr>";

    // The neighbours are the pictures before and after, whatever their numbers; a paged gallery
    // leads back to the index page that shows this picture.
    std::u16string navigation(kTableStart);
    navigation += u"<td align='center'>";
    // c counts from 1, so pictures[c - 2] is the previous picture and pictures[c] the next.
    navigation += c > 1 ? u"<a href='" + picturePath(pictures[c - 2]) + u"'>上一幅</a>&nbsp;"
                        : u"上一幅&nbsp;";
    navigation += c < count ? u"<a href='" + picturePath(pictures[c]) + u"'>下一幅</a>&nbsp;"
                            : u"下一幅&nbsp;";
    // The index page holding picture c is (c - 1) / perPage + 1: picture 6 at 5 per page is on
    // page 2.
    navigation += u"<a href='" + (paged ? indexPage((c - 1) / perPage + 1) : index) +
                  u"'>返回图集目录</a>&nbsp;<a href='javascript:window.close();'>关闭窗口</a>";
    writePage(
        path,
        page.with(navigation + u"<br><br><img src=" + unquotedAttributeText(picture.address) +
                  u" border='0'><br><br>" + navigation + u"</td></tr></table></td></tr></table>"),
        batchProgress);

    if (paged && c % perPage == 0) {
      writePage(indexPage(indexNumber), page.with(thumbnails + closeWithLinks), runProgress);
      // Each index page starts a new table; indexNumber then names the next page.
      thumbnails = kTableStart;
      ++indexNumber;
    }
  }
  if (paged) {
    // The last index page holds the remaining thumbnails; when count is a multiple of perPage it
    // holds none, which matches the extra link counted above.
    writePage(indexPage(indexNumber), page.with(thumbnails + closeWithLinks), runProgress);
  } else {
    // An unpaged index closes its table without the link row.
    writePage(index, page.with(thumbnails + u"</tr></table>"), runProgress);
  }
}

}  // namespace vaxor::publish
