/*
 * Registers the list block and page bar methods of the ListBlocks part. Both write their output
 * and return an empty Variant.
 */
#include "component/members.h"
#include "component/parts.h"

namespace vaxor::component {

void addRenderMembers(ComponentMembers& table) {
  table
      .method(u"Zolt_AutoJS", {25, 1},
              [](Zolcode4& z, Args& a) {
                // filepath, FileExt, classid, strindex, jsautostr, jsWebContent, the 19
                // options, and cPageNum when given.
                Variant* pageNumber = a.has(25) ? &a.ref(25) : nullptr;
                // When cPageNum is left out, the callee gets a null pointer rather than a slot, so
                // it can tell an absent page number from one given as 0.
                z.parts().listBlocks.Zolt_AutoJS(a[0], a.ref(1), a[2], a.ref(3), a[4], a[5],
                                                 a.all().subspan(6, 19), pageNumber);
                return Variant();
              })
      .method(u"Zolt_ShowPage", {9, 3}, [](Zolcode4& z, Args& a) {
        z.parts().listBlocks.pageBar().Zolt_ShowPage(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7],
                                                     a[8], a[9], a.ref(10), a[11]);
        return Variant();
      });
}

}  // namespace vaxor::component
