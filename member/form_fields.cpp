/*
 * Builds the markup of form rows and text inputs with their client rule attributes, and repeats
 * the declared length checks on the server, refusing through `refuse` when a value's strLength
 * width falls outside the bounds. The markup builders only concatenate: none of them escapes its
 * arguments, so label, value and message must come in already escaped.
 */
#include "member/form_fields.h"

#include "member/validators.h"

namespace vaxor::member {
namespace {

// std::to_string yields only ASCII digits and a possible minus sign, so widening each char to
// char16_t is exact: 20 becomes u"20", -5 becomes u"-5".
std::u16string number(int n) {
  std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string fieldRow(std::u16string_view label, std::u16string_view controls) {
  return u"<div class=\"row\"><span class=\"label\">" + std::u16string(label) + u"：</span>" +
         std::u16string(controls) + u"</div>";
}

std::u16string textInput(std::u16string_view name, std::u16string_view type, int size,
                         std::u16string_view rules, std::u16string_view value, bool withValue) {
  std::u16string input = u"<input name=\"" + std::u16string(name) + u"\" type=\"" +
                         std::u16string(type) + u"\" class=\"txt3\" id=\"" + std::u16string(name) +
                         u"\" size=\"" + number(size) + u"\"";
  // The value attribute is written when asked for or when non-empty, so withValue with an empty
  // value gives value="" while the default gives no attribute at all.
  if (withValue || !value.empty()) input += u" value=\"" + std::u16string(value) + u"\"";
  if (!rules.empty()) input += u" " + std::u16string(rules);
  return input + u" />";
}

std::u16string widthRule(int min, int max, std::u16string_view message, bool optional) {
  return u"dataType=\"LimitB\" min=\"" + number(min) + u"\" max=\"" + number(max) +
         u"\" msg=\"" + std::u16string(message) + u"\"" + (optional ? u" require=\"false\"" : u"");
}

void requireWidth(Response& response, std::u16string_view text, int min, int max,
                  std::u16string_view message, bool optional, RefusalForm form) {
  // An empty optional text passes before its width is measured, so a field may have a minimum
  // above 0 and still be left blank.
  if (optional && text.empty()) return;
  int width = strLength(text);
  // Both bounds are inclusive: with min 4 and max 20, widths 4 and 20 pass, while 3 and 21 are
  // refused.
  if (width < min || width > max) refuse(response, message, form);
}

void requireAtMost(Response& response, std::u16string_view text, int max,
                   std::u16string_view label, RefusalForm form) {
  // There is no lower bound here, so an empty text always passes; with label "备注" and max 200, a
  // wider text is refused with a message naming "备注" and "200".
  if (strLength(text) > max) {
    refuse(response, u"对不起，" + std::u16string(label) + u"不能超过" + number(max) + u"个字符！",
           form);
  }
}

}  // namespace vaxor::member
