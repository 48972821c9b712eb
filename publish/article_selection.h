#pragma once
// The articles an action of the article publisher selects, as SQL: chosen articles, a class, a
// class with its children, everything, or only what is not yet published.

#include <functional>
#include <string>
#include <string_view>

namespace vaxor::publish {

struct ArticleSelection {
  std::u16string action, articleIds, classIds;
  // "Add" mode: the action names "Add", or the classes are "000000" (only what is unpublished).
  bool addMode() const;
};

struct SelectionSql {
  std::u16string from;   // " from article where ...", empty when the page must be told to choose
  std::u16string order;  // " order by ...", or empty
  bool unpublishedOnly = false;  // only articles not yet published ("Add" mode)
  bool needsArticles = false;    // "tohtml" without articles
  bool needsClasses = false;     // "toclass" or "MakeAllIncludeChild" without classes

  // The statement selecting `columns`, with `condition` (" and ...") added to the selection's.
  std::u16string sql(std::u16string_view columns, std::u16string_view condition = {}) const;
};

// `withChildren` turns a class list into the list with every sub-class. Numbers are checked as
// numbers (ScriptError 13); an unknown action is a failure.
SelectionSql articleSelectionSql(
    const ArticleSelection& selection,
    const std::function<std::u16string(const std::u16string&)>& withChildren);

}  // namespace vaxor::publish
