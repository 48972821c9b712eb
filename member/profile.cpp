// UserMod: the profile page, the storing of a profile, and (recovery.cpp) the password recovery.

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "member/form_fields.h"
#include "member/login_cookie.h"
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

// This is the placeholder option of the province select; when it comes back as Province, the
// stored Area is left as it is.
constexpr std::u16string_view kNoProvince = u"请选择省份";

// A stored column as it may stand in markup.
std::u16string shown(db::Recordset& row, std::u16string_view column) {
  // Reads a column as text and escapes it for markup, so stored values can go into attribute
  // values and page text alike.
  return escapeMarkup(rt::text(row.field(column)));
}

// Writes the two radio buttons in fixed order with one space between them, checking the one equal
// to the stored value; a stored value matching neither, such as an empty one, leaves both
// unchecked.
std::u16string sexChoice(std::u16string_view stored) {
  std::u16string out;
  for (std::u16string_view sex : {u"男", u"女"}) {
    if (!out.empty()) out += u" ";
    out += u"<input type=\"radio\" name=\"Sex\" value=\"" + std::u16string(sex) + u"\"" +
           (stored == sex ? u" checked=\"checked\"" : u"") + u" />" + std::u16string(sex);
  }
  return out;
}

// "new PCAS('Province','City','Area','P','C','A');" from the stored "P,C[,A]".
std::u16string areaScript(std::u16string_view stored) {
  std::vector<std::u16string> parts = rt::Split(stored, u",");
  // Pads or cuts the list to exactly three parts, so the script always gets three arguments: "P,C"
  // gives 'P','C','' and "P,C,A,X" drops "X". Each part is escaped for a single-quoted script
  // string.
  parts.resize(3);
  std::u16string line = u"    new PCAS('Province','City','Area','";
  for (std::size_t i = 0; i < 3; ++i) {
    if (i) line += u"','";
    line += escapeScriptString(parts[i]);
  }
  return line + u"');";
}

