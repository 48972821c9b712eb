/*
 * Registers four label methods on the component's member table. Each lambda forwards its arguments
 * to the label parts of the Zolcode4 object.
 */
#include "frame/members.h"
#include "frame/parts.h"

namespace vaxor {

void addLabelMembers(ComponentMembers& table) {
  table
      .method(u"Zolt_GotList",
              [](Zolcode4& z, Args& a) {
                // The fifth argument comes through get with a fallback of 0 when the caller leaves
                // it out.
                z.parts().labels.expander.Zolt_GotList(a.ref(0), a.ref(1), a.ref(2), a.ref(3),
                                                       a.get(4, Variant(0)));
                return Variant();
              })
      .method(u"ShowSiteMap",
              [](Zolcode4& z, Args&) { return z.parts().labels.expander.ShowSiteMap(); })
      .method(u"Zolt_MakeJS",
              [](Zolcode4& z, Args& a) {
                z.parts().labels.scripts.Zolt_MakeJS(a[0], a[1]);
                // Zolt_MakeJS returns nothing of its own, so the call yields an empty Variant.
                return Variant();
              })
      .method(u"Zolt_AutoJC", [](Zolcode4& z, Args& a) {
        z.parts().labels.classBlock.Zolt_AutoJC(a.ref(0), a.ref(1), a.ref(2), a.ref(3), a.ref(4),
                                                a.ref(5), a.ref(6), a.ref(7), a.ref(8), a.ref(9));
        return Variant();
      });
}

}  // namespace vaxor
