// The simple-label step of the expander: each "[zolt]name[/zolt]" becomes the text of the label
// file "/Templets/Model/name.xml", whose own simple labels are expanded by later rounds.

#include <algorithm>
#include <filesystem>
#include <vector>

#include "frame/frame.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/page/server.h"
#include "host/real_path.h"
#include "host/runtime.h"
#include "labels/label_cache.h"
#include "labels/label_expander.h"
#include "labels/label_paths.h"
#include "markup/tag_guard.h"
#include "markup/tag_scan.h"
#include "render/article_item.h"

namespace vaxor::labels {
namespace {

// Labels followed inside labels; a chain deeper than this is taken for a mistake of the site.
constexpr std::size_t kMaxNesting = 64;
// How much text the rounds may search, in page sizes: labels that each include many others can
// take rounds without end even within the page size.
constexpr std::size_t kScannedPages = 16;

std::u16string missingLabel(std::u16string_view name) {
  return u"[无此简单标签：" + std::u16string(name) + u"]";
}

std::u16string labelLoop(std::u16string_view name) {
  return u"[简单标签循环引用：" + std::u16string(name) + u"]";
}

// A label's text in the page, with the end of the text it put there. Rounds take the first
// label of the text, so the labels being expanded nest like the text they came from.
struct Enclosing {
  std::u16string name;
  std::size_t end;
};

// The text grows by `growth` characters for every occurrence of the piece that is replaced;
// ScriptError 7 naming the label when that would take the page beyond `limit` characters.
void requireRoom(std::u16string_view text, markup::Piece piece, std::size_t replacementSize,
                 std::size_t limit, std::u16string_view name) {
  if (replacementSize <= piece.size()) return;
  const std::size_t growth = replacementSize - piece.size();
  auto fail = [&] {
    throw ScriptError(err::OutOfMemory,
                      u"Out of memory: the label '" + std::u16string(name) +
                          u"' would grow the page beyond " +
                          rt::CStr(Variant::number(static_cast<int64_t>(limit))) +
                          u" characters; labels that include each other over and over multiply "
                          u"the page");
  };
  // At most one occurrence per piece length remains; count them only when that bound is too much.
  const std::size_t most = (text.size() - piece.begin) / piece.size();
  if (text.size() + most * growth <= limit) return;
  const std::u16string_view found = text.substr(piece.begin, piece.size());
  std::size_t size = text.size();
  for (std::size_t at = piece.begin; at != std::u16string_view::npos;
       at = markup::findTag(text, found, at + found.size())) {
    size += growth;
    if (size > limit) fail();
  }
}

}  // namespace

void LabelExpander::expandSimpleLabels(std::u16string& text) {
  const std::size_t limit = frame_.maxPageCharacters();
  std::vector<Enclosing> enclosing;
  std::size_t from = 0;
  std::size_t scanned = 0;
  while (auto piece = markup::firstSimpleLabel(text, from)) {
    const std::u16string name = markup::withoutTags(
        std::u16string_view(text).substr(piece->begin, piece->size()), markup::kSimpleLabelTags);
    while (!enclosing.empty() && enclosing.back().end <= piece->begin) enclosing.pop_back();
    scanned += text.size() - piece->begin;
    if (scanned / kScannedPages > limit) {
      throw ScriptError(err::OutOfMemory,
                        u"Out of memory: the labels of the page take too long "
                        u"to expand; the last one was '" +
                            name + u"'");
    }
    const bool loops = std::any_of(enclosing.begin(), enclosing.end(),
                                   [&](const Enclosing& e) { return e.name == name; });
    if (!loops && enclosing.size() >= kMaxNesting) {
      throw ScriptError(err::OutOfStackSpace,
                        u"Out of stack space: the label '" + name + u"' stands " +
                            rt::CStr(Variant::number(static_cast<int64_t>(enclosing.size()))) +
                            u" labels deep; labels are followed no deeper than that");
    }
    const std::u16string replacement = loops ? labelLoop(name) : simpleLabelText(name);
    requireRoom(text, *piece, replacement.size(), limit, name);

    std::vector<std::size_t> starts;
    markup::replaceEverywhere(text, *piece, replacement, &starts);
    // The enclosing labels' texts grew or shrank with every occurrence inside them.
    const auto change = static_cast<std::ptrdiff_t>(replacement.size()) -
                        static_cast<std::ptrdiff_t>(piece->size());
    for (Enclosing& e : enclosing) {
      const auto inside = std::lower_bound(starts.begin(), starts.end(), e.end) - starts.begin();
      e.end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(e.end) + change * inside);
    }
    if (!loops) enclosing.push_back({name, piece->begin + replacement.size()});
    from = markup::resumeAt(piece->begin, markup::kSimpleLabelTags);
  }
}

