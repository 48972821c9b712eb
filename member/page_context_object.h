#pragma once
// The page's scripting context as a value a page can hold (MySelf's ASPsc): it answers the five
// page objects by name.

#include "host/dispatch.h"
#include "host/page/context.h"

namespace vaxor::member {

class PageContextObject : public Dispatch {
 public:
  explicit PageContextObject(ScriptingContext& context) : context_(context) {}

  std::u16string_view progId() const override { return u"ScriptingContext"; }
  const MemberDirectory& members() const override;

 private:
  ScriptingContext& context_;
};

}  // namespace vaxor::member
