#pragma once
// Links from an article page to other articles: its neighbours in the class and the articles that
// share one of its keywords.

#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::fragments {

class ArticleLinks {
 public:
  explicit ArticleLinks(frame::Frame& frame) : frame_(frame) {}

  // A link to the nearest published article of the class before (after) `ArticleID`, its title
  // cut to `TitleLen` (0 to 255, else 50); "没有" when there is none.
  Variant Zolt_ShowPrevArticle(const Variant& TitleLen, const Variant& ArticleID,
                               const Variant& classid);
  Variant Zolt_ShowNextArticle(const Variant& TitleLen, const Variant& ArticleID,
                               const Variant& classid);
  // Replaces the keyword list `key` (",a,b," or the collector's "|a|b|") by links to the newest
  // published articles that carry any of its keywords, the article itself left out.
  void Zolt_Relation(Variant& key, const Variant& RelationNum, const Variant& RelationTitleLen,
                     const Variant& ArticleID);

 private:
  enum class Side { Previous, Next };
  Variant neighbour(std::u16string_view label, Side side, const Variant& TitleLen,
                    const Variant& ArticleID, const Variant& classid);
  frame::Frame& frame_;
};

}  // namespace vaxor::fragments