// Prefills the profile form from the row of the signed-in member; the hidden action saveuser
// brings the post back to UserMod, which hands it to saveProfile.
void writeProfileForm(MySelf& self) {
  Response& r = self.response();
  if (rt::text(self.values.UserID).empty()) r.Redirect(u"UserLogin.htm");
  auto row = memberById(self.connection(), rt::text(self.values.UserID));
  std::u16string name = shown(*row, u"UserName");
  writeFormScripts(r, FormScripts::Profile);
  writeFormStart(r, u"");
  writeLine(r, u"<input type=\"hidden\" name=\"action\" value=\"saveuser\">");
  // The escaped name travels back as UserName; saveProfile opens the row by it, and
  // checkOwnPassword refuses it unless that row belongs to the signed-in member.
  writeLine(r, u"<input type=\"hidden\" name=\"UserName\" value=\"" + name + u"\">");
  writeLine(r, u"<div align=\"center\">");
  writeTerms(r, u"modifyleft");
  writeLine(r, u"<div class=\"registborder\">");
  writeLine(r, u"<ul>会员资料修改（" + name + u"）<font color=\"red\">*</font>修改必填项</ul>");
  // The old password is never prefilled; saveProfile needs it for every save, whatever else
  // changes.
  writeLine(r, fieldRow(u"原始密码", textInput(u"OldPass", u"password", 25,
                                               widthRule(6, 16, u"原始密码必须在6-16个字符之内")) +
                                      u" <font color=\"red\">*</font>（必须填写）"));
  writeLine(r, fieldRow(u"性&nbsp;&nbsp;&nbsp;&nbsp;别", sexChoice(rt::text(row->field(u"Sex")))));
  writeLine(r, fieldRow(u"电子邮件", textInput(u"Email", u"text", 25,
                                               u"dataType=\"Email\" msg=\"电子邮件格式不正确\"",
                                               shown(*row, u"Email"), true)));
  // If NewPass is left empty, saveProfile keeps the current password.
  writeLine(r, fieldRow(u"新&nbsp;密&nbsp;码",
                        textInput(u"NewPass", u"password", 25,
                                  widthRule(6, 16, u"新密码必须在6-16个字符之内", true)) +
                            u"（不修改请留空）"));
  writeLine(r, fieldRow(u"重复密码", textInput(u"reNewPass", u"password", 25,
                                               u"dataType=\"Repeat\" to=\"NewPass\" msg=\"两次输入的密码不一致\"")));
  writeLine(r, fieldRow(u"密码问题", textInput(u"Question", u"text", 25,
                                               widthRule(6, 16, u"安全问题必须在6-16个字符之内"),
                                               shown(*row, u"Question"), true)));
  // The stored answer is a hash: the form carries none of it, and an answer left empty stays.
  writeLine(r, fieldRow(u"问题答案", u"<input type=\"hidden\" name=\"OldAnswer\" value=\"\">" +
                                      textInput(u"Answer", u"text", 25, u"", u"", true) +
                                      u"（不修改请勿动）"));
  // The name is URL-encoded for the query; the whole URL is then escaped for the single-quoted
  // script string, and last for the double-quoted onclick attribute, because the browser undoes
  // the attribute escaping before it runs the script.
  std::u16string checkUrl = u"UserCheck.asp?action=checkuserdomain&username=" +
                            urlEncode(rt::text(row->field(u"UserName")));
  writeLine(r, fieldRow(u"博客域名",
                        textInput(u"UserDomain", u"text", 12,
                                  widthRule(2, 16, u"博客域名必须在2-16个字符之内"),
                                  shown(*row, u"UserDomain"), true) +
                            domainSuffix(rt::text(self.values.SiteUrl)) +
                            u"<input type=\"button\" class=\"bt\" value=\"检测是否已用\" onclick=\"checkUser('" +
                            escapeMarkup(escapeScriptString(checkUrl)) +
                            u"','checkuserdomain','UserDomain');\" /><span id=\"checkuserdomain\"></span>"));
  writeLine(r, u"<ul><font color=\"blue\">*</font>修改选填项</ul>");
  writeLine(r, fieldRow(u"真实姓名", textInput(u"RealName", u"text", 25,
                                               u"dataType=\"Chinese\" msg=\"真实姓名必须是中文\" require=\"false\"",
                                               shown(*row, u"RealName"), true)));
  writeLine(r, fieldRow(u"联系电话", textInput(u"Tel", u"text", 25,
                                               u"dataType=\"Phone\" msg=\"请填写一个联系电话\" require=\"false\"",
                                               shown(*row, u"Tel"), true)));
  writeLine(r, fieldRow(u"所在地区",
                        u"<select name=\"Province\" id=\"Province\"></select> <select name=\"City\" id=\"City\"></select> <select name=\"Area\" id=\"Area\"></select>"));
  writeLine(r, u"<script language=\"javascript\">");
  // saveProfile stores Area as "Province,City", so normally only two selects are preset and the
  // third gets ''.
  writeLine(r, areaScript(rt::text(row->field(u"Area"))));
  writeLine(r, u"</script>");
  writeLine(r, fieldRow(u"证件号码", textInput(u"UserCode", u"text", 25,
                                               widthRule(5, 20, u"证件号码在5-20个字符之内", true),
                                               shown(*row, u"UserCode"), true)));
  writeLine(r, fieldRow(u"个人主页", textInput(u"Homepage", u"text", 25,
                                               u"dataType=\"Url\" msg=\"个人主页格式错误\" require=\"false\"",
                                               shown(*row, u"HomePage"), true)));
  writeLine(r, fieldRow(u"出生日期", textInput(u"Birthday", u"text", 25, u"onfocus=\"WdatePicker()\"",
                                               shown(*row, u"Birthday"), true)));
  writeLine(r, fieldRow(u"Q&nbsp;&nbsp;&nbsp;&nbsp;Q",
                        textInput(u"QQ", u"text", 25, u"dataType=\"QQ\" msg=\"QQ号码输入有误\" require=\"false\"",
                                  shown(*row, u"QQ"), true)));
  writeLine(r, fieldRow(u"M&nbsp;&nbsp;S&nbsp;&nbsp;N",
                        textInput(u"Msn", u"text", 25, u"dataType=\"Email\" msg=\"Msn格式不正确\" require=\"false\"",
                                  shown(*row, u"Msn"), true)));
  writeLine(r, fieldRow(u"详细地址", textInput(u"Address", u"text", 25,
                                               widthRule(8, 30, u"详细地址须在8-30个字符之内", true),
                                               shown(*row, u"Address"), true)));
  writeLine(r, fieldRow(u"邮政编码", textInput(u"PostCode", u"text", 25,
                                               u"onkeyup=\"value=value.replace(/[^\\d]/g,'')\" dataType=\"Zip\" msg=\"邮政编码不正确\" require=\"false\"",
                                               shown(*row, u"PostCode"), true)));
  writeLine(r, u"<div class=\"buttons\"><input type=\"submit\" class=\"bt\" value=\"提交修改\" /> <input type=\"reset\" class=\"bt\" value=\"重新填写\" /></div>");
  writeLine(r, u"</div>");
  writeLine(r, u"</div>");
  writeLine(r, u"</form>");
  row->close();
}

