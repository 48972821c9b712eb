// UserReg: the registration page and the storing of a new member.

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/runtime.h"
#include "member/form_fields.h"
#include "member/md5.h"
#include "member/member_rows.h"
#include "member/myself.h"
#include "member/page_markup.h"
#include "member/profile_steps.h"
#include "member/secrets.h"
#include "member/validators.h"
#include "member/verification_code.h"

namespace vaxor::member {
namespace {

// This value is stored as the UserPage of every new member.
constexpr std::u16string_view kNewPageList = u"|新建页1§1";
// This is the province select's placeholder; when it comes back as Province, no Area is stored.
constexpr std::u16string_view kNoProvince = u"请选择省份";

// Writes the empty registration form, which posts action saveuser back to UserReg; suffix is shown
// after the domain input.
void writeForm(Response& r, std::u16string_view suffix) {
  writeFormStart(r, u"");
  writeLine(r, u"<input type=\"hidden\" name=\"action\" value=\"saveuser\">");
  writeLine(r, u"<div align=\"center\">");
  writeTerms(r, u"registleft");
  writeLine(r, u"<div class=\"registborder\">");
  writeLine(r, u"<ul>会员注册页面(<font color=\"red\">*</font>注册必填项)</ul>");
  writeLine(r, fieldRow(u"用&nbsp;户&nbsp;名",
                        textInput(u"UserName", u"text", 25, widthRule(2, 16, u"用户名必须在2-16个字符之内")) +
                            u" <font color=\"red\">*</font>（2-16位）<input type=\"button\" class=\"bt\" value=\"检测是否重名\" onclick=\"checkUser('UserCheck.asp?action=checkusername','checkusername','UserName');\" /><span id=\"checkusername\"></span>"));
  writeLine(r, fieldRow(u"性&nbsp;&nbsp;&nbsp;&nbsp;别",
                        u"<input type=\"radio\" name=\"Sex\" value=\"男\" checked=\"checked\" />男 <input type=\"radio\" name=\"Sex\" value=\"女\" />女"));
  writeLine(r, fieldRow(u"电子邮件", textInput(u"Email", u"text", 25, u"dataType=\"Email\" msg=\"电子邮件格式不正确\"") +
                                      u" <font color=\"red\">*</font>"));
  writeLine(r, fieldRow(u"密&nbsp;&nbsp;&nbsp;&nbsp;码",
                        textInput(u"Password", u"password", 25, widthRule(6, 16, u"密码必须在6-16个字符之内")) +
                            u" <font color=\"red\">*</font>（6-16位）"));
  writeLine(r, fieldRow(u"重复密码", textInput(u"rePassword", u"password", 25,
                                               u"dataType=\"Repeat\" to=\"Password\" msg=\"两次输入的密码不一致\"") +
                                      u" <font color=\"red\">*</font>"));
  writeLine(r, fieldRow(u"密码问题", textInput(u"Question", u"text", 25, widthRule(6, 16, u"安全问题必须在6-16个字符之内")) +
                                      u" <font color=\"red\">*</font>"));
  writeLine(r, fieldRow(u"问题答案", textInput(u"Answer", u"text", 25, widthRule(6, 16, u"问题答案必须在6-16个字符之内")) +
                                      u" <font color=\"red\">*</font>"));
  // The key-up handler strips every non-digit from the code box; the image beside it comes from
  // Inc/Code.asp.
  writeLine(r, fieldRow(u"验&nbsp;证&nbsp;码",
                        textInput(u"Code", u"text", 12, u"onkeyup=\"value=value.replace(/[^\\d]/g,'')\" autocomplete=\"off\"") +
                            u" <img src=\"Inc/Code.asp\" id=\"recode\"> <a href=\"javascript:reloadCode();\">看不清，换一张</a>"));
  writeLine(r, fieldRow(u"博客域名",
                        textInput(u"UserDomain", u"text", 12, widthRule(2, 16, u"博客域名必须在2-16个字符之内")) +
                            std::u16string(suffix) +
                            u" <font color=\"red\">*</font><input type=\"button\" class=\"bt\" value=\"检测是否已用\" onclick=\"checkUser('UserCheck.asp?action=checkuserdomain','checkuserdomain','UserDomain');\" /><span id=\"checkuserdomain\"></span>"));
  writeLine(r, u"<ul><font color=\"blue\">*</font>注册选填项</ul>");
  writeLine(r, fieldRow(u"真实姓名", textInput(u"RealName", u"text", 25,
                                               u"dataType=\"Chinese\" msg=\"真实姓名必须是中文\" require=\"false\"")));
  writeLine(r, fieldRow(u"联系电话", textInput(u"Tel", u"text", 25,
                                               u"dataType=\"Phone\" msg=\"请填写一个联系电话\" require=\"false\"")));
  writeLine(r, fieldRow(u"所在地区",
                        u"<select name=\"Province\" id=\"Province\"></select> <select name=\"City\" id=\"City\"></select> <select name=\"Area\" id=\"Area\"></select>"));
  writeLine(r, u"<script language=\"javascript\">");
  // PCAS gets no preset values here, unlike the profile form, which passes the stored area.
  writeLine(r, u"    new PCAS(\"Province\",\"City\",\"Area\");");
  writeLine(r, u"</script>");
  writeLine(r, fieldRow(u"证件号码", textInput(u"UserCode", u"text", 25,
                                               widthRule(5, 20, u"证件号码在5-20个字符之内", true))));
  writeLine(r, fieldRow(u"个人主页", textInput(u"Homepage", u"text", 25,
                                               u"dataType=\"Url\" msg=\"个人主页格式错误\" require=\"false\"")));
  writeLine(r, fieldRow(u"出生日期", textInput(u"Birthday", u"text", 25, u"onfocus=\"WdatePicker()\"")));
  writeLine(r, fieldRow(u"Q&nbsp;&nbsp;&nbsp;&nbsp;Q", textInput(u"QQ", u"text", 25,
                                                                  u"dataType=\"QQ\" msg=\"QQ号码输入有误\" require=\"false\"")));
  writeLine(r, fieldRow(u"M&nbsp;&nbsp;S&nbsp;&nbsp;N", textInput(u"Msn", u"text", 25,
                                                                  u"dataType=\"Email\" msg=\"Msn格式不正确\" require=\"false\"")));
  writeLine(r, fieldRow(u"详细地址", textInput(u"Address", u"text", 25,
                                               widthRule(8, 30, u"详细地址须在8-30个字符之内", true))));
  writeLine(r, fieldRow(u"邮政编码", textInput(u"PostCode", u"text", 25,
                                               u"onkeyup=\"value=value.replace(/[^\\d]/g,'')\" dataType=\"Zip\" msg=\"邮政编码不正确\" require=\"false\"")));
  writeLine(r, u"<div class=\"buttons\"><input type=\"submit\" class=\"bt\" value=\"提交注册\" /> <input type=\"reset\" class=\"bt\" value=\"重新填写\" /></div>");
  writeLine(r, u"</div>");
  writeLine(r, u"</div>");
  writeLine(r, u"</form>");
}

// Writes the whole page: head with the registration scripts, top bar, form and foot; the domain
// suffix is derived from the site URL.
void writeRegistrationPage(MySelf& self) {
  Response& r = self.response();
  writeHead(r, u"用户注册平台");
  writeFormScripts(r, FormScripts::Registration);
  writeLine(r, u"</head>");
  writeLine(r, u"<body>");
  writeTopBar(r);
  writeForm(r, domainSuffix(rt::text(self.values.SiteUrl)));
  writeFoot(r);
}

// The checks of a registration, in their order; each failure answers and ends the page.
void saveUser(MySelf& self) {
  Request& q = self.request();
  Response& r = self.response();
  db::Connection& conn = self.connection();

  // The verification code is checked first, before any database lookup or hash work.
  if (!takeVerificationCode(self.session(), q.formValue(u"Code"))) {
    refuse(r, u"对不起，验证码错误！");
  }
  std::u16string name = q.formValue(u"UserName");
  self.values.UserName = Variant(name);
  // The name's characters, width and uniqueness are checked in that order.
  if (auto bad = isValidstring(Variant(name)); !bad.empty()) {
    refuseCharacter(r, NameField::UserName, bad);
  }
  requireWidth(r, name, 2, 16, u"用户名必须在2-16个字符之内");
  if (memberNameExists(conn, name)) refuse(r, u"对不起，用户名已经存在！");

  // The password must pass the character check, be 6 to 16 characters wide, and differ from the
  // name.
  std::u16string password = q.formValue(u"Password");
  if (auto bad = isValidstring(Variant(password)); !bad.empty()) {
    refuseCharacter(r, NameField::Password, bad);
  }
  requireWidth(r, password, 6, 16, u"密码必须在6-16个字符之内");
  if (password == name) refuse(r, u"对不起，密码和用户名不能一样！");

  std::u16string question = rt::Trim(q.formValue(u"Question"));
  std::u16string answer = rt::Trim(q.formValue(u"Answer"));
  // Both values are trimmed before the checks and before hashing, so the stored answer is the
  // trimmed one that recovery and profile saving compare with.
  if (question.empty() || answer.empty()) refuse(r, u"对不起，密码问题或答案不能为空！");
  requireWidth(r, question, 6, 16, u"安全问题必须在6-16个字符之内");
  requireWidth(r, answer, 6, 16, u"问题答案必须在6-16个字符之内");
  if (answer == question) refuse(r, u"对不起，密码问题和答案不能一样！");
  if (answer == name) refuse(r, u"对不起，问题答案和用户名不能一样！");
  // The answer must differ from the question, the name and the password; for example, a question
  // "my first pet" with the answer "my first pet" is refused.
  if (answer == password) refuse(r, u"对不起，问题答案和密码不能一样！");

  std::u16string domain = q.formValue(u"UserDomain");
  if (!chkdomain(domain)) refuse(r, u"域名只能使用小写字母，数字及下划线");
  requireWidth(r, domain, 2, 16, u"博客域名必须在2-16个字符之内");
  // An empty name is passed here, where profile saving passes the member's own name.
  if (domainTaken(conn, domain, u"")) refuse(r, u"对不起，域名已经存在！");

  std::u16string tel = rt::Trim(q.formValue(u"Tel"));
  // An empty phone is allowed; a filled one must pass IsValidTel.
  if (!tel.empty() && !IsValidTel(Variant(tel))) refuse(r, u"对不起，电话号码输入有误！");

  std::u16string userCode = rt::Trim(q.formValue(u"UserCode"));
  std::u16string address = rt::Trim(q.formValue(u"Address"));
  // The trimmed phone, code and address are passed because those are the values stored below.
  requireOptionalFieldLengths(r, q, tel, userCode, address);

  // One timestamp serves both RegistTime and BeginDate, so the two agree on the day.
  Date now = self.now();
  db::Recordset rs;
  // The recordset is opened with a keyset cursor and optimistic locking so that a row can be
  // added; its select is not used to read members.
  rs.open(u"Select * From [User] Where UserID = 0", conn, db::kCursorKeyset, db::kLockOptimistic);
  rs.addNew();
  rs.setField(u"UserName", Variant(name));
  rs.setField(u"RealName", Variant(q.formValue(u"RealName")));
  // UserNameCode is the MD5 text of the name, unlike the password and the answer, which get
  // argon2id hashes.
  rs.setField(u"UserNameCode", Variant(self.MD5(name, false)));
  rs.setField(u"Password", Variant(hashSecret(password)));
  rs.setField(u"Email", Variant(q.formValue(u"Email")));
  rs.setField(u"Sex", Variant(q.formValue(u"Sex")));
  // The question is stored HTML-encoded, which is why profile saving encodes the question before
  // comparing it.
  rs.setField(u"Question", self.HTMLEncode(Variant(question)));
  rs.setField(u"Answer", Variant(hashSecret(answer)));
  rs.setField(u"UserDomain", Variant(domain));
  rs.setField(u"RegistTime", Variant(now));
  // BeginDate keeps only the date part of now, while RegistTime keeps the full time.
  rs.setField(u"BeginDate", Variant(rt::DatePart(now)));
  rs.setField(u"QQ", Variant(q.formValue(u"QQ")));
  rs.setField(u"Msn", Variant(q.formValue(u"Msn")));
  rs.setField(u"Tel", Variant(tel));
  // Only Province and City form Area, as in "P,C"; the Area select's value is not stored.
  std::u16string province = q.formValue(u"Province");
  if (province != kNoProvince) {
    rs.setField(u"Area", Variant(province + u"," + q.formValue(u"City")));
  }
  if (std::u16string birthday = q.formValue(u"Birthday"); !birthday.empty()) {
    rs.setField(u"Birthday", Variant(rt::CDate(Variant(birthday))));
  }
  // Address and UserCode are stored HTML-encoded; RealName, QQ, Msn, PostCode and Homepage are
  // stored as posted.
  rs.setField(u"Address", self.HTMLEncode(Variant(address)));
  rs.setField(u"PostCode", Variant(q.formValue(u"PostCode")));
  rs.setField(u"UserCode", self.HTMLEncode(Variant(userCode)));
  rs.setField(u"UserPage", Variant(kNewPageList));
  // Every new member gets these fixed starting values.
  rs.setField(u"UserLevel", Variant(999));
  rs.setField(u"Homepage", Variant(q.formValue(u"Homepage")));
  // The registering client's IP, taken from getIP, is kept with the row.
  rs.setField(u"RegistIP", Variant(self.getIP()));
  rs.setField(u"Valid_Num", Variant(10));
  rs.setField(u"Valid_Unit", Variant(3));
  rs.update();
  rs.close();
  r.Write(u"<script language='javascript'>alert('恭喜您，注册成功！');location.href='UserLogin.htm';</script>");
}

}  // namespace

// Shows the registration page when no action is given and stores a new member for saveuser; any
// other action writes nothing.
void MySelf::UserReg() {
  OpenConn();
  std::u16string action = request().item(u"action");
  if (action.empty()) {
    writeRegistrationPage(*this);
  } else if (action == u"saveuser") {
    saveUser(*this);
  }
}

}  // namespace vaxor::member
