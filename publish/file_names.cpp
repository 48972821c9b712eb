/*
 * Builds article file names from a creation time and a class's naming pattern, and offers two
 * folder helpers for the administration pages. makeFileName turns the time into text parts and
 * asks patternFor for a pattern: the class's own, the site's default, or "" for the built-in form.
 * It then substitutes the "|year" to "|second" tokens. The Zolf_ entries run their work inside
 * frame_.guard, so a failure is reported there and the returned Variant keeps its default value.
 * The folder helpers map paths through the host's MapPath: one creates a folder below the web
 * root, the other tests whether a folder exists.
 */
#include "publish/file_names.h"

#include <sys/stat.h>

#include <cerrno>
#include <random>

#include "frame/frame.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "host/page/server.h"
#include "host/real_path.h"
#include "host/runtime.h"
#include "output/file_errors.h"
#include "output/published_folders.h"

namespace vaxor::publish {
namespace {

// Keeps only the last two decimal digits, zero-padded, so values 0 to 99 give two characters: 7
// gives "07" and 123 gives "23".
std::u16string twoDigits(int32_t n) {
  return {static_cast<char16_t>(u'0' + n / 10 % 10), static_cast<char16_t>(u'0' + n % 10)};
}

// A disk path as the pages write it (backslashes allowed) in this system's form.
std::filesystem::path diskPath(std::u16string_view text) {
  std::u16string slashed(text);
  for (char16_t& c : slashed) {
    if (c == u'\\') c = u'/';
  }
  // lexically_normal resolves "." and ".." segments, so "a/./b/../c" becomes "a/c" before the
  // web-root checks compare paths.
  return std::filesystem::path(toUtf8(slashed)).lexically_normal();
}

}  // namespace

std::u16string FileNames::patternFor(const Variant& classid) {
  db::Recordset rs;
  // The class id reaches the SQL text only as the integer text made by sqlIntegerText.
  rs.open(u"select FileNameFormat From ArticleClass where ClassID=" + db::sqlIntegerText(classid),
          frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
  std::u16string siteDefault = rt::text(frame_.config.MakeFileNameFormat);
  // An unknown class falls back to the site's default pattern.
  if (rs.eof()) return siteDefault;
  // A class whose pattern is Null uses the built-in form, not the site's default.
  const Variant& own = rs.field(0);
  if (own.isNull()) return {};
  std::u16string pattern = rt::text(own);
  // An empty pattern also falls back to the site default; if that is empty too, makeFileName uses
  // the built-in form.
  return pattern.empty() ? siteDefault : pattern;
}

std::u16string FileNames::makeFileName(Date time, const Variant& classid) {
  std::u16string year = rt::CStr(Variant(rt::Year(time)));
  std::u16string month = twoDigits(rt::Month(time));
  std::u16string day = twoDigits(rt::Day(time));
  std::u16string hour = twoDigits(rt::Hour(time));
  std::u16string minute = twoDigits(rt::Minute(time));
  // 99 to 197 drawn, its last two digits kept: 99 or 00 to 97.
  std::uniform_int_distribution<int32_t> draw(99, 197);
  // The second is four digits, the time's seconds followed by the random pair: at second 9 with a
  // draw of 123 it is "09" + "23" = "0923".
  std::u16string second = twoDigits(rt::Second(time)) + twoDigits(draw(frame_.random()) % 100);
  std::u16string pattern = patternFor(classid);
  // Built-in form: year, "/", month, "/", then day, hour, minute and the four-digit second run
  // together with no separator.
  if (pattern.empty()) return year + u"/" + month + u"/" + day + hour + minute + second;
  // Each token is replaced wherever it occurs; any other text in the pattern, such as "/" between
  // folders, is kept as written.
  pattern = rt::Replace(pattern, u"|year", year);
  pattern = rt::Replace(pattern, u"|month", month);
  pattern = rt::Replace(pattern, u"|day", day);
  pattern = rt::Replace(pattern, u"|hour", hour);
  pattern = rt::Replace(pattern, u"|minute", minute);
  return rt::Replace(pattern, u"|second", second);
}

Variant FileNames::Zolf_makefilename(const Variant& strtime, const Variant& classid) {
  Variant name;
  frame_.guard(u"zolcode.zolf_makefilename",
               [&] { name = Variant(makeFileName(rt::CDate(strtime), classid)); });
  return name;
}

Variant FileNames::Zolf_MakeNewsDir(const Variant& foldername) {
  Variant made;
  frame_.guard(u"zolcode.zolf_makenewsdir", [&] {
    std::filesystem::path folder = diskPath(rt::text(foldername));
    std::filesystem::path root = frame_.server().MapPath(u"/");
    // The folder must pass both the lexical isBelow test and staysInside with links allowed for
    // folders only; otherwise a kMapPathError ScriptError is raised before anything is created.
    if (!output::isBelow(folder, root) || !staysInside(folder, root, LinkUse::FoldersOnly)) {
      throw ScriptError(kMapPathError, u"The folder \"" + rt::text(foldername) +
                                           u"\" does not lie below the web root");
    }
    // mkdir creates only the last segment. An existing folder or a missing parent fails with
    // errno, which throwFileError turns into the reported error.
    if (::mkdir(folder.c_str(), 0777) != 0) output::throwFileError(errno, folder);
    made = Variant(true);
  });
  return made;
}

Variant FileNames::Zolf_CheckDir(Variant& FolderPath) {
  Variant exists;
  frame_.guard(u"zolcode.zolf_checkdir", [&] {
    std::u16string relative = rt::text(FolderPath);
    Server& server = frame_.server();
    // The argument is overwritten before the test, so the caller gets the disk path even when the
    // folder does not exist.
    FolderPath = Variant(fromUtf8(server.MapPath(u".").string()) + u"/" + relative);
    struct stat info {};
    std::filesystem::path folder = server.MapPath(u"./" + relative);
    // True only when stat succeeds and the entry is a directory; a plain file of that name gives
    // false.
    exists = Variant(::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
  });
  return exists;
}

}  // namespace vaxor::publish
