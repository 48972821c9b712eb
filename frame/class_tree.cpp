/*
 * Builds comma-separated ID lists of a class and its descendants from the parent paths in the
 * class table, and reads one class's parent path. Each public method runs inside the frame's guard
 * under a label, so a failure is reported and the method returns normally. The IDs go through the
 * SQL checking helpers before any statement is built from them. appendChildren then grows the
 * caller's variant in place.
 */
#include "frame/class_tree.h"

#include "frame/frame.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"

namespace vaxor::frame {
namespace {

constexpr std::u16string_view kLabel = u"zolcode.zolt_sunClassid";

// Removes only the space character; tabs and other blanks stay.
std::u16string withoutBlanks(std::u16string_view s) {
  std::u16string out;
  for (char16_t c : s) {
    if (c != u' ') out.push_back(c);
  }
  return out;
}

}  // namespace

void ClassTree::appendChildren(Variant& sunid, std::u16string_view id,
                               std::u16string_view table) {
  std::u16string x(id);
  // Three forms match: the whole path equals id, it starts with "id," or it ends with ",id". The
  // bracketed comma matches one literal comma. For id 5 this matches "5", "5,7" and "1,5", but not
  // "1,5,7" or "15".
  std::u16string sql = u"select Classid from " + std::u16string(table) + u" where parentpath='" +
                       x + u"' or parentpath like '" + x + u"[,]%' or parentpath like '%[,]" + x +
                       u"'";
  db::Recordset rs;
  rs.open(sql, frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
  if (rs.isOpen()) {
    for (; !rs.eof(); rs.moveNext()) {
      // Each child is appended after a comma to whatever sunid already held, so "3" with children
      // 7 and 9 becomes "3,7,9".
      sunid = Variant(rt::text(sunid) + u"," + rt::text(rs.field(0)));
    }
    rs.close();
  }
}

void ClassTree::Zolt_SunClassID(Variant& sunid, const Variant& CurrentID) {
  frame_.guard(kLabel, [&] {
    std::u16string current = rt::text(CurrentID);
    if (current.find(u',') != std::u16string::npos) {
      // "3, 8" becomes "3,8" and splits to "3" and "8"; an empty element from ",," is not checked
      // but still gets a query.
      auto elements = rt::Split(withoutBlanks(current), u",");
      for (const auto& element : elements) {
        // The whole list is checked before the first query is built.
        if (!element.empty()) db::sqlInteger(Variant(element));
      }
      std::u16string collected;
      for (const auto& element : elements) {
        sunid = Variant(rt::Trim(element));
        appendChildren(sunid, element, u"articleclass");
        // Each group goes in front of the earlier ones, each with a comma after it. "3" (child 7)
        // and then "8" give "3,7," and then "8,3,7,".
        collected = rt::text(sunid) + u"," + collected;
      }
      sunid = Variant(collected);
    } else {
      db::sqlInteger(CurrentID);
      sunid = Variant(current);
      appendChildren(sunid, current, u"articleclass");
    }
    std::u16string result = rt::text(sunid);
    // Drops the one comma the list branch leaves at the end, e.g. "8,3,7," becomes "8,3,7".
    if (!result.empty() && result.back() == u',') {
      result.pop_back();
      sunid = Variant(result);
    }
  });
}

void ClassTree::Zolt_ecSunClassid(Variant& sunid, const Variant& CurrentID) {
  frame_.guard(kLabel, [&] {
    db::sqlIntegerList(CurrentID);
    std::u16string current = rt::text(CurrentID);
    sunid = Variant(current);
    appendChildren(sunid, current, u"ArticleClass");
  });
}

void ClassTree::Zolt_PrevClassID(const Variant& CurrentID) {
  frame_.guard(u"zolcode.zolt_prevClassid", [&] {
    db::Recordset rs;
    rs.open(u"select parentpath from articleclass where Classid=" + db::sqlIntegerText(CurrentID),
            frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    if (!rs.eof()) (void)rs.field(0);
    rs.close();
  });
}

}  // namespace vaxor::frame
