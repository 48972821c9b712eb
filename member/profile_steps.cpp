/*
 * Holds the server-side checks that registration and profile saving share: length limits for the
 * optional fields, and the old-password check of the profile form. The password check runs under
 * the login throttle, so failures are counted and a request that must wait is refused before any
 * hash is compared.
 */
#include "member/profile_steps.h"

#include "host/db/recordset.h"
#include "host/page/request.h"
#include "host/runtime.h"
#include "member/form_fields.h"
#include "member/login_throttle.h"
#include "member/myself.h"

namespace vaxor::member {

void requireOptionalFieldLengths(Response& r, const Request& q, std::u16string_view tel,
                                 std::u16string_view userCode, std::u16string_view address) {
  requireWidth(r, userCode, 5, 20, u"证件号码在5-20个字符之内", true);
  requireWidth(r, address, 8, 30, u"详细地址须在8-30个字符之内", true);
  requireAtMost(r, tel, 20, u"联系电话");
  struct Limited {
    std::u16string_view field, label;
    int max;
  };
  static constexpr Limited kLimits[] = {
      {u"RealName", u"真实姓名", 20}, {u"Email", u"电子邮件", 50},    {u"Sex", u"性别", 2},
      {u"QQ", u"QQ号码", 20},         {u"Msn", u"MSN", 50},           {u"Homepage", u"个人主页", 100},
      {u"PostCode", u"邮政编码", 10}, {u"Province", u"所在省份", 30}, {u"City", u"所在城市", 30},
      {u"Birthday", u"出生日期", 20}};
  // Every listed form value has a character limit; for example, a Sex value longer than 2
  // characters is refused.
  for (const Limited& f : kLimits) requireAtMost(r, q.formValue(f.field), f.max, f.label);
}

SecretCheck checkOwnPassword(MySelf& self, db::Recordset& row, std::u16string_view name,
                             std::u16string_view password, std::u16string_view signedInId) {
  LoginThrottle throttle(self.connection(), self.now(), name, throttleAddress(self.request()));
  if (int32_t wait = throttle.waitSeconds(); wait > 0) refuse(self.response(), throttleMessage(wait));
  SecretCheck check = SecretCheck::Wrong;
  // An unknown name still spends one hash check, so the response time does not show whether the
  // name exists.
  if (row.eof()) {
    spendSecretCheck(password);
  } else if (rt::CStr(row.field(u"UserID")) == signedInId) {
    check = checkSecret(rt::text(row.field(u"Password")), password, self.compatibilityDigest());
  }
  if (check == SecretCheck::Wrong) {
    throttle.recordFailure();
  } else {
    throttle.recordSuccess();
  }
  return check;
}

}  // namespace vaxor::member
