#pragma once
// What the component classes share about the page objects they hold in page-visible properties
// (a page may replace them), and about the steps their connection openers pass over.

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "host/script_error.h"
#include "host/variant.h"

namespace vaxor {

// The object a property holds, as the type the caller needs; ScriptError 424 naming the property
// when it holds no object of that kind.
template <class T>
T& objectOf(const Variant& property, std::u16string_view name) {
  auto object = property.asObject<T>();
  if (!object) {
    throw ScriptError(err::ObjectRequired, u"Object required: '" + std::u16string(name) + u"'");
  }
  return *object;
}

// Runs a step whose failure is passed over (the legacy "On Error Resume Next" around a step).
// The end of the page (PageEnded) is no failure and goes on to the host.
template <class Step>
void passingOverFailures(Step&& step) {
  try {
    step();
  } catch (const ScriptError&) {
  } catch (const std::exception&) {
  }
}

}  // namespace vaxor
