/*
 * Adapts the untyped calls the pages make to the typed extraction routines: each one turns its
 * Variant arguments into text, calls the matching free function and wraps the result back in a
 * Variant. The two guide cuts go through guideCut, which turns a failure into one response line
 * and an empty result. setexpressions and analyse write their own outcome messages into the
 * response, and analyse also leaves its link fields in fields_, where linkFields reads them later.
 */
#include "collector/extraction.h"

#include "collector/markers.h"
#include "collector/wildcards.h"
#include "frame/frame.h"
#include "host/runtime.h"

namespace vaxor::collector {

template <class Cut>
Variant Extraction::guideCut(std::u16string_view label, Cut&& cut) {
  try {
    return Variant(cut());
  } catch (const std::exception& failure) {
    // A ScriptError is used as it is; any other exception is converted by the frame so that its
    // number, description and line can be read.
    const auto* script = dynamic_cast<const ScriptError*>(&failure);
    const ScriptError e = script ? *script : frame::Frame::asScriptError(failure);
    // A PassThrough failure is rethrown unchanged, so an outer handler deals with it instead of
    // this response line.
    if (e.number() == err::PassThrough) throw;
    frame_.response().Write(u" Error " + e.description() + u" LINE" +
                            rt::CStr(Variant(static_cast<int32_t>(e.line()))) + u" Routine : " +
                            std::u16string(label));
    // The caller gets an empty Variant after the message, so a failed cut reads as no text and
    // does not stop the page.
    return Variant();
  }
}

Variant Extraction::GuideGetListRange(const Variant& Html, const Variant& FilterBegin,
                                      const Variant& FilterEnd) {
  return guideCut(u"GuideGetListRange", [&] {
    return guideListRange(rt::text(Html), rt::text(FilterBegin), rt::text(FilterEnd));
  });
}

Variant Extraction::GuideGetFilter(const Variant& Html, const Variant& FilterBegin,
                                   const Variant& FilterEnd) {
  return guideCut(u"GuideGetFilter", [&] {
    return guideFilter(rt::text(Html), rt::text(FilterBegin), rt::text(FilterEnd));
  });
}

Variant Extraction::Do_execR(const Variant& str1, const Variant& str2, const Variant& Content) {
  return Variant(removeBlock(rt::text(str1), rt::text(str2), rt::text(Content)));
}

Variant Extraction::MakeExpressionSafeString(const Variant& SafeString) {
  return Variant(expressionSafe(rt::text(SafeString)));
}

Variant Extraction::getvirtual(const Variant& str, const Variant& Urlpath, const Variant& Urlhead) {
  return Variant(absoluteLink(rt::text(str), rt::text(Urlpath), rt::text(Urlhead)));
}

Variant Extraction::getincdata(const Variant& databegin, const Variant& dataend,
                               const Variant& incdata, const Variant& incword) {
  return Variant(collector::getincdata(rt::text(databegin), rt::text(dataend), rt::text(incdata),
                                       rt::text(incword)));
}

Variant Extraction::replaceincdata(const Variant& dataold, const Variant& datanew,
                                   const Variant& incdata, const Variant& incword) {
  return Variant(collector::replaceincdata(rt::text(dataold), rt::text(datanew),
                                           rt::text(incdata), rt::text(incword)));
}

Variant Extraction::setexpressions(const Variant& expressionsstring, const Variant& labelarray) {
  // A label list that is not an array is refused with a type-mismatch error before any label is
  // read.
  if (!labelarray.isArray()) throw ScriptError(err::TypeMismatch);
  std::vector<std::u16string> labels;
  for (const Variant& label : labelarray.array().items) labels.push_back(rt::text(label));
  std::optional<Array> table = expressionTable(rt::text(expressionsstring), labels);
  if (!table) {
    frame_.response().Write(kNoLabelFound);
    return Variant();
  }
  return Variant(std::move(*table));
}

void Extraction::analyse(const Variant& expressionsarray, Variant& analysestring) {
  if (!expressionsarray.isArray()) throw ScriptError(err::TypeMismatch);
  const std::u16string record = rt::text(analysestring);
  Analysis result = analyseRecord(expressionsarray.array(), record, fields_);
  // The argument is overwritten with the record that analyseRecord returns before any message is
  // chosen. The messages quote the text as it came in, which is held in record.
  analysestring = Variant(std::move(result.record));
  // A record that could not be split gets only the split message; the too-few message is written
  // only for a record that was split.
  if (!result.split) {
    frame_.response().Write(std::u16string(kCannotSplit) + record);
  } else if (result.tooFew) {
    frame_.response().Write(std::u16string(kTooFewPieces) + record);
  }
}

}  // namespace vaxor::collector
