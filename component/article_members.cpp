/*
 * Registers the article and content methods in the component's member table. The Zolt_ methods
 * forward to the batch and content objects of parts().articles, pass some arguments by reference
 * so the page's variables get the results, and always return Empty. setPageTitle and makePageTitle
 * call static ContentPages helpers without using the component and return their results.
 */
#include "component/members.h"
#include "component/parts.h"
#include "publish/articles.h"

namespace vaxor::component {

void addArticleMembers(ComponentMembers& table) {
  table
      .method(u"Zolt_Makeinfo", 5,
              [](Zolcode4& z, Args& a) {
                // The first argument goes by reference, so Zolt_Makeinfo can write its result into
                // the caller's variable.
                z.parts().articles.batch.Zolt_Makeinfo(a.ref(0), a[1], a[2], a[3], a[4]);
                return Variant();
              })
      .method(u"Zolt_ShowArticleContent", {7, 1},
              [](Zolcode4& z, Args& a) {
                // a.get(7, Variant(0)) lets the eighth argument be left out; it then counts as 0.
                z.parts().articles.content.Zolt_ShowArticleContent(
                    a[0], a.ref(1), a.ref(2), a[3], a[4], a.ref(5), a[6], a.get(7, Variant(0)));
                return Variant();
              })
      .method(u"Zolt_ShowProductContent", 7,
              [](Zolcode4& z, Args& a) {
                z.parts().articles.content.Zolt_ShowProductContent(a[0], a.ref(1), a.ref(2), a[3],
                                                                   a[4], a.ref(5), a[6]);
                return Variant();
              })
      .method(u"Zolt_AutoPagination", {6, 1},
              [](Zolcode4& z, Args& a) {
                // An optional seventh argument falls back to 0 the same way.
                z.parts().articles.content.Zolt_AutoPagination(a.ref(0), a.ref(1), a[2], a[3], a[4],
                                                               a.ref(5), a.get(6, Variant(0)));
                return Variant();
              })
      .method(u"Zolt_ManualPagination", {5, 1},
              [](Zolcode4& z, Args& a) {
                z.parts().articles.content.Zolt_ManualPagination(a.ref(0), a.ref(1), a[2], a[3],
                                                                 a.ref(4), a.get(5, Variant(0)));
                return Variant();
              })
      .method(
          u"setPageTitle", 3,
          [](Zolcode4&, Args& a) { return publish::ContentPages::setPageTitle(a[0], a[1], a[2]); })
      .method(u"makePageTitle", 3, [](Zolcode4&, Args& a) {
        return publish::ContentPages::makePageTitle(a[0], a[1], a[2]);
      });
}

}  // namespace vaxor::component
