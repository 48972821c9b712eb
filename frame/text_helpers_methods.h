#pragma once
// The string helpers as the component's pages call them: untyped arguments, the titles written
// back decoded, and each method's own failure label. The work is done by frame/text_helpers.h.

#include "host/variant.h"

namespace vaxor::frame {

class Frame;

class TextHelpers {
 public:
  explicit TextHelpers(Frame& frame) : frame_(frame) {}

  // `str` receives the title with its entities decoded.
  Variant Zolf_gotTopic(Variant& str, const Variant& strlen, const Variant& strout);
  Variant Zolf_gotSummary(const Variant& str, const Variant& strlen, const Variant& strout);
  // `str` receives the title with its entities decoded. The result starts as "".
  Variant Zolf_GotTopic_vaxor(Variant& str, const Variant& strlen);
  // Never fails: a value without a width gives Empty.
  static Variant Zolf_StrLength(const Variant& str);
  Variant Zolf_Format_Time(const Variant& s_Time, const Variant& n_Flag);
  // No failure handler of their own; Null gives "".
  static Variant Zolf_checkStr(const Variant& str);
  static Variant Zolf_showStr(const Variant& str);
  static Variant Zolf_checkcStr(const Variant& str);
  static Variant Zolf_showcStr(const Variant& str);
  Variant Zolf_JoinChar(const Variant& strUrl);
  Variant Zolf_ReplaceBadChar(const Variant& strChar);
  Variant Zolf_ReplaceLayout(const Variant& str);
  Variant Zolf_IsValidEmail(const Variant& email);
  // Whether the page's server can create an object of that identifier; never fails.
  Variant Zolf_IsObjInstalled(const Variant& strClassString);

  // Not offered to pages; for the component's own routines. `text` receives the result.
  Variant nohtml(Variant& text);

 private:
  Frame& frame_;
};

}  // namespace vaxor::frame