// Whether the stored answer hash would match `text`.
bool answerIs(std::u16string_view storedAnswer, std::u16string_view text, bool compatibility) {
  return checkSecret(storedAnswer, text, compatibility) != SecretCheck::Wrong;
}

// Checks run in this order before anything is written: old password, new password, question and
// answer, domain, phone, then field lengths. The row's fields are set only after them.
void saveProfile(MySelf& self) {
  Request& q = self.request();
  Response& r = self.response();
  db::Connection& conn = self.connection();
  std::u16string signedIn = rt::text(self.values.UserID);
  if (signedIn.empty()) r.Redirect(u"UserLogin.htm");
  bool compatibility = self.compatibilityDigest();

  std::u16string name = q.formValue(u"UserName");
  std::u16string oldPass = q.formValue(u"OldPass");
  // The row is opened by the posted name, not by the signed-in id; checkOwnPassword accepts the
  // old password only when this row's UserID is the signed-in one.
  auto row = memberByName(conn, name, u"*", true);
  SecretCheck check = checkOwnPassword(self, *row, name, oldPass, signedIn);
  if (check == SecretCheck::Wrong) refuse(r, u"对不起，原始密码错误！");

  std::u16string newPass = q.formValue(u"NewPass");
  std::u16string passwordHash = rt::text(row->field(u"Password"));
  // password holds the plain password that will be in effect after saving, old or new, for the
  // answer comparisons below.
  std::u16string password = oldPass;
  bool passwordChanged = !newPass.empty();
  // A new password is checked and hashed. Without one, a right old password whose stored form is
  // outdated, such as a 16-hex legacy digest, is hashed again, so the save upgrades it.
  if (passwordChanged) {
    if (auto bad = isValidstring(Variant(newPass)); !bad.empty()) {
      refuseCharacter(r, NameField::Password, bad);
    }
    requireWidth(r, newPass, 6, 16, u"新密码必须在6-16个字符之内");
    if (newPass == name) refuse(r, u"对不起，密码和用户名不能一样！");
    password = newPass;
    passwordHash = hashSecret(newPass);
  } else if (check == SecretCheck::RightButOld) {
    passwordHash = hashSecret(oldPass);
  }

  std::u16string question = rt::Trim(q.formValue(u"Question"));
  std::u16string answer = rt::Trim(q.formValue(u"Answer"));
  // The form always sends OldAnswer empty, so an Answer left empty keeps the stored hash and any
  // typed answer replaces it; both sides are trimmed before the comparison.
  bool keepAnswer = answer == rt::Trim(q.formValue(u"OldAnswer"));
  std::u16string answerHash = keepAnswer ? rt::text(row->field(u"Answer")) : std::u16string();
  // A kept answer must have a stored hash and a new one must be non-empty; the question is
  // required in both cases.
  if (question.empty() || (keepAnswer ? answerHash.empty() : answer.empty())) {
    refuse(r, u"对不起，密码问题或答案不能为空！");
  }
  requireWidth(r, question, 6, 16, u"安全问题必须在6-16个字符之内");
  if (keepAnswer) {
    // The kept answer was compared with the name, the question and the password when it was
    // set; each comparison costs a hash check, so only what changed since is compared again.
    bool questionChanged =
        rt::text(self.HTMLEncode(Variant(question))) != rt::text(row->field(u"Question"));
    // The question is compared in its HTML-encoded form because that is how it is stored below: a
    // question such as "a<b" is stored as "a&lt;b", so comparing the raw text would always see a
    // change.
    if (questionChanged && answerIs(answerHash, question, compatibility)) {
      refuse(r, u"对不起，密码问题和答案不能一样！");
    }
    if (passwordChanged && answerIs(answerHash, password, compatibility)) {
      refuse(r, u"对不起，问题答案和密码不能一样！");
    }
  } else {
    // A new answer gets the same checks as at registration, compared as plain text before it is
    // hashed.
    requireWidth(r, answer, 6, 16, u"问题答案必须在6-16个字符之内");
    if (answer == question) refuse(r, u"对不起，密码问题和答案不能一样！");
    if (answer == name) refuse(r, u"对不起，问题答案和用户名不能一样！");
    if (answer == password) refuse(r, u"对不起，问题答案和密码不能一样！");
    answerHash = hashSecret(answer);
  }

  std::u16string domain = q.formValue(u"UserDomain");
  if (!chkdomain(domain)) refuse(r, u"域名只能使用小写字母，数字及下划线");
  requireWidth(r, domain, 2, 16, u"博客域名必须在2-16个字符之内");
  // The member's own name is passed here, where registration passes an empty one.
  if (domainTaken(conn, domain, name)) refuse(r, u"对不起，域名已经存在！");
  std::u16string tel = rt::Trim(q.formValue(u"Tel"));
  if (!tel.empty() && !IsValidTel(Variant(tel))) refuse(r, u"对不起，电话号码输入有误！");
  std::u16string userCode = rt::Trim(q.formValue(u"UserCode"));
  std::u16string address = rt::Trim(q.formValue(u"Address"));
  // The trimmed tel, userCode and address are checked here because these trimmed values are what
  // gets stored.
  requireOptionalFieldLengths(r, q, tel, userCode, address);

  row->setField(u"RealName", Variant(q.formValue(u"RealName")));
  // This is the stored hash unchanged, a rehash of the old password, or the hash of the new one.
  row->setField(u"Password", Variant(passwordHash));
  row->setField(u"Email", Variant(q.formValue(u"Email")));
  row->setField(u"Sex", Variant(q.formValue(u"Sex")));
  row->setField(u"Question", self.HTMLEncode(Variant(question)));
  row->setField(u"Answer", Variant(answerHash));
  row->setField(u"UserDomain", Variant(domain));
  row->setField(u"QQ", Variant(q.formValue(u"QQ")));
  row->setField(u"Msn", Variant(q.formValue(u"Msn")));
  row->setField(u"Tel", Variant(tel));
  std::u16string province = q.formValue(u"Province");
  // Only Province and City are stored; the Area select's own value is not read.
  if (province != kNoProvince) {
    row->setField(u"Area", Variant(province + u"," + q.formValue(u"City")));
  }
  // An empty Birthday leaves the stored date as it is; a filled one is converted with CDate.
  if (std::u16string birthday = q.formValue(u"Birthday"); !birthday.empty()) {
    row->setField(u"Birthday", Variant(rt::CDate(Variant(birthday))));
  }
  row->setField(u"Address", self.HTMLEncode(Variant(address)));
  row->setField(u"UserCode", self.HTMLEncode(Variant(userCode)));
  row->setField(u"PostCode", Variant(q.formValue(u"PostCode")));
  row->setField(u"Homepage", Variant(q.formValue(u"Homepage")));
  // The id is read before update and close, because renewLoginCookie is given it after the row is
  // closed.
  std::u16string userId = rt::CStr(row->field(u"UserID"));
  row->update();
  row->close();
  renewLoginCookie(self, userId, passwordChanged);
  r.Write(u"<script language='javascript'>alert('恭喜您，修改成功！');location.href='UserModify.asp';</script>");
}

}  // namespace

// Writes the page head and top bar, then runs the handler chosen by action; an action matching
// none writes nothing between the top bar and the foot. The connection is closed before the foot
// is written.
void MySelf::UserMod() {
  OpenConn();
  Response& r = response();
  writeHead(r, u"会员资料修改");
  writeLine(r, u"</head>");
  writeLine(r, u"<body>");
  writeTopBar(r);
  std::u16string action = request().item(u"action");
  if (action.empty()) {
    writeProfileForm(*this);
  } else if (action == u"lostpass") {
    writeRecoveryStart(*this);
  } else if (action == u"checkuser") {
    writeRecoveryQuestion(*this);
  } else if (action == u"saveuser") {
    saveProfile(*this);
  } else if (action == u"savelostpass") {
    saveRecoveredPassword(*this);
  }
  CloseConn();
  writeFoot(r);
}

}  // namespace vaxor::member
