#pragma once
// The page's clock. Nothing in the system reads the machine's time except through this.

#include "host/variant.h"

namespace vaxor {

class Clock {
 public:
  virtual ~Clock() = default;
  // The current local date and time.
  virtual Date now() const = 0;
};

class SystemClock : public Clock {
 public:
  Date now() const override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(Date at) : at_(at) {}
  Date now() const override { return at_; }
  void set(Date at) { at_ = at; }

 private:
  Date at_;
};

}  // namespace vaxor
