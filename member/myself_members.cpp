// The members of vaxor.MySelf as pages call them by name: properties, argument conversion,
// written-back arguments and results.

#include "host/runtime.h"
#include "member/myself.h"
#include "member/validators.h"

namespace vaxor::member {
namespace {

using Table = MemberTable<MySelf>;

// The text of a validator's argument; Null and values without a text read as "", since the
// validators never raise.
std::u16string quietText(const Variant& v) {
  // rt::CStr may raise ScriptError for values that have no text form. The error is caught here, so
  // strLength, chkdomain and IsValidEmail get an empty text instead.
  try {
    return v.isNull() ? std::u16string() : rt::CStr(v);
  } catch (const ScriptError&) {
    return {};
  }
}

// A numeric Variant is compared directly and a string is parsed first, so 32 and "32" both match
// 32; values of any other kind never match.
bool isNumber(const Variant& v, double n) {
  if (v.isNumeric()) return rt::CDbl(v) == n;
  if (v.isString()) {
    auto parsed = rt::parseNumber(v.str());
    return parsed && *parsed == n;
  }
  return false;
}

// Exposes a Variant member of MySelf itself as a read-write page property.
void valueProperty(Table& t, std::u16string_view name, Variant MySelf::*field) {
  t.property(
      name, [field](MySelf& o, Args&) { return o.*field; },
      [field](MySelf& o, Args& a) {
        // The assigned value is the last argument of a property put, so any arguments before it
        // are ignored.
        o.*field = a[a.size() - 1];
        return Variant();
      });
}

// The same read-write pairing for the fields held in MySelf::values.
void valueProperty(Table& t, std::u16string_view name, Variant MySelfValues::*field) {
  t.property(
      name, [field](MySelf& o, Args&) { return o.values.*field; },
      [field](MySelf& o, Args& a) {
        o.values.*field = a[a.size() - 1];
        return Variant();
      });
}

// A method that runs without arguments and answers nothing.
void action(Table& t, std::u16string_view name, void (MySelf::*run)()) {
  // Registered as taking zero arguments.
  t.method(name, 0, [run](MySelf& o, Args&) {
    (o.*run)();
    return Variant();
  });
}

// A filter that writes its result back into its argument and returns it.
template <class Filter>
void filter(Table& t, std::u16string_view name, Filter f) {
  t.method(name, 1, [f](MySelf& o, Args& a) {
    Variant result = f(o, a[0]);
    // a.ref(0) writes through to the caller's argument, so a page that passes a variable sees it
    // replaced by the filtered value as well as getting that value returned.
    a.ref(0) = result;
    return result;
  });
}

}  // namespace

void addMySelfMembers(MemberTable<MySelf>& t) {
  // ASPsc is the page name of the context object that OnStartPage creates.
  valueProperty(t, u"ASPsc", &MySelf::contextObject);
  valueProperty(t, u"Server", &MySelf::serverObject);
  valueProperty(t, u"Request", &MySelf::requestObject);
  valueProperty(t, u"Application", &MySelf::applicationObject);
  valueProperty(t, u"Session", &MySelf::sessionObject);
  valueProperty(t, u"Response", &MySelf::responseObject);
  valueProperty(t, u"Conn", &MySelf::connObject);
  // Each of these page names maps to the field of the same name in MySelfValues.
  for (auto [name, field] : std::initializer_list<std::pair<std::u16string_view, Variant MySelfValues::*>>{
           {u"StrCon", &MySelfValues::StrCon},
           {u"SitePath", &MySelfValues::SitePath},
           {u"SiteUrl", &MySelfValues::SiteUrl},
           {u"UserID", &MySelfValues::UserID},
           {u"UserName", &MySelfValues::UserName},
           {u"TConn", &MySelfValues::TConn},
           {u"Responsetxt", &MySelfValues::Responsetxt},
           {u"filename", &MySelfValues::filename},
           {u"Channel_sb", &MySelfValues::Channel_sb},
           {u"shownow", &MySelfValues::shownow},
           {u"Config", &MySelfValues::Config},
           {u"q", &MySelfValues::q},
           {u"filename1", &MySelfValues::filename1},
           {u"Md5OLD", &MySelfValues::Md5OLD}}) {
    valueProperty(t, name, field);
  }

  // The host starts the object with the page's context; called by name there is nothing left.
  t.method(u"OnStartPage", {0, 1}, [](MySelf&, Args&) { return Variant(); });
  action(t, u"UserCheck", &MySelf::UserCheck);
  action(t, u"logout", &MySelf::logout);
  action(t, u"UserReg", &MySelf::UserReg);
  action(t, u"UserMod", &MySelf::UserMod);
  t.method(u"MD5", {1, 1}, [](MySelf& o, Args& a) {
    // The second argument selects the 32-digit form only when it equals 32, as a number or as
    // text; 16 or anything else gives the 16-digit form. The byte form follows Md5OLD as it stands
    // at call time.
    return Variant(o.MD5(rt::text(a[0]), isNumber(a[1], 32)));
  });
  t.method(u"getUrl", 0, [](MySelf& o, Args&) { return Variant(o.getUrl()); });
  t.method(u"wCook", 2, [](MySelf& o, Args& a) {
    // The name goes through rt::CStr, which may raise, while the value goes through rt::text.
    o.wCook(rt::CStr(a[0]), rt::text(a[1]));
    return Variant();
  });
  t.method(u"rCook", 1, [](MySelf& o, Args& a) {
    return Variant(o.rCook(rt::CStr(a[0])));
  });
  t.method(u"dCook", 1, [](MySelf& o, Args& a) {
    o.dCook(rt::CStr(a[0]));
    return Variant();
  });

  // These filters convert with rt::CStr, unlike the validators below, so an argument without a
  // text form raises.
  filter(t, u"Checkstr", [](MySelf&, const Variant& v) { return Variant(Checkstr(rt::CStr(v))); });
  filter(t, u"ChkBadWords", [](MySelf& o, const Variant& v) {
    return Variant(ChkBadWords(rt::CStr(v), o.badWords()));
  });
  filter(t, u"HTMLEncode", [](MySelf& o, const Variant& v) { return o.HTMLEncode(v); });
  filter(t, u"HTMLDecode", [](MySelf&, const Variant& v) { return Variant(HTMLDecode(rt::CStr(v))); });
  t.method(u"strLength", 1, [](MySelf&, Args& a) {
    // quietText keeps these three from raising on Null or on values without text; in those cases
    // they see an empty text.
    return Variant(strLength(quietText(a[0])));
  });
  t.method(u"chkdomain", 1, [](MySelf&, Args& a) {
    return Variant(chkdomain(quietText(a[0])));
  });
  t.method(u"IsValidEmail", 1, [](MySelf&, Args& a) {
    return Variant(IsValidEmail(quietText(a[0])));
  });
  t.method(u"isChinese", 1, [](MySelf&, Args& a) {
    // These four take the raw Variant and handle its kind themselves.
    return Variant(isChinese(a[0]));
  });
  t.method(u"isInteger", 1, [](MySelf&, Args& a) {
    return Variant(isInteger(a[0]));
  });
  t.method(u"IsValidTel", 1, [](MySelf&, Args& a) {
    return Variant(IsValidTel(a[0]));
  });
  t.method(u"isValidstring", 1, [](MySelf&, Args& a) {
    return Variant(isValidstring(a[0]));
  });
}

const MemberDirectory& MySelf::members() const {
  // The table is built once, on the first call, and is then shared by every MySelf. A class that
  // extends MySelf builds its own table through addMySelfMembers.
  static const Table table = [] {
    Table t;
    addMySelfMembers(t);
    return t;
  }();
  return table;
}

}  // namespace vaxor::member
