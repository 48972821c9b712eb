// The password recovery of UserMod: name, security question, new password.

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/runtime.h"
#include "member/form_fields.h"
#include "member/login_throttle.h"
#include "member/markup_escape.h"
#include "member/member_rows.h"
#include "member/myself.h"
#include "member/page_markup.h"
#include "member/profile_steps.h"
#include "member/secrets.h"
#include "member/validators.h"

namespace vaxor::member {
namespace {

// This is given to every refusal in this file, so all recovery refusals use the Recovery variant.
constexpr RefusalForm kRecovery = RefusalForm::Recovery;

// The reset button is added only beside the label "提交修改", so the question form has it and the name
// form does not.
void writeButtons(Response& r, std::u16string_view submit) {
  writeLine(r, u"<div class=\"buttons\"><input type=\"submit\" class=\"bt\" value=\"" +
                   std::u16string(submit) + u"\" />" +
                   (submit == u"提交修改" ? u" <input type=\"reset\" class=\"bt\" value=\"重新填写\" />"
                                         : u"") +
                   u"</div>");
}

}  // namespace

// Posts LUserName with action checkuser, which UserMod routes to writeRecoveryQuestion.
void writeRecoveryStart(MySelf& self) {
  Response& r = self.response();
  writeFormStart(r, u"UserModify.asp");
  writeLine(r, u"<input type=\"hidden\" name=\"action\" value=\"checkuser\">");
  writeLine(r, u"<div class=\"registborder2\">");
  writeLine(r, u"<ul>会员密码找回</ul>");
  writeLine(r, fieldRow(u"用&nbsp;户&nbsp;名", textInput(u"LUserName", u"text", 22,
                                                          u"dataType=\"Require\" msg=\"请输入用户名\"")));
  writeButtons(r, u"提交查找");
  writeLine(r, u"</div>");
  writeLine(r, u"</form>");
}

// Reads only the Question column of the member named by the trimmed LUserName. The question and
// the name are escaped before going into attribute values, and the name is carried on as a hidden
// field for savelostpass.
void writeRecoveryQuestion(MySelf& self) {
  Response& r = self.response();
  std::u16string name = rt::Trim(self.request().formValue(u"LUserName"));
  auto row = memberByName(self.connection(), name, u"Question");
  // Unknown names are refused before any form is written.
  if (row->eof()) refuse(r, u"对不起，用户名不存在！", kRecovery);
  std::u16string question = escapeMarkup(rt::text(row->field(u"Question")));
  row->close();
  std::u16string shownName = escapeMarkup(name);
  writeFormStart(r, u"UserModify.asp");
  writeLine(r, u"<input type=\"hidden\" name=\"action\" value=\"savelostpass\">");
  writeLine(r, u"<input type=\"hidden\" name=\"username\" value=\"" + shownName + u"\">");
  writeLine(r, u"<div class=\"registborder2\">");
  writeLine(r, u"<ul>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;会员密码找回（" + shownName +
                   u"）</ul>");
  // The question box is disabled, so the browser does not submit it; it only shows the question.
  writeLine(r, fieldRow(u"密码问题", u"<input name=\"Question\" type=\"text\" class=\"txt3\" size=\"22\" value=\"" +
                                      question + u"\" disabled=\"disabled\" />"));
  writeLine(r, fieldRow(u"问题答案", textInput(u"Answer", u"text", 22,
                                               u"dataType=\"Require\" msg=\"请输入问题答案\"")));
  writeLine(r, fieldRow(u"新&nbsp;密&nbsp;码", textInput(u"NewPassword", u"password", 22,
                                                          widthRule(6, 16, u"新密码必须在6-16个字符之内"))));
  writeLine(r, fieldRow(u"重复密码", textInput(u"RePassword", u"password", 22,
                                               u"dataType=\"Repeat\" to=\"NewPassword\" msg=\"两次输入的密码不一致\"")));
  writeButtons(r, u"提交修改");
  writeLine(r, u"</div>");
  writeLine(r, u"</form>");
}

// The throttle wait is checked before the row is read, and the answer is checked before any
// password rule, so every wrong answer is counted even when the new password would also be
// refused.
void saveRecoveredPassword(MySelf& self) {
  Request& q = self.request();
  Response& r = self.response();
  db::Connection& conn = self.connection();
  // The answer is trimmed just as registration trimmed it before hashing, so surrounding spaces do
  // not make it wrong.
  std::u16string answer = rt::Trim(q.formValue(u"Answer"));
  std::u16string name = rt::Trim(q.formValue(u"UserName"));
  self.values.UserName = Variant(name);

  LoginThrottle throttle(conn, self.now(), name, throttleAddress(q));
  if (int32_t wait = throttle.waitSeconds(); wait > 0) refuse(r, throttleMessage(wait), kRecovery);
  auto row = memberByName(conn, name, u"*", true);
  SecretCheck check = SecretCheck::Wrong;
  // An unknown name spends one hash check, as a known one does, and then fails as a wrong answer.
  if (row->eof()) {
    spendSecretCheck(answer);
  } else {
    check = checkSecret(rt::text(row->field(u"Answer")), answer, self.compatibilityDigest());
  }
  if (check == SecretCheck::Wrong) {
    throttle.recordFailure();
    refuse(r, u"对不起，问题答案错误！", kRecovery);
  }
  // Success is recorded as soon as the answer is right, even if the new password is then refused.
  throttle.recordSuccess();

  std::u16string password = q.formValue(u"NewPassword");
  if (auto bad = isValidstring(Variant(password)); !bad.empty()) {
    refuseCharacter(r, NameField::Password, bad, kRecovery);
  }
  requireWidth(r, password, 6, 16, u"新密码必须在6-16个字符之内", false, kRecovery);
  // These comparisons are possible because the answer and the name are still at hand as plain
  // text.
  if (password == answer) refuse(r, u"对不起，密码和问题答案不能相同！", kRecovery);
  if (password == name) refuse(r, u"对不起，密码和用户名不能相同！", kRecovery);

  // A new password signs every browser out; an answer in the old digest form is stored anew.
  row->setField(u"Password", Variant(hashSecret(password)));
  row->setField(u"LoginToken", Variant(Null{}));
  if (check == SecretCheck::RightButOld) row->setField(u"Answer", Variant(hashSecret(answer)));
  row->update();
  row->close();
  r.Write(u"<script language='javascript'>alert('恭喜你，密码找回成功！');location.href='UserLogin.htm'</script>");
}

}  // namespace vaxor::member
