/*
 * Registers the advertising methods in the component's member table, each under its name with its
 * argument count. Each lambda runs its ads helper inside guarded, so a failure is reported under
 * its label and the call gives Empty. getcost and displaybanner pass their third argument by
 * reference through a.ref(2), so the helper can write a value back to the page's variable.
 */
#include "component/members.h"
#include "ads/banner_markup.h"
#include "ads/banner_values.h"

namespace vaxor::component {
namespace {

// The advertising pages' helpers keep no state; a failure is reported under "zlotManadmmain."
// and the helper's name, and the result is then empty.
template <class Body>
Variant guarded(Zolcode4& z, std::u16string_view label, Body&& body) {
  Variant result;
  // `result` is set only when `body` returns, so a failure caught by guard leaves it Empty.
  z.frame().guard(label, [&] { result = body(); });
  return result;
}

}  // namespace

void addAdsMembers(ComponentMembers& table) {
  // Each method call returns the table, so the registrations chain in one statement.
  table
      .method(u"whichdist", 1,
              [](Zolcode4& z, Args& a) {
                return guarded(z, u"zlotManadmmain.whichdist",
                               [&] { return ads::whichdist(a[0]); });
              })
      .method(u"whichpayment", 1,
              [](Zolcode4& z, Args& a) {
                return guarded(z, u"zlotManadmmain.whichpayment",
                               [&] { return ads::whichpayment(a[0]); });
              })
      .method(u"whichstatus", 1,
              [](Zolcode4& z, Args& a) {
                return guarded(z, u"zlotManadmmain.whichstatus",
                               [&] { return ads::whichstatus(a[0]); });
              })
      .method(u"whichgraph", 1,
              [](Zolcode4& z, Args& a) {
                return guarded(z, u"zlotManadmmain.whichgraph",
                               [&] { return ads::whichgraph(a[0]); });
              })
      .method(u"revertdate", 1,
              [](Zolcode4& z, Args& a) {
                return guarded(z, u"zlotManadmmain.revertdate",
                               [&] { return ads::revertdate(a[0]); });
              })
      .method(u"getcost", 5,
              [](Zolcode4& z, Args& a) {
                // a.ref(2) hands the third argument over by reference; the others are passed as
                // plain values.
                return guarded(z, u"zlotManadmmain.getcost",
                               [&] { return ads::getcost(a[0], a[1], a.ref(2), a[3], a[4]); });
              })
      .method(u"displaybanner", 5, [](Zolcode4& z, Args& a) {
        return guarded(z, u"zlotManadmmain.displaybanner",
                       [&] { return ads::displaybanner(a[0], a[1], a.ref(2), a[3], a[4]); });
      });
}

}  // namespace vaxor::component
