/*
 * Copies remote pictures into month folders below the site and rewrites harvested text to point at
 * the copies. copyListPicture and copyBodyPictures first create the month folder, then work out
 * each address's extension and absolute form and test the extension against the allowed list. Only
 * then do they hand the address to copy, which downloads through RemoteFetch, checks the bytes
 * with looksLikePicture and writes a new file with createFileAtomically. File names join the
 * current day, hour, minute and second with a number: up to 100 random three-digit draws first,
 * then 1000, 1001 and so on.
 */
#include "collector/picture_copies.h"

#include <random>
#include <vector>

#include "collector/remote_fetch.h"
#include "frame/frame.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "output/atomic_file.h"
#include "output/file_errors.h"

namespace vaxor::collector {
namespace {

constexpr auto npos = std::u16string_view::npos;
// Random numbers drawn for one name before counting on from 1000.
constexpr int kRandomDraws = 100;

// Numbers are written without padding, so in the stamp a day of 3 and an hour of 14 give "314";
// only the month is padded, by prepareMonthFolder.
std::u16string number(int32_t n) { return rt::CStr(Variant(n)); }

// The extension of a harvested picture address: after its last ".", trimmed, in lower case.
std::u16string extensionOf(std::u16string_view address) {
  // The last "." of the whole address decides, so " a/b.JPG " gives "jpg"; an address without any
  // "." gives "".
  const std::size_t dot = address.rfind(u'.');
  if (dot == npos) return {};
  return rt::LCase(rt::Trim(address.substr(dot + 1)));
}

bool allows(std::u16string_view allowed, std::u16string_view extension) {
  // A case-ignoring substring test, so an extension passes when it appears anywhere in `allowed`,
  // for example "jp" against a list holding "jpg".
  return rt::InStr(1, allowed, extension, true) > 0;
}

// The "src=" attributes of a body as the pattern "src=.+?( |>)" finds them, case ignored: from
// "src=" over at least one character up to the next blank or ">", within one line.
std::vector<std::u16string_view> sourceAttributes(std::u16string_view body) {
  std::vector<std::u16string_view> found;
  // Positions found in the lower-cased copy are used in `body` itself, which relies on
  // lower-casing keeping every unit in its place.
  const std::u16string lower = rt::LCase(body);
  std::size_t from = 0;
  while (true) {
    const std::size_t at = std::u16string_view(lower).find(u"src=", from);
    if (at == npos) break;
    const std::size_t first = at + 4;
    // "src=" at the very end or right before a line break has no character for ".+?" to take, so
    // the search goes on one unit past this "src=".
    if (first >= body.size() || body[first] == u'\n') {
      from = at + 1;
      continue;
    }
    // The search starts one after `first` because the match must take at least one character; in
    // "src=a>" `stop` is the ">" and the attribute is "src=a>".
    const std::size_t stop = body.find_first_of(u" >\n", first + 1);
    // A line break before any blank or ">" ends the line without a match, so the scan resumes
    // after the break.
    if (stop == npos || body[stop] == u'\n') {
      // No later "src=" of this line can end either.
      if (stop == npos) break;
      from = stop + 1;
      continue;
    }
    // The attribute keeps its closing blank or ">"; pictureTextOf strips it again.
    found.push_back(body.substr(at, stop + 1 - at));
    // Resuming after the terminator keeps matches from overlapping, as a global regular expression
    // would.
    from = stop + 1;
  }
  return found;
}

std::u16string pictureTextOf(std::u16string_view attribute) {
  // Every "src=" is removed, whatever its letter case.
  std::u16string text = rt::Replace(attribute, u"src=", u"", 1, -1, true);
  // `src="a.jpg">` becomes `a.jpg`.
  std::erase_if(text, [](char16_t c) { return c == u'"' || c == u'\'' || c == u' ' || c == u'>'; });
  return text;
}

}  // namespace

bool looksLikePicture(std::string_view b) {
  auto starts = [b](std::string_view magic) { return b.starts_with(magic); };
  // The four-byte prefixes that hold a NUL are built with explicit lengths, because a plain
  // literal would stop at its first NUL.
  return starts("GIF87a") || starts("GIF89a") || starts("\xFF\xD8\xFF") ||
         starts("\x89PNG\r\n\x1A\n") || (starts("BM") && b.size() > 26) ||
         (starts("RIFF") && b.size() > 12 && b.substr(8, 4) == "WEBP") ||
         starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4)) ||
         starts(std::string_view("\0\0\1\0", 4));
}

