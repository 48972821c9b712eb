#include "frame/text_helpers_methods.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/frame.h"
#include "frame/text_helpers.h"
#include "host/encoding.h"
#include "host/page/server.h"
#include "host/regexp/argument.h"
#include "host/runtime.h"

namespace vaxor::frame {
namespace {

// A cut that never happens: the limit of a comparison with Null, which is never true.
constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

// Null, Empty and "" are all "no text" where a helper tests `IsNull(str) Or str = ""`.
bool isNullOrEmptyText(const Variant& v) {
  if (v.isNull() || v.isEmpty()) return true;
  if (v.isString()) return v.str().empty();
  return rt::equals(v, Variant(u""));
}

// Decodes the title entities in the caller's variable, which then holds text. A title without
// "&" is left as it is.
const std::u16string& decodeInPlace(Variant& str) {
  if (!str.isString()) str = Variant(rt::CStr(str));
  if (str.str().find(u'&') != std::u16string::npos) {
    str = Variant(frame::decodeTitleEntities(str.str()));
  }
  return str.str();
}

// `strlen - Len(strout)` as the walk compares whole widths with it: only the integer part of
// `strlen` matters. A Null on either side makes every comparison false, so nothing is cut.
int64_t cutLimit(const Variant& strlen, const Variant& strout, std::u16string& suffix) {
  if (strlen.isNull() || strout.isNull()) return kNoLimit;
  const double width = std::floor(rt::CDbl(strlen));
  suffix = rt::CStr(strout);
  constexpr double kBound = 9.0e15;  // beyond any text's width, and exact as a double
  const double limit = std::clamp(width, -kBound, kBound) - static_cast<double>(suffix.size());
  return static_cast<int64_t>(limit);
}

}  // namespace

Variant TextHelpers::Zolf_gotTopic(Variant& str, const Variant& strlen, const Variant& strout) {
  Variant result;
  frame_.guard(u"zolcode.zolf_gottopic", [&] {
    if (isNullOrEmptyText(str)) {
      result = Variant(u"");
      return;
    }
    const std::u16string& decoded = decodeInPlace(str);
    std::u16string suffix;
    const int64_t limit = cutLimit(strlen, strout, suffix);
    result = Variant(frame::cutAndEncodeTitle(decoded, limit, suffix));
  });
  return result;
}

Variant TextHelpers::Zolf_gotSummary(const Variant& str, const Variant& strlen,
                                     const Variant& strout) {
  Variant result;
  frame_.guard(u"zolcode.zolf_gotsummary", [&] {
    // Only an empty text short-cuts; a Null one is an invalid use of Null in the walk.
    const std::u16string summary = rt::CStr(str);
    if (summary.empty()) {
      result = Variant(u"");
      return;
    }
    std::u16string suffix;
    const int64_t limit = cutLimit(strlen, strout, suffix);
    const std::size_t cut = frame::cutPosition(summary, limit);
    result = Variant(cut == std::u16string::npos ? summary : summary.substr(0, cut) + suffix);
  });
  return result;
}

Variant TextHelpers::Zolf_GotTopic_vaxor(Variant& str, const Variant& strlen) {
  Variant result(u"");
  frame_.guard(u"zolcode.zolf_gottopic_vaxor", [&] {
    if (isNullOrEmptyText(str)) return;
    const std::u16string& decoded = decodeInPlace(str);
    if (strlen.isNull()) {
      // No width reaches a multiple of Null: the title stays one line.
      result = Variant(frame::encodeTitleEntities(decoded));
    } else if (static_cast<double>(decoded.size()) < rt::CDbl(strlen)) {
      result = Variant(decoded);
    } else {
      result = Variant(frame::wrapTitleLines(decoded, rt::CLng(strlen)));
    }
  });
  return result;
}

Variant TextHelpers::Zolf_StrLength(const Variant& str) {
  try {
    return Variant::number(textWidth(rt::CStr(str)));
  } catch (const ScriptError&) {
    return Variant();
  }
}

Variant TextHelpers::Zolf_Format_Time(const Variant& s_Time, const Variant& n_Flag) {
  Variant result;
  frame_.guard(u"zolcode.zolf_format_time", [&] {
    if (!rt::IsDate(s_Time)) {
      result = Variant(u"");
      return;
    }
    result = Variant(frame::formatTime(rt::CDate(s_Time), rt::CStr(n_Flag)));
  });
  return result;
}

Variant TextHelpers::Zolf_checkStr(const Variant& str) {
  return Variant(frame::checkStr(rt::text(str)));
}

Variant TextHelpers::Zolf_showStr(const Variant& str) {
  return Variant(frame::showStr(rt::text(str)));
}

Variant TextHelpers::Zolf_checkcStr(const Variant& str) {
  return Variant(frame::checkcStr(rt::text(str)));
}

Variant TextHelpers::Zolf_showcStr(const Variant& str) {
  return Variant(frame::showStr(rt::text(str)));
}

Variant TextHelpers::Zolf_JoinChar(const Variant& strUrl) {
  Variant result;
  frame_.guard(u"zolcode.zolf_joinchar",
               [&] { result = Variant(frame::joinChar(rt::CStr(strUrl))); });
  return result;
}

Variant TextHelpers::Zolf_ReplaceBadChar(const Variant& strChar) {
  Variant result;
  frame_.guard(u"zolcode.zolf_replacebadchar",
               [&] { result = Variant(frame::replaceBadChar(rt::CStr(strChar))); });
  return result;
}

Variant TextHelpers::Zolf_ReplaceLayout(const Variant& str) {
  Variant result;
  frame_.guard(u"zolcode.zolf_replacelayout",
               [&] { result = Variant(frame::replaceLayout(rt::CStr(str))); });
  return result;
}

Variant TextHelpers::Zolf_IsValidEmail(const Variant& email) {
  Variant result;
  frame_.guard(u"zolcode.zolf_isvalidemail",
               [&] { result = Variant(frame::isValidEmail(rt::CStr(email))); });
  return result;
}

Variant TextHelpers::Zolf_IsObjInstalled(const Variant& strClassString) {
  try {
    // Created and dropped at once: only whether creation works matters.
    return Variant(frame_.server().CreateObject(rt::CStr(strClassString)) != nullptr);
  } catch (const ScriptError&) {
    return Variant(false);
  } catch (const std::exception&) {
    return Variant(false);
  }
}

Variant TextHelpers::nohtml(Variant& text) {
  Variant result;
  frame_.guard(u"zolcode.nohtml", [&] {
    result = Variant(frame::nohtml(regex::textArgument(text)));
    text = result;
  });
  return result;
}

}  // namespace vaxor::frame
