#pragma once
// The values of a banner record as the advertising pages show them: the Chinese words of its
// stored codes, its dates, and what it costs the advertiser.
//
// A code is compared as a number, as a compiled comparison with a numeric constant does: a
// numeric text matches its number, Empty matches 0, Null matches nothing, and a text that is not
// a number is ScriptError 13.

#include "host/variant.h"

namespace vaxor::ads {

// State: 0 "默认", 1 "有效", 2 "暂停", 3 "无效", else "".
Variant whichstatus(const Variant& status);
// Statistics shown: 0 "显示 / 点击", 1 "显示", 2 "点击", 3 "点击率", else "".
Variant whichgraph(const Variant& x);
// Payment type: 0 "无", 1 "每显示", 2 "每点击", 3 "统一费用", else "".
Variant whichpayment(const Variant& ptype);
// Distribution: "点击" for 1, "显示" for everything else.
Variant whichdist(const Variant& x);

// The date as year-MM-DD: 3 May 2008 gives "2008-05-03".
Variant revertdate(const Variant& thisdate);

// The cost of a banner. `impressions` is converted to a number and written back first (13 when
// it is not one). Type 0 costs 0; types 1 and 2 cost `cost` times the impressions, or, with no
// impressions, times the hits (1) or the clicks (2); type 3 costs `cost` itself. Other types and
// negative impressions for types 1 and 2 give Empty.
Variant getcost(const Variant& paymenttype, const Variant& cost, Variant& impressions,
                const Variant& hits, const Variant& clicks);

}  // namespace vaxor::ads
