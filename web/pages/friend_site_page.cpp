/*
 * Serves the friend-link application. friendSiteRegPage chooses the picture, the save or the form
 * by the Action item. sendPicture draws a new four-digit code, stores it in the session under
 * kFriendSiteCode and sends a PNG. save checks the fields, both addresses and the typed code, then
 * inserts an unapproved FriendSite row. takeCode clears the stored code, so each picture allows
 * one attempt.
 */
#include "web/pages/friend_site_page.h"

#include <random>

#include "host/db/iso_date.h"
#include "host/db/statement_values.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "picture/verification_picture.h"
#include "web/pages/site_page.h"

namespace vaxor::web {
namespace {

constexpr std::u16string_view kSource = u"FriendSiteReg.asp";
constexpr std::u16string_view kTitle = u"申请友情链接";

// A form field: its form name, its label, the most UTF-16 units allowed after trimming, and
// whether an empty value is refused.
struct Field {
  std::u16string_view name, label;
  std::size_t maxLength;
  bool required;
};
constexpr Field kSiteName{u"SiteName", u"网站名称", 50, true};
constexpr Field kSiteUrl{u"SiteUrl", u"网站地址", 200, true};
constexpr Field kLogoUrl{u"LogoUrl", u"Logo地址", 200, false};
constexpr Field kSiteIntro{u"SiteIntro", u"网站简介", 200, false};
constexpr Field kContact{u"Contact", u"联系方式", 100, true};

// An absolute http or https address with a host, and nothing in it that could leave an
// attribute or a script string.
bool isWebAddress(std::u16string_view url) {
  std::u16string lower = rt::LCase(url);
  std::size_t rest = lower.starts_with(u"http://") ? 7 : lower.starts_with(u"https://") ? 8 : 0;
  if (rest == 0 || rest >= url.size() || url[rest] == u'/') return false;
  // The whole address is scanned, scheme included; any space, control character, quote, angle
  // bracket, backslash, backtick or DEL refuses it.
  for (char16_t c : url) {
    if (c <= u' ' || c == u'"' || c == u'\'' || c == u'<' || c == u'>' || c == u'\\' || c == u'`' ||
        c == 0x7F) {
      return false;
    }
  }
  return true;
}

std::u16string newCode(Session& session) {
  std::random_device device;
  std::u16string code;
  for (int i = 0; i < 4; ++i) {
    // Each digit is its own draw from random_device, so codes run from 0000 to 9999.
    code += static_cast<char16_t>(u'0' + std::uniform_int_distribution<int>(0, 9)(device));
  }
  session.set(kFriendSiteCode, Variant(code));
  return code;
}

// One attempt per picture: the code is emptied whether or not it matched.
bool takeCode(Session& session, std::u16string_view typed) {
  std::u16string code = rt::text(session.get(kFriendSiteCode));
  session.set(kFriendSiteCode, Variant(u""));
  // An empty stored code (no picture shown, or already taken) never matches, even when nothing was
  // typed; the typed text is trimmed first.
  return !code.empty() && code == rt::Trim(typed);
}

void sendPicture(LocalPage& page) {
  std::random_device device;
  // newCode replaces the session's code before the picture is drawn, so the session then holds the
  // code of the latest picture.
  std::string png = picture::verificationPicture(newCode(page.session()), device());
  ResponseHead& head = page.response().head();
  head.contentType = u"image/png";
  // The page's text reaches the browser encoded in the page's charset: as UTF-16LE, each unit
  // of text carries two bytes of the picture unchanged. An odd size gets one byte more after
  // the picture's end, which readers of PNG pass over.
  head.charset = u"utf-16le";
  head.headers.emplace_back(u"Cache-Control", u"no-store");
  // Example: a 101-byte PNG is padded to 102 bytes and becomes 51 UTF-16 units.
  if (png.size() % 2 != 0) png.push_back('\0');
  std::u16string bytes;
  bytes.reserve(png.size() / 2);
  for (std::size_t i = 0; i < png.size(); i += 2) {
    // The low byte comes first to match UTF-16LE: bytes 0x12 and 0x34 become the unit 0x3412.
    bytes += static_cast<char16_t>(static_cast<unsigned char>(png[i]) |
                                   static_cast<unsigned char>(png[i + 1]) << 8);
  }
  page.response().Write(bytes);
}

void showForm(SitePage& site) {
  site.writeTop(kTitle);
  const std::u16string action = escapeMarkup(site.cgiPath() + u"FriendSiteReg.asp");
  auto row = [&](const Field& f, std::u16string_view input) {
    site.write(u"<tr><td align=\"right\" width=\"25%\">" + std::u16string(f.label) +
               u"：</td><td>" + std::u16string(input) +
               (f.required ? u" <font color=\"red\">*</font>" : u"") + u"</td></tr>\n");
  };
  auto box = [&](const Field& f, std::u16string_view value) {
    return u"<input type=\"text\" name=\"" + std::u16string(f.name) + u"\" id=\"" +
           std::u16string(f.name) + u"\" size=\"40\" maxlength=\"" +
           fromUtf8(std::to_string(f.maxLength)) + u"\" value=\"" + std::u16string(value) + u"\">";
  };
  site.write(u"<form name=\"FriendSiteForm\" id=\"FriendSiteForm\" method=\"post\" action=\"" +
             action +
             u"\"><input type=\"hidden\" name=\"Action\" value=\"Save\">\n"
             u"<table width=\"100%\" cellspacing=\"6\">\n");
  row(kSiteName, box(kSiteName, u""));
  row(kSiteUrl, box(kSiteUrl, u"http://"));
  row(kLogoUrl, box(kLogoUrl, u"") + u" 88×31，不填则为文字链接");
  row(kSiteIntro,
      u"<textarea name=\"SiteIntro\" id=\"SiteIntro\" cols=\"40\" rows=\"4\"></textarea>");
  row(kContact, box(kContact, u""));
  // The time appended to the picture address makes each click fetch a new picture, and with it a
  // new code, instead of reusing the previous one.
  row({u"Code", u"验证码", 4, true},
      u"<input type=\"text\" name=\"Code\" id=\"Code\" size=\"6\" maxlength=\"4\" "
      u"autocomplete=\"off\"> <img id=\"CodePicture\" src=\"" +
          action +
          u"?Action=Code\" alt=\"验证码\" title=\"看不清？点击换一张\" style=\"cursor:pointer\" "
          u"onclick=\"this.src='" +
          action + u"?Action=Code&amp;t='+new Date().getTime();\">");
  site.write(
      u"<tr><td></td><td><input type=\"submit\" name=\"Submit\" value=\"提交申请\"> "
      u"<input type=\"reset\" value=\"重新填写\"></td></tr>\n</table></form>\n"
      u"<p>提交后由本站管理员审核，审核通过后链接才会显示在本站的友情链接中。</p>\n");
  site.writeBottom();
}

void save(SitePage& site) {
  Request& request = site.request();
  std::vector<std::u16string> problems;
  // Trims the value and records at most one problem per field: missing when required, otherwise
  // too long. The text is returned either way.
  auto value = [&](const Field& f) {
    std::u16string text = rt::Trim(request.formValue(f.name));
    if (f.required && text.empty()) {
      problems.push_back(u"请填写" + std::u16string(f.label) + u"。");
    } else if (text.size() > f.maxLength) {
      problems.push_back(std::u16string(f.label) + u"不能超过" +
                         fromUtf8(std::to_string(f.maxLength)) + u"个字。");
    }
    return text;
  };
  const std::u16string name = value(kSiteName), url = value(kSiteUrl), logo = value(kLogoUrl),
                       intro = value(kSiteIntro), contact = value(kContact);
  // The address checks run only on non-empty values, so an empty address reports only the missing
  // field.
  if (!url.empty() && !isWebAddress(url)) {
    problems.push_back(u"网站地址必须是以 http:// 或 https:// 开头的完整网址。");
  }
  if (!logo.empty() && !isWebAddress(logo)) {
    problems.push_back(u"Logo地址必须是以 http:// 或 https:// 开头的完整网址，或者不填。");
  }
  // The code is checked, and used up, even when other fields have failed, so a refused form needs
  // a new picture.
  if (!takeCode(site.page().session(), request.formValue(u"Code"))) {
    problems.push_back(u"验证码不正确，请重新输入新的验证码。");
  }
  if (!problems.empty()) {
    std::u16string list;
    for (const auto& p : problems) list += u"<li>" + escapeMarkup(p) + u"</li>";
    site.showMessage(kTitle, u"申请没有提交：<ul>" + list + u"</ul>");
    return;
  }
  // IsOK and IsGood are written as 0, so the row starts unapproved. Every text value is bound as
  // UTF-8 by its number.
  db::Statement insert = site.site().session()->prepare(
      "INSERT INTO FriendSite (SiteName, SiteUrl, SiteIntro, LogoUrl, LinkType, IsOK, IsGood, "
      "Contact, AddTime) VALUES (?1, ?2, ?3, ?4, ?5, 0, 0, ?6, ?7)",
      kSource);
  db::bindText(insert, 1, toUtf8(name));
  db::bindText(insert, 2, toUtf8(url));
  db::bindText(insert, 3, toUtf8(intro));
  db::bindText(insert, 4, toUtf8(logo));
  // LinkType is 1 when a logo address was given and 2 when none was.
  insert.bindKey(5, logo.empty() ? 2 : 1);
  db::bindText(insert, 6, toUtf8(contact));
  db::bindText(insert, 7, db::isoDateText(site.page().context().clock->now()));
  insert.step();
  site.showMessage(kTitle, u"您的申请已经提交，请等待本站管理员审核。审核通过后，“" +
                               escapeMarkup(name) + u"”将显示在本站的友情链接中。");
}

}  // namespace

void friendSiteRegPage(LocalPage& page) {
  // Action is lowered, so "CODE" and "Code" both get the picture.
  const std::u16string action = rt::LCase(page.request().item(u"Action"));
  if (action == u"code") {
    sendPicture(page);
    return;
  }
  SitePage site(page);
  // Saving needs both Action=save and a POST; a GET with Action=save only shows the form again.
  if (action == u"save" && page.request().serverVariable(u"REQUEST_METHOD") == u"POST") {
    save(site);
  } else {
    showForm(site);
  }
}

}  // namespace vaxor::web
