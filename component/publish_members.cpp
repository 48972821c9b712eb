/*
 * Registers the methods for writing static pages, deleting site files, managing child sites and
 * making file names. Each forwards to one sub-object of the Publishing part. Writers and deleters
 * answer with an empty Variant; ChangeChildSiteInfo, SafeURL and the three file name helpers
 * return their callee's result. Optional trailing arguments get fixed defaults through a.get
 * before the call, so those callees receive their full argument count.
 */
#include "component/members.h"
#include "component/parts.h"
#include "host/runtime.h"

namespace vaxor::component {

void addPublishMembers(ComponentMembers& table) {
  table
      .method(u"Zolt_WriteToHtml", {2, 1},
              [](Zolcode4& z, Args& a) {
                // The third argument is optional: Zolt_WriteToHtml(a, b) runs as
                // Zolt_WriteToHtml(a, b, false).
                z.parts().publishing.writer.Zolt_WriteToHtml(a.ref(0), a.ref(1),
                                                             a.get(2, Variant(false)));
                return Variant();
              })
      .method(u"Zolt_WriteToHtml2", 3,
              [](Zolcode4& z, Args& a) {
                z.parts().publishing.writer.Zolt_WriteToHtml2(a.ref(0), a.ref(1), a[2]);
                return Variant();
              })
      .method(u"Zolt_WriteToFolder", 1,
              [](Zolcode4& z, Args& a) {
                z.parts().publishing.siteFiles.Zolt_WriteToFolder(a[0]);
                return Variant();
              })
      .method(u"Zolt_DelHtml", 2,
              [](Zolcode4& z, Args& a) {
                z.parts().publishing.siteFiles.Zolt_DelHtml(a[0], a[1]);
                return Variant();
              })
      .method(u"Zolt_DelFolder", 1,
              [](Zolcode4& z, Args& a) {
                z.parts().publishing.siteFiles.Zolt_DelFolder(a[0]);
                return Variant();
              })
      .method(u"Zolt_DelFiles", 1,
              [](Zolcode4& z, Args& a) {
                z.parts().publishing.siteFiles.Zolt_DelFiles(a[0]);
                return Variant();
              })
      .method(u"GetChildSiteInfo", {0, 2},
              [](Zolcode4& z, Args& a) {
                // Both arguments are optional; without the second, the call passes 0.
                z.parts().publishing.subSite.GetChildSiteInfo(a.ref(0), a.get(1, Variant(0)));
                return Variant();
              })
      .method(u"ChangeChildSiteInfo", 1,
              [](Zolcode4& z, Args& a) {
                // The single argument is a writable slot, and the callee's result goes back to the
                // page.
                return z.parts().publishing.subSite.ChangeChildSiteInfo(a.ref(0));
              })
      .method(u"SafeURL", 1,
              [](Zolcode4& z, Args& a) { return z.parts().publishing.subSite.SafeURL(a.ref(0)); })
      .method(u"Zolf_makefilename", {1, 1},
              [](Zolcode4& z, Args& a) {
                // One argument is required and one optional, so Zolf_makefilename(x) passes 0 as
                // the second.
                return z.parts().publishing.fileNames.Zolf_makefilename(a[0], a.get(1, Variant(0)));
              })
      .method(u"Zolf_MakeNewsDir", 1,
              [](Zolcode4& z, Args& a) {
                return z.parts().publishing.fileNames.Zolf_MakeNewsDir(a[0]);
              })
      .method(u"Zolf_CheckDir", 1, [](Zolcode4& z, Args& a) {
        return z.parts().publishing.fileNames.Zolf_CheckDir(a.ref(0));
      });
}

}  // namespace vaxor::component
