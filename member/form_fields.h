#pragma once
// The rows of the registration, profile and recovery forms, and the server's own checks of the
// lengths those forms declare (the forms' client-side rules are only markup).

#include <string>
#include <string_view>

#include "host/page/response.h"
#include "member/page_markup.h"

namespace vaxor::member {

// One row: the label (already padded with "&nbsp;") and the controls after it.
std::u16string fieldRow(std::u16string_view label, std::u16string_view controls);

// An <input> of class "txt3". `rules` are the client rule attributes ("dataType=... msg=..."),
// `value` the escaped initial value (none when empty and `withValue` is false).
std::u16string textInput(std::u16string_view name, std::u16string_view type, int size,
                         std::u16string_view rules, std::u16string_view value = {},
                         bool withValue = false);

// The client rule of a field whose width in code page 936 bytes lies between `min` and `max`.
std::u16string widthRule(int min, int max, std::u16string_view message, bool optional = false);

// Refuses with `message` unless the width of `text` (strLength) lies between `min` and `max`;
// an empty text passes when `optional`.
void requireWidth(Response& response, std::u16string_view text, int min, int max,
                  std::u16string_view message, bool optional = false,
                  RefusalForm form = RefusalForm::Form);
// Refuses with "对不起，LABEL不能超过N个字符！" when `text` is wider than `max`: the fields the
// forms leave without a length still fit their columns.
void requireAtMost(Response& response, std::u16string_view text, int max,
                   std::u16string_view label, RefusalForm form = RefusalForm::Form);

}  // namespace vaxor::member
