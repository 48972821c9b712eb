/*
 * Caches what every article page of a batch looks up. The cache is the publish context's shared
 * one when a context is current, otherwise the object's own. Each lookup fills its entry on first
 * use and returns a reference to the cached value after that.
 */
#include "publish/batch_lookups.h"

#include "fragments/fragments.h"
#include "frame/publish_context.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"

namespace vaxor::publish {

BatchLookups::BatchLookups(frame::Frame& frame, fragments::Fragments& fragments)
    : frame_(frame),
      fragments_(fragments),
      cache_(frame::PublishContext::current() ? frame::PublishContext::current()->shared<Cache>()
                                              : own_) {}

const std::u16string& BatchLookups::searchBox() {
  if (!cache_.searchBox) {
    Variant box;
    // Search box style 2, aimed at search.asp under the CGI path.
    Variant showType(2);
    fragments_.search.Zolt_ShowSearch(box, Variant(rt::text(frame_.config.CgiPath) + u"search.asp"),
                                      showType);
    cache_.searchBox = rt::text(box);
  }
  return *cache_.searchBox;
}

const std::vector<LinkWord>& BatchLookups::linkWords() {
  if (!cache_.linkWords) {
    cache_.linkWords.emplace();
    db::Recordset rs;
    rs.open(u"select LinkWord,WordUrl from LinkWord order by LinkWord Desc", frame_.site(),
            db::kCursorKeyset, db::kLockReadOnly);
    for (; !rs.eof(); rs.moveNext()) {
      cache_.linkWords->push_back({rt::text(rs.field(0)), rt::text(rs.field(1))});
    }
    rs.close();
  }
  return *cache_.linkWords;
}

const BatchLookups::ClassRow& BatchLookups::classRow(const Variant& classid) {
  const int64_t id = db::sqlInteger(classid);
  // A class missing from ArticleClass is cached too, with found false and an empty name, so it is
  // queried only once.
  auto [entry, added] = cache_.classes.try_emplace(id);
  if (added) {
    db::Recordset rs;
    rs.open(
        u"select RootID,ClassName From ArticleClass where Classid=" + rt::CStr(Variant::number(id)),
        frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    if (!rs.eof()) entry->second = {true, rs.field(0), rt::text(rs.field(1))};
    rs.close();
  }
  return entry->second;
}

const std::u16string& BatchLookups::className(const Variant& classid) {
  return classRow(classid).name;
}

const std::u16string& BatchLookups::rootClassName(const Variant& classid) {
  const ClassRow& row = classRow(classid);
  if (!row.found) throw ScriptError(err::NoCurrentRecord);
  const int64_t rootId = db::sqlInteger(row.rootId);
  auto [entry, added] = cache_.rootNames.try_emplace(rootId);
  if (added) {
    db::Recordset rs;
    // The group's name is that of its lowest ClassID with the same RootID; when there is no such
    // row the name stays empty, and that empty name is cached.
    rs.open(u"select top 1 ClassName from ArticleClass where RootID=" +
                rt::CStr(Variant::number(rootId)) + u" Order By ClassID Asc",
            frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    if (!rs.eof()) entry->second = rt::text(rs.field(0));
    rs.close();
  }
  return entry->second;
}

std::u16string BatchLookups::locationPath(const Variant& classid, const std::u16string& separator,
                                          const std::u16string& linkType, Variant& folder) {
  Variant path;
  auto show = [&] {
    fragments_.path.Zolt_ShowPath(path, folder, classid, Variant(-9), Variant(separator),
                                  Variant(linkType));
  };
  // Only a class path is the same for every article of the class; anything else is made anew.
  const auto id =
      rt::IsNumeric(classid) ? std::optional<int64_t>(db::sqlInteger(classid)) : std::nullopt;
  // Non-numeric and non-positive class ids get their path built anew each time and are never
  // cached.
  if (!id || *id <= 0) {
    show();
    return rt::text(path);
  }
  // Separator and link type are part of the key, since each pair gives a different path text.
  auto key = std::make_tuple(*id, separator, linkType);
  auto found = cache_.paths.find(key);
  if (found == cache_.paths.end()) {
    show();
    found = cache_.paths.emplace(key, Path{path, folder, frame_.currentClass}).first;
  }
  // A cached path restores the folder and current class it left the first time, so later articles
  // of the class see the same effects as if ShowPath had run.
  folder = found->second.folder;
  frame_.currentClass = found->second.current;
  return rt::text(found->second.text);
}

}  // namespace vaxor::publish
