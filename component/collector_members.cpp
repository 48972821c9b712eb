#include "component/members.h"
#include "component/parts.h"

namespace vaxor::component {
namespace {

collector::Extraction& extraction(Zolcode4& z) { return z.parts().extraction; }
collector::RemoteFetch& fetch(Zolcode4& z) { return z.parts().remoteFetch; }

}  // namespace

void addCollectorMembers(ComponentMembers& table) {
  using collector::Extraction;
  table
      .method(u"getHTTPPage",
              [](Zolcode4& z, Args& a) { return fetch(z).getHTTPPage(a.ref(0), a[1]); })
      .method(u"getHTTPPages",
              [](Zolcode4& z, Args& a) { return fetch(z).getHTTPPages(a.ref(0), a[1]); })
      .method(u"filtrate",
              [](Zolcode4&, Args& a) { return collector::RemoteFetch::filtrate(a[0]); })
      .method(u"GuideGetListRange",
              [](Zolcode4& z, Args& a) {
                return extraction(z).GuideGetListRange(a[0], a[1], a[2]);
              })
      .method(u"GuideGetFilter",
              [](Zolcode4& z, Args& a) { return extraction(z).GuideGetFilter(a[0], a[1], a[2]); })
      .method(u"Do_execR",
              [](Zolcode4&, Args& a) { return Extraction::Do_execR(a[0], a[1], a[2]); })
      .method(u"MakeExpressionSafeString",
              [](Zolcode4&, Args& a) { return Extraction::MakeExpressionSafeString(a[0]); })
      .method(u"getvirtual",
              [](Zolcode4&, Args& a) { return Extraction::getvirtual(a[0], a[1], a[2]); })
      .method(u"getincdata",
              [](Zolcode4&, Args& a) { return Extraction::getincdata(a[0], a[1], a[2], a[3]); })
      .method(u"replaceincdata",
              [](Zolcode4&, Args& a) {
                return Extraction::replaceincdata(a[0], a[1], a[2], a[3]);
              })
      .method(u"setexpressions",
              [](Zolcode4& z, Args& a) { return extraction(z).setexpressions(a[0], a[1]); })
      .method(u"analyse",
              [](Zolcode4& z, Args& a) {
                extraction(z).analyse(a[0], a.ref(1));
                return Variant();
              })
      .method(u"Zolf_DownLoadInfoPic",
              [](Zolcode4& z, Args& a) {
                return z.parts().remotePictures.Zolf_DownLoadInfoPic(a.ref(0), a.ref(1));
              })
      .method(u"ShowPic",
              [](Zolcode4& z, Args& a) { return z.parts().remotePictures.ShowPic(a.ref(0)); })
      .method(u"GetImgs",
              [](Zolcode4&, Args& a) { return collector::RemotePictures::GetImgs(a[0]); })
      .method(u"Zolf_AutoKey",
              [](Zolcode4& z, Args& a) { return z.parts().keywords.Zolf_AutoKey(a[0], a[1]); })
      .method(u"Zolt_GetList",
              [](Zolcode4& z, Args& a) {
                z.parts().listHarvest.Zolt_GetList(a.ref(0), a.ref(1), a.ref(2), a.ref(3));
                return Variant();
              })
      .method(u"Zolt_GetDetail",
              [](Zolcode4& z, Args& a) {
                z.parts().detailHarvest.Zolt_GetDetail(a.ref(0), a.ref(1), a.ref(2), a.ref(3),
                                                       a.ref(4), a.ref(5), a.ref(6), a.ref(7));
                return Variant();
              })
      .method(u"Zolt_SaveInfo", [](Zolcode4& z, Args& a) {
        z.parts().harvestDriver.Zolt_SaveInfo(a.ref(0), a.ref(1), a.ref(2), a.ref(3));
        return Variant();
      });
}

}  // namespace vaxor::component
