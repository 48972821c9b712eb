#pragma once
// The extraction primitives as the component's pages call them: untyped arguments, the messages
// written into the response, the guide cuts' own failure lines, and the four link fields that
// analyse fills for the list harvest of the same request.

#include "collector/link_records.h"
#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::collector {

class Extraction {
 public:
  explicit Extraction(frame::Frame& frame) : frame_(frame) {}

  Variant GuideGetListRange(const Variant& Html, const Variant& FilterBegin,
                            const Variant& FilterEnd);
  Variant GuideGetFilter(const Variant& Html, const Variant& FilterBegin,
                         const Variant& FilterEnd);
  static Variant Do_execR(const Variant& str1, const Variant& str2, const Variant& Content);
  static Variant MakeExpressionSafeString(const Variant& SafeString);
  static Variant getvirtual(const Variant& str, const Variant& Urlpath, const Variant& Urlhead);
  static Variant getincdata(const Variant& databegin, const Variant& dataend,
                            const Variant& incdata, const Variant& incword);
  static Variant replaceincdata(const Variant& dataold, const Variant& datanew,
                                const Variant& incdata, const Variant& incword);
  // Empty, after writing the message, when no label occurs.
  Variant setexpressions(const Variant& expressionsstring, const Variant& labelarray);
  // `analysestring` comes back with its literals replaced by the separator.
  void analyse(const Variant& expressionsarray, Variant& analysestring);

  const LinkFields& linkFields() const { return fields_; }

 private:
  // The guide cuts' handler: one response line, no event-log entry.
  template <class Cut>
  Variant guideCut(std::u16string_view label, Cut&& cut);

  frame::Frame& frame_;
  LinkFields fields_;
};

}  // namespace vaxor::collector
