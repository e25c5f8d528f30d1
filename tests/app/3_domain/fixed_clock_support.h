#pragma once
// A fixed clock for domain tests: installed for the life of the object.
#include "platform/time/date_time.h"

namespace grv::testing {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(DateTime now) : now_(now) { installClock(this); }
  ~FixedClock() override { installClock(nullptr); }
  DateTime now() const override { return now_; }
  void set(DateTime now) { now_ = now; }

 private:
  DateTime now_;
};

}  // namespace grv::testing
