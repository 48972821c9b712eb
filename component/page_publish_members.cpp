/*
 * Registers the publishing methods for the home page, function frames, votes and class pages on
 * the PagePublishing part. Each callee writes output rather than returning, so each method answers
 * with an empty Variant.
 */
#include "component/members.h"
#include "component/parts.h"

namespace vaxor::component {

void addPagePublishMembers(ComponentMembers& table) {
  table
      .method(u"Zolt_Makeindex", {0, 2},
              [](Zolcode4& z, Args& a) {
                // A call with one argument runs as if the second were 0.
                z.parts().pages.home.Zolt_Makeindex(a.ref(0), a.get(1, Variant(0)));
                return Variant();
              })
      .method(u"Zolt_Makeecindex", {0, 1},
              [](Zolcode4& z, Args& a) {
                // Leaving the argument out passes an empty string.
                z.parts().pages.home.Zolt_Makeecindex(a.get(0, Variant(u"")));
                return Variant();
              })
      .method(u"Zolt_Makeaspframe", 1,
              [](Zolcode4& z, Args& a) {
                z.parts().pages.functionFrames.Zolt_Makeaspframe(a[0]);
                return Variant();
              })
      .method(u"Zolt_ecMakeaspframe", 1,
              [](Zolcode4& z, Args& a) {
                z.parts().pages.functionFrames.Zolt_ecMakeaspframe(a[0]);
                return Variant();
              })
      .method(u"Zolt_ShowVote", 0,
              [](Zolcode4& z, Args&) {
                z.parts().pages.votes.Zolt_ShowVote();
                return Variant();
              })
      .method(u"Zolt_Makeclass", {2, 1}, [](Zolcode4& z, Args& a) {
        // Two arguments are required; Zolt_Makeclass(id, x) runs as Zolt_Makeclass(id, x, 0).
        z.parts().pages.classes.Zolt_Makeclass(a[0], a[1], a.get(2, Variant(0)));
        return Variant();
      });
}

}  // namespace vaxor::component
