/*
 * Registers the text helper methods. Most go through the component's TextHelpers part, but the
 * five added with addPlain are static helpers taking one value. addPlain stores a plain function
 * pointer in its lambda and ignores the component object, so those five never cause parts() to
 * build the subsystems.
 */
#include "component/members.h"
#include "component/parts.h"

namespace vaxor::component {
namespace {

// A helper that takes one value and needs nothing of the component.
void addPlain(ComponentMembers& table, std::u16string_view name,
              Variant (*helper)(const Variant&)) {
  table.method(name, 1, [helper](Zolcode4&, Args& a) { return helper(a[0]); });
}

// Every helper registered through this accessor builds all parts on the first such call.
frame::TextHelpers& helpers(Zolcode4& z) {
  return z.parts().textHelpers;
}

}  // namespace

void addTextHelperMembers(ComponentMembers& table) {
  // Zolf_gotTopic and Zolf_GotTopic_vaxor take their first argument as a writable slot; the other
  // helpers only read theirs.
  table
      .method(u"Zolf_gotTopic", 3,
              [](Zolcode4& z, Args& a) { return helpers(z).Zolf_gotTopic(a.ref(0), a[1], a[2]); })
      .method(u"Zolf_gotSummary", 3,
              [](Zolcode4& z, Args& a) { return helpers(z).Zolf_gotSummary(a[0], a[1], a[2]); })
      .method(u"Zolf_GotTopic_vaxor", 2,
              [](Zolcode4& z, Args& a) { return helpers(z).Zolf_GotTopic_vaxor(a.ref(0), a[1]); })
      .method(u"Zolf_Format_Time", 2,
              [](Zolcode4& z, Args& a) { return helpers(z).Zolf_Format_Time(a[0], a[1]); })
      .method(u"Zolf_JoinChar", 1,
              [](Zolcode4& z, Args& a) { return helpers(z).Zolf_JoinChar(a[0]); })
      .method(u"Zolf_ReplaceBadChar", 1,
              [](Zolcode4& z, Args& a) { return helpers(z).Zolf_ReplaceBadChar(a[0]); })
      .method(u"Zolf_ReplaceLayout", 1,
              [](Zolcode4& z, Args& a) { return helpers(z).Zolf_ReplaceLayout(a[0]); })
      .method(u"Zolf_IsValidEmail", 1,
              [](Zolcode4& z, Args& a) { return helpers(z).Zolf_IsValidEmail(a[0]); })
      .method(u"Zolf_IsObjInstalled", 1,
              [](Zolcode4& z, Args& a) { return helpers(z).Zolf_IsObjInstalled(a[0]); });
  // Taking these as Variant (*)(const Variant&) compiles only while they stay static with exactly
  // that signature.
  addPlain(table, u"Zolf_StrLength", &frame::TextHelpers::Zolf_StrLength);
  addPlain(table, u"Zolf_checkStr", &frame::TextHelpers::Zolf_checkStr);
  addPlain(table, u"Zolf_showStr", &frame::TextHelpers::Zolf_showStr);
  addPlain(table, u"Zolf_checkcStr", &frame::TextHelpers::Zolf_checkcStr);
  addPlain(table, u"Zolf_showcStr", &frame::TextHelpers::Zolf_showcStr);
}

}  // namespace vaxor::component
