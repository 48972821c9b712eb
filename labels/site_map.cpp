/*
 * Builds the site map HTML from every ArticleClass row in RootID, OrderID order. Each row's Depth
 * and NextID decide the tree lines drawn before its link.
 */
#include "labels/site_map.h"

#include <array>

#include "frame/frame.h"
#include "host/db/recordset.h"
#include "host/runtime.h"
#include "markup/tag_guard.h"

namespace vaxor::labels {

std::u16string buildSiteMap(frame::Frame& frame) {
  const std::u16string sitePath = rt::text(frame.config.SitePath);
  db::Recordset rs;
  rs.open(u"Select * From ArticleClass order by RootID,OrderID", frame.site(), db::kCursorKeyset,
          db::kLockReadOnly);
  // Column indexes are resolved once, before the loop, and each must exist.
  const int cDepth = rs.requireColumn(u"Depth"), cNext = rs.requireColumn(u"NextID"),
            cFolder = rs.requireColumn(u"FilePath"), cName = rs.requireColumn(u"ClassName"),
            cLink = rs.requireColumn(u"LinkUrl");
  // Whether the last class seen at each depth has a later sibling: its descendants then draw a
  // line at that depth.
  std::array<bool, 21> siblingsFollow{};
  std::u16string map;
  for (; !rs.eof(); rs.moveNext()) {
    const int32_t depth = rt::CLng(rs.field(cDepth));
    // Depth must be 0 to 20 to index the 21 flags.
    if (depth < 0 || depth >= static_cast<int32_t>(siblingsFollow.size())) {
      throw ScriptError(err::SubscriptOutOfRange, u"Subscript out of range: class depth " +
                                                      rt::CStr(Variant(depth)));
    }
    const auto next = rt::compare(rs.field(cNext), Variant(0));
    // When the comparison gives no result, the class counts as having no later sibling.
    const bool hasNext = next && *next > 0;
    siblingsFollow[depth] = hasNext;
    // Depth 0 draws nothing. For depth 2 under a parent with a later sibling, the output is
    // "&nbsp;&nbsp;│&nbsp;&nbsp;├&nbsp;" when this class has a later sibling too.
    for (int32_t level = 1; level <= depth; ++level) {
      map += u"&nbsp;&nbsp;";
      if (level == depth) {
        map += hasNext ? u"├&nbsp;" : u"└&nbsp;";
      } else {
        map += siblingsFollow[level] ? u"│" : u"&nbsp;";
      }
    }
    map += u"<a href='" + sitePath + markup::neutralizeTags(rt::text(rs.field(cFolder))) + u"'>" +
           markup::neutralizeTags(rt::text(rs.field(cName)));
    // A class with a LinkUrl gets a suffix after its name.
    if (!rt::text(rs.field(cLink)).empty()) map += u"(外)";
    map += u"</a><br>";
  }
  rs.close();
  return map;
}

}  // namespace vaxor::labels
