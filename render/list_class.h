#pragma once
// The class a list label names: its row, and the condition that limits a list to it or to it and
// its descendant classes. The article list and the product list share the class tree.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::db {
class Connection;
}

namespace vaxor::render {

// What the block shows when the label's class has gone.
inline constexpr std::u16string_view kClassNotFound =
    u"找不到指定的栏目，可能已经被管理员删除！请重新生成信息模块代码。";

struct ListedClass {
  int64_t id = 0;
  Variant publishPageNumber;  // as the row gives it, when the class query reads it
  // The class and its descendants, "5,7,9", when the label asks for them and there are any.
  std::optional<std::u16string> withDescendants;

  // " and " + column + "=5", or " and " + column + " in (5,7,9)".
  std::u16string condition(std::u16string_view column) const;
};

// Reads class `classId` with `classQuery` + id (a select of Classid, Child and what the caller
// needs from ArticleClass) and, when `includeChild` is set and the class has children, collects
// its descendants: the classes whose ParentID is the class or whose ParentPath (of classes without
// an outside link) holds it as one of its elements. nullopt when there is no such class.
std::optional<ListedClass> readListedClass(db::Connection& site, std::u16string_view classQuery,
                                           int64_t classId, bool includeChild);

}  // namespace vaxor::render
