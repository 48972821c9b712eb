/*
 * Registers the label publishing methods. Each forwards to one piece of the LabelParts object: the
 * list expander, the script maker, the class block or the product block.
 */
#include "component/members.h"
#include "component/parts.h"

namespace vaxor::component {

void addLabelMembers(ComponentMembers& table) {
  table
      .method(u"Zolt_GotList", {4, 1},
              [](Zolcode4& z, Args& a) {
                // Without a page number every page of a paged list is published, as with 0.
                z.parts().labels.expander.Zolt_GotList(a.ref(0), a.ref(1), a.ref(2), a.ref(3),
                                                       a[4]);
                return Variant();
              })
      .method(u"ShowSiteMap", 0,
              [](Zolcode4& z, Args&) { return z.parts().labels.expander.ShowSiteMap(); })
      .method(u"Zolt_MakeJS", 2,
              [](Zolcode4& z, Args& a) {
                z.parts().labels.scripts.Zolt_MakeJS(a[0], a[1]);
                return Variant();
              })
      .method(u"Zolt_AutoJC", 10,
              [](Zolcode4& z, Args& a) {
                // All ten Zolt_AutoJC arguments are handed on as writable slots.
                z.parts().labels.classBlock.Zolt_AutoJC(a.ref(0), a.ref(1), a.ref(2), a.ref(3),
                                                        a.ref(4), a.ref(5), a.ref(6), a.ref(7),
                                                        a.ref(8), a.ref(9));
                return Variant();
              })
      .method(u"Zolt_AutoecJS", 25, [](Zolcode4& z, Args& a) {
        // filepath, FileExt, classid, strindex, jsautostr, jsWebContent and the 19 options.
        z.parts().labels.products.Zolt_AutoecJS(a[0], a.ref(1), a[2], a.ref(3), a[4], a[5],
                                                a.all().subspan(6, 19));
        // The callee gets positions 6 to 24 as one span, so the registered count of 25 is the six
        // leading arguments plus the nineteen options.
        return Variant();
      });
}

}  // namespace vaxor::component
