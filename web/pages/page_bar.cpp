/*
 * Writes a dynamic list's page bar by running the zolcode4 component's Zolt_ShowPage between its
 * syscode and sysend calls, passing the address, the page values and the unit.
 */
#include "web/pages/page_bar.h"

#include <vector>

#include "host/variant.h"

namespace vaxor::web {

void writeDynamicPageBar(LocalPage& page, std::u16string_view address, int64_t current,
                         int64_t total, int64_t perPage, std::u16string_view unit) {
  ObjectPtr component = page.createObject(u"vaxor.zolcode4");
  std::vector<Variant> none;
  component->invoke(u"syscode", CallKind::Method, none);
  // current, total and perPage are narrowed to int32_t, so values beyond that range do not reach
  // the component intact.
  std::vector<Variant> args{Variant(std::u16string(address)),
                            Variant(int32_t(current)),
                            Variant(int32_t(total)),
                            Variant(int32_t(perPage)),
                            Variant(true),
                            Variant(true),
                            Variant(std::u16string(unit)),
                            Variant(u""),
                            Variant(int32_t(1)),
                            Variant(int32_t(0)),
                            Variant(int32_t(0)),
                            Variant(int32_t(0))};
  component->invoke(u"Zolt_ShowPage", CallKind::Method, args);
  component->invoke(u"sysend", CallKind::Method, none);
}

}  // namespace vaxor::web
