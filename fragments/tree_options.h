#pragma once
// One <option> line per row of a class tree (classes or specials), in display order, with the
// tree drawn in front of each name. The option lists and the search box share it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::db {
class Connection;
}  // namespace vaxor::db

namespace vaxor::fragments {

inline constexpr std::u16string_view kClassTreeSql =
    u"Select * From ArticleClass order by RootID,OrderID";
inline constexpr std::u16string_view kSpecialTreeSql =
    u"Select * From SpecialClass order by RootID,OrderID";

struct TreeOptionRequest {
  std::u16string_view statement;  // kClassTreeSql or kSpecialTreeSql
  std::u16string_view idColumn;   // "Classid" or "Specialid"
  // 2: outside links get an empty value; 3: they get 0; 4: they get 0 and rows the viewer may
  // not add to get -1 and a " *"; any other: every row gets its id.
  int32_t showType = 1;
  std::optional<int64_t> selectedId;  // the row marked " selected"
};

struct TreeOptions {
  bool hasRows = false;
  std::u16string lines;
  // The LayoutID of the selected row, when one was found.
  std::optional<Variant> selectedLayoutId;
};

TreeOptions buildTreeOptions(db::Connection& site, const TreeOptionRequest& request);

}  // namespace vaxor::fragments
