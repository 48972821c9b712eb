#pragma once
// The rules of a collection project that are plain text work: the date and page-number
// placeholders of a list address, the replacement rules applied to a cut region, the canonical
// form in which found addresses are compared, and login form data with its values hidden.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::collector {

// `address` with "|Y|", "|y|", "|M|", "|m|", "|D|" and "|d|" (each with an optional shift such as
// "|Y-1|" or "|M1|") replaced by the parts of `today` shifted by the year, month and day numbers.
std::u16string resolveDatePlaceholders(std::u16string_view address, Date today);

// The page-number placeholder of a list address: "(a-b)" counts b, b-1, ..., a and "(x,y,z)"
// takes z, y, x, one per step.
struct PageStep {
  std::u16string address;  // with the current item in place of the placeholder
  int32_t next = 0;        // the item index of the next step; 0 when the pages start again
  bool morePages = false;  // another item follows this one
};
// `index` is the item of this step (0 first); `width` pads range numbers with leading zeros when
// it is 1 or more. An index beyond the items starts again at the first.
PageStep pageStep(std::u16string_view address, int32_t index, int32_t width);

// `text` with the replacement rules applied in order: "┊"-separated items, item 0 ignored,
// (1, 2), (3, 4), ... pairs of old and new text, "[******]" in the old text standing for any
// text.
std::u16string applyReplacementRules(std::u16string_view text, std::u16string_view rules);

// The form in which two addresses are the same address: scheme and host in lower case, the
// default port dropped, the fragment dropped, everything else as it is.
std::u16string canonicalAddress(std::u16string_view address);

// URL-encoded form data with every value replaced by "***", for the login lines of the response.
std::u16string hiddenFormValues(std::u16string_view formData);

}  // namespace vaxor::collector