// For SaveUpFilesPath "up", kind "sgis" and month 3 the folder ends in "/sgis/<year>/03/"; month
// 11 stays "11".
std::u16string PictureCopies::prepareMonthFolder(std::u16string_view kind) {
  const Date now = frame_.now();
  const int32_t month = rt::Month(now);
  const std::u16string folder = rt::text(frame_.config.SaveUpFilesPath) + u"/" +
                                std::u16string(kind) + u"/" + number(rt::Year(now)) + u"/" +
                                (month < 10 ? u"0" : u"") + number(month) + u"/";
  const std::filesystem::path disk =
      frame_.server().MapPath(rt::text(frame_.config.SitePath) + folder);
  std::error_code error;
  // create_directories leaves an existing folder alone; any other error becomes a file error
  // thrown to the caller.
  std::filesystem::create_directories(disk, error);
  if (error) output::throwFileError(error.value(), disk);
  return folder;
}

std::optional<std::u16string> PictureCopies::copy(std::u16string_view address,
                                                  std::u16string_view folder,
                                                  std::u16string_view extension) {
  const std::optional<std::string> bytes = fetch_.fetchBytes(address);
  // A failed download or bytes that are not a picture return before anything touches the disk.
  if (!bytes || !looksLikePicture(*bytes)) return std::nullopt;
  const Date now = frame_.now();
  const std::u16string stamp = number(rt::Day(now)) + number(rt::Hour(now)) +
                               number(rt::Minute(now)) + number(rt::Second(now));
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  try {
    const std::filesystem::path disk =
        frame_.server().MapPath(rt::text(frame_.config.SitePath) + std::u16string(folder));
    const std::string_view pieces[] = {*bytes};
    for (int attempt = 0;; ++attempt) {
      // uniform draws from [0, 1), so a draw lies between 100 and 999; attempt 100 gives 1000,
      // attempt 101 gives 1001, and counting goes on until createFileAtomically reports success.
      const int32_t draw = attempt < kRandomDraws
                               ? static_cast<int32_t>(900 * uniform(frame_.random())) + 100
                               : 1000 + attempt - kRandomDraws;
      const std::u16string name = stamp + number(draw) + u"." + std::u16string(extension);
      // The returned path is the web path from `folder`, not the disk path.
      if (output::createFileAtomically(disk / toUtf8(name), pieces)) return std::u16string(folder) + name;
    }
  } catch (const ScriptError&) {
    return std::nullopt;  // a copy that cannot be written leaves the picture remote
  }
}

std::u16string PictureCopies::copyListPicture(std::u16string_view address, const PageBase& base,
                                              std::u16string_view allowed) {
  // The month folder is created before the extension check, so it exists even when the picture is
  // rejected.
  const std::u16string folder = prepareMonthFolder(u"sgis");
  std::u16string extension = extensionOf(address);
  // An address with no "." at all is treated as a jpg.
  if (address.find(u'.') == npos) extension = u"jpg";
  if (!allows(allowed, extension)) return {};
  return copy(absoluteLink(address, base.folder, base.head), folder, extension).value_or(u"");
}

void PictureCopies::copyBodyPictures(std::u16string& body, const PageBase& base,
                                     std::u16string_view allowed, std::u16string& files) {
  if (rt::InStr(1, body, u"src=", true) == 0) return;
  const std::u16string folder = prepareMonthFolder(u"sgis");
  // The attribute views point into this copy, because `body` is rewritten inside the loop and
  // views into it would dangle.
  const std::u16string original = body;
  for (std::u16string_view attribute : sourceAttributes(original)) {
    const std::u16string text = pictureTextOf(attribute);
    const std::u16string absolute = absoluteLink(text, base.folder, base.head);
    std::u16string extension = extensionOf(text);
    // "pic.php?id=3" gives "php?id=3", longer than four units, so it is treated as a jpg.
    if (extension.empty() || extension.size() > 4) extension = u"jpg";
    std::optional<std::u16string> path;
    if (allows(allowed, extension)) path = copy(absolute, folder, extension);
    if (path) {
      // Replace changes every occurrence of the attribute's text in the body, not just this
      // attribute.
      body = rt::Replace(body, text, u"[SitePath]" + *path);
      files += (files.empty() ? u"" : u"|") + *path;
    } else {
      // A picture that is not copied still has its relative text turned into the absolute address.
      body = rt::Replace(body, text, absolute);
    }
  }
}

}  // namespace vaxor::collector
