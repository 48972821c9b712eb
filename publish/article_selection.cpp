/*
 * Turns an article publisher action into the FROM clause, order and flags of the statement
 * selecting its articles. sql joins the columns, that clause, the unpublished filter, an extra
 * condition and the order in that sequence, so a condition must start with " and".
 */
#include "publish/article_selection.h"

#include "host/db/sql_safety.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::publish {

bool ArticleSelection::addMode() const {
  // True for "toAddhtml" and "MakeAllIncludeChildAdd", and for the class list "000000" with any
  // action.
  return action.find(u"Add") != std::u16string::npos || classIds == u"000000";
}

std::u16string SelectionSql::sql(std::u16string_view columns, std::u16string_view condition) const {
  return u"select " + std::u16string(columns) + from + (unpublishedOnly ? u" and Tohtml=0" : u"") +
         std::u16string(condition) + order;
}

SelectionSql articleSelectionSql(
    const ArticleSelection& selection,
    const std::function<std::u16string(const std::u16string&)>& withChildren) {
  const std::u16string& action = selection.action;
  const std::u16string& classes = selection.classIds;
  SelectionSql out;
  // Checked first, so "toclass" with no classes never reaches the class branches below.
  if ((action == u"toclass" || action == u"MakeAllIncludeChild") && classes.empty()) {
    out.needsClasses = true;
  } else if (action == u"toAddhtml" || action == u"MakeAllIncludeChildAdd") {
    // "toAddhtml" takes the listed classes only; "MakeAllIncludeChildAdd" adds their sub-classes.
    const std::u16string list =
        action == u"toAddhtml" ? db::sqlIntegerList(Variant(classes)) : withChildren(classes);
    out.from = u" from article where Deleted=0 and Classid in (" + list + u")";
    out.unpublishedOnly = true;
    out.order = u" order by articleid asc";
  } else if (action == u"tohtml") {
    // Chosen articles in the recycle bin stay unpublished, as they stay unlisted.
    const std::u16string& ids = selection.articleIds;
    if (ids.empty()) {
      out.needsArticles = true;
    } else if (ids.find(u',') != std::u16string::npos) {
      out.from = u" from Article where Deleted=0 and ArticleID in (" +
                 db::sqlIntegerList(Variant(rt::Replace(ids, u" ", u""))) + u")";
    } else {
      out.from = u" from article where Deleted=0 and ArticleID=" + db::sqlIntegerText(Variant(ids));
    }
  } else if (action == u"toclass") {
    // "00000" selects every article outside the recycle bin, "000000" only those not yet
    // published.
    if (classes == u"00000") {
      out.from = u" from article where Deleted=0";
    } else if (classes == u"000000") {
      out.from = u" from article where Deleted=0";
      out.unpublishedOnly = true;
    } else {
      out.from = u" from article where Deleted=0 and Classid in (" +
                 db::sqlIntegerList(Variant(classes)) + u")";
    }
  } else if (action == u"MakeAllIncludeChild") {
    out.from = u" from article where Deleted=0 and Classid in (" + withChildren(classes) + u")";
  } else {
    // Any other action fails, including an "Add" action not listed above.
    throw ScriptError(err::DbError, u"The action \"" + action + u"\" selects no articles");
  }
  return out;
}

}  // namespace vaxor::publish
