#pragma once
// Session and Application: values by key, ignoring case; a missing key reads as Empty.

#include "host/dispatch.h"
#include "host/page/keyed_values.h"

namespace vaxor {

class ValueStore : public Dispatch {
 public:
  explicit ValueStore(std::u16string_view progId) : progId_(progId) {}

  Variant get(std::u16string_view key) const { return values_.get(key); }
  void set(std::u16string_view key, Variant value) { values_.set(key, std::move(value)); }
  const KeyedValues& contents() const { return values_; }
  KeyedValues& contents() { return values_; }

  std::u16string_view progId() const override { return progId_; }
  const MemberDirectory& members() const override;

 private:
  std::u16string progId_;
  KeyedValues values_;
};

using Session = ValueStore;
using Application = ValueStore;

}  // namespace vaxor
