/*
 * Registers four cleaning-filter methods by name and argument count. Three forward to static
 * CleaningFilters functions; Do_DeCodeFilterA goes through the component's own CleaningFilters
 * part, which builds all parts on first use.
 */
#include "component/members.h"
#include "component/parts.h"

namespace vaxor::component {

void addCleaningFilterMembers(ComponentMembers& table) {
  table
      .method(u"Do_execRE", 3,
              [](Zolcode4&, Args& a) {
                return collector::CleaningFilters::Do_execRE(a[0], a[1], a[2]);
              })
      .method(u"Do_DeCodeFilter", 2,
              [](Zolcode4&, Args& a) {
                return collector::CleaningFilters::Do_DeCodeFilter(a[0], a[1]);
              })
      .method(u"Do_DeCodeFilterA", 2,
              [](Zolcode4& z, Args& a) {
                return z.parts().cleaningFilters.Do_DeCodeFilterA(a[0], a[1]);
              })
      .method(u"ContentFilter", 3, [](Zolcode4&, Args& a) {
        // The first two arguments are handed on as the argument slots themselves, so ContentFilter
        // can write into them; the third is read as a value.
        return collector::CleaningFilters::ContentFilter(a.ref(0), a.ref(1), a[2]);
      });
}

}  // namespace vaxor::component
