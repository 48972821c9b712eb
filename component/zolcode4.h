#pragma once
// "vaxor.zolcode4": the component's main class. A thin facade: it owns the page's Frame and the
// subsystem objects and answers every public method by name; the behaviour lives in the
// subsystem folders, each of which adds its members to the table (component/members.h).

#include <memory>

#include "frame/frame.h"
#include "host/dispatch.h"
#include "host/page/context.h"

namespace vaxor::component {

class Zolcode4 final : public Dispatch, public PageObject {
 public:
  Zolcode4();
  ~Zolcode4() override;

  void OnStartPage(ScriptingContext& context) override;
  void OnEndPage() override {}
  std::u16string_view progId() const override { return u"vaxor.zolcode4"; }
  const MemberDirectory& members() const override;

  frame::Frame& frame() { return frame_; }
  // The subsystem objects (component/parts.h), made on first use.
  struct Parts;
  Parts& parts();

 private:
  frame::Frame frame_;
  std::unique_ptr<Parts> parts_;
};

using ComponentMembers = MemberTable<Zolcode4>;

}  // namespace vaxor::component
