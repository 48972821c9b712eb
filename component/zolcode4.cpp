/*
 * Implements the facade: OnStartPage binds the Frame to the page's context, parts() builds the
 * subsystems on first use, and members() builds the member table once.
 */
#include "component/zolcode4.h"

#include "component/members.h"
#include "component/parts.h"

namespace vaxor::component {
namespace {

ComponentMembers buildTable() {
  ComponentMembers table;
  addFrameMembers(table);
  addTextHelperMembers(table);
  addCleaningFilterMembers(table);
  addFragmentMembers(table);
  addPublishMembers(table);
  addPagePublishMembers(table);
  addRenderMembers(table);
  addLabelMembers(table);
  addFtpMirrorMembers(table);
  addArticleMembers(table);
  addAdsMembers(table);
  addCollectorMembers(table);
  return table;
}

}  // namespace

Zolcode4::Zolcode4() = default;
Zolcode4::~Zolcode4() = default;

void Zolcode4::OnStartPage(ScriptingContext& context) {
  frame_.bind(context);
}

Zolcode4::Parts& Zolcode4::parts() {
  // Later calls reuse the same objects for the life of this Zolcode4.
  if (!parts_) parts_ = std::make_unique<Parts>(frame_);
  return *parts_;
}

const MemberDirectory& Zolcode4::members() const {
  // A function-local static is initialised on the first call and then shared by every Zolcode4
  // instance.
  static const ComponentMembers table = buildTable();
  return table;
}

}  // namespace vaxor::component