std::u16string LabelExpander::simpleLabelText(const std::u16string& name) {
  const std::optional<std::u16string> webPath = labelWebPath(name);
  if (!webPath) return missingLabel(name);
  std::filesystem::path file;
  try {
    const Server& server = frame_.server();
    file = server.MapPath(*webPath);
    // A link in the label folder may not lead a label file out of it.
    if (!staysInside(file, server.MapPath(kLabelFolder))) return missingLabel(name);
  } catch (const ScriptError& e) {
    if (e.number() != kMapPathError) throw;
    return missingLabel(name);
  }
  const LabelLoad load = labels_.load(file);
  if (!load) return missingLabel(name);
  const LabelFile& label = *load.label;

  const std::optional<int32_t> type = label.type();
  if (!type) {
    throw ScriptError(err::TypeMismatch,
                      u"Type mismatch: the label type '" + label.CodeType + u"' of " + name);
  }
  std::u16string css = label.CodeCss;
  switch (*type) {
    case 1:
      if (css.find(u"[ClassName]") != std::u16string::npos ||
          css.find(u"[ClassMoreLink]") != std::u16string::npos) {
        fillClassPlaceholders(css, label.CodeAttr);
      }
      markup::replaceAll(css, u"[/vaxor]", u"┊" + label.CodeAttr + u"[/vaxor]");
      break;
    case 11:
      markup::replaceAll(css, u"[/vaxorec]", u"┊" + label.CodeAttr + u"[/vaxorec]");
      break;
    case 2:
      markup::replaceAll(css, u"[/vaxorc]", u"┆" + label.CodeAttr + u"[/vaxorc]");
      break;
    default:
      break;
  }
  return css;
}

void LabelExpander::fillClassPlaceholders(std::u16string& css, const std::u16string& options) {
  const std::u16string first = options.substr(0, options.find(u','));
  const int32_t classId = first.empty() ? 0 : rt::CLng(Variant(first));
  if (classId <= 0) {
    markup::replaceAll(css, u"[ClassMoreLink]", u"");
    return;
  }
  db::Recordset cls;
  cls.open(u"select ClassName,LayoutPath,filepath,RootID from ArticleClass where Classid=" +
               rt::CStr(Variant(classId)),
           frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
  const std::u16string className = markup::neutralizeTags(rt::text(cls.field(u"ClassName")));
  const std::u16string layoutPath = rt::text(cls.field(u"LayoutPath"));
  const std::u16string link = layoutPath.empty()
                                  ? std::u16string()
                                  : rt::text(frame_.config.SitePath) +
                                        markup::neutralizeTags(rt::text(cls.field(u"filepath"))) +
                                        u"/index." + render::pageExtension(layoutPath);
  const std::u16string rootId = db::sqlIntegerText(cls.field(u"RootID"));
  cls.close();

  db::Recordset root;
  root.open(u"select top 1 ClassName from ArticleClass where RootID=" + rootId +
                u" Order By ClassID Asc",
            frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
  const std::u16string rootName = markup::neutralizeTags(rt::text(root.field(u"ClassName")));
  root.close();

  markup::replaceAll(css, u"[ClassMoreLink]", link);
  markup::replaceAll(css, u"[ClassName]", className);
  markup::replaceAll(css, u"[RootClassName]", rootName);
}

}  // namespace vaxor::labels
