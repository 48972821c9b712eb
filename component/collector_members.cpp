/*
 * Registers the collector's page-callable methods: remote page fetching, extraction and expression
 * helpers, remote pictures, keyword generation, and the list, detail and save steps of a harvest.
 * Each lambda forwards its arguments by position to a subsystem in the component's parts, or to a
 * static function when it needs no per-object state. Calls whose callee returns nothing answer
 * with an empty Variant. Arguments passed through a.ref are the argument slots themselves, so the
 * callee can write results back into them.
 */
#include "component/members.h"
#include "component/parts.h"

namespace vaxor::component {
namespace {

// These shortcuts and every other instance call here go through parts(), so the first one made on
// a component object builds all of its subsystems.
collector::Extraction& extraction(Zolcode4& z) { return z.parts().extraction; }
collector::RemoteFetch& fetch(Zolcode4& z) { return z.parts().remoteFetch; }

}  // namespace

void addCollectorMembers(ComponentMembers& table) {
  using collector::Extraction;
  table
      .method(u"getHTTPPage", 2,
              [](Zolcode4& z, Args& a) { return fetch(z).getHTTPPage(a.ref(0), a[1]); })
      .method(u"getHTTPPages", 2,
              [](Zolcode4& z, Args& a) { return fetch(z).getHTTPPages(a.ref(0), a[1]); })
      .method(u"filtrate", 1,
              [](Zolcode4&, Args& a) { return collector::RemoteFetch::filtrate(a[0]); })
      .method(u"GuideGetListRange", 3,
              [](Zolcode4& z, Args& a) {
                return extraction(z).GuideGetListRange(a[0], a[1], a[2]);
              })
      .method(u"GuideGetFilter", 3,
              [](Zolcode4& z, Args& a) { return extraction(z).GuideGetFilter(a[0], a[1], a[2]); })
      .method(u"Do_execR", 3,
              [](Zolcode4&, Args& a) { return Extraction::Do_execR(a[0], a[1], a[2]); })
      .method(u"MakeExpressionSafeString", 1,
              [](Zolcode4&, Args& a) { return Extraction::MakeExpressionSafeString(a[0]); })
      .method(u"getvirtual", 3,
              [](Zolcode4&, Args& a) { return Extraction::getvirtual(a[0], a[1], a[2]); })
      .method(u"getincdata", 4,
              [](Zolcode4&, Args& a) { return Extraction::getincdata(a[0], a[1], a[2], a[3]); })
      .method(u"replaceincdata", 4,
              [](Zolcode4&, Args& a) {
                return Extraction::replaceincdata(a[0], a[1], a[2], a[3]);
              })
      .method(u"setexpressions", 2,
              [](Zolcode4& z, Args& a) { return extraction(z).setexpressions(a[0], a[1]); })
      .method(u"analyse", 2,
              [](Zolcode4& z, Args& a) {
                // analyse writes into its second argument instead of returning a value, so the
                // page gets an empty Variant back.
                extraction(z).analyse(a[0], a.ref(1));
                return Variant();
              })
      .method(u"Zolf_DownLoadInfoPic", 2,
              [](Zolcode4& z, Args& a) {
                return z.parts().remotePictures.Zolf_DownLoadInfoPic(a.ref(0), a.ref(1));
              })
      .method(u"ShowPic", 1,
              [](Zolcode4& z, Args& a) { return z.parts().remotePictures.ShowPic(a.ref(0)); })
      .method(u"GetImgs", 1,
              [](Zolcode4&, Args& a) { return collector::RemotePictures::GetImgs(a[0]); })
      .method(u"Zolf_AutoKey", 2,
              [](Zolcode4& z, Args& a) { return z.parts().keywords.Zolf_AutoKey(a[0], a[1]); })
      .method(u"Zolt_GetList", 4,
              [](Zolcode4& z, Args& a) {
                // Zolt_GetList, Zolt_GetDetail and Zolt_SaveInfo take every argument as a writable
                // slot; whatever they store there is what the page reads afterwards.
                z.parts().listHarvest.Zolt_GetList(a.ref(0), a.ref(1), a.ref(2), a.ref(3));
                return Variant();
              })
      .method(u"Zolt_GetDetail", 8,
              [](Zolcode4& z, Args& a) {
                z.parts().detailHarvest.Zolt_GetDetail(a.ref(0), a.ref(1), a.ref(2), a.ref(3),
                                                       a.ref(4), a.ref(5), a.ref(6), a.ref(7));
                return Variant();
              })
      .method(u"Zolt_SaveInfo", 4, [](Zolcode4& z, Args& a) {
        z.parts().harvestDriver.Zolt_SaveInfo(a.ref(0), a.ref(1), a.ref(2), a.ref(3));
        return Variant();
      });
}

}  // namespace vaxor::component
