#pragma once
// Session and Application: values by key, ignoring case; a missing key reads as Empty. The web
// host shares one Application among the pages that run at once, so single reads and writes lock.

#include <mutex>

#include "host/dispatch.h"
#include "host/page/keyed_values.h"

namespace vaxor {

class ValueStore : public Dispatch {
 public:
  explicit ValueStore(std::u16string_view progId) : progId_(progId) {}

  Variant get(std::u16string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.get(key);
  }
  void set(std::u16string_view key, Variant value) {
    std::lock_guard lock(mutex_);
    values_.set(key, std::move(value));
  }
  void clear() {
    std::lock_guard lock(mutex_);
    values_.clear();
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return values_.size();
  }
  // The whole collection, for the host that owns the store while no page runs on it.
  const KeyedValues& contents() const { return values_; }
  KeyedValues& contents() { return values_; }

  std::u16string_view progId() const override { return progId_; }
  const MemberDirectory& members() const override;

 private:
  std::u16string progId_;
  mutable std::mutex mutex_;
  KeyedValues values_;
};

using Session = ValueStore;
using Application = ValueStore;

}  // namespace vaxor
