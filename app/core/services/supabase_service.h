#pragma once
// SupabaseService: small backend calls of the shell.
#include <cstdint>

#include "platform/async/task.h"
#include "platform/backend/backend_client.h"

namespace grv {

class SupabaseService {
 public:
  explicit SupabaseService(BackendClient& client) : client_(client) {}

  // Adds minutes of use to the signed-in user's total ("increment_usage_time"). Without a
  // signed-in user nothing is sent. Never fails: a passing network problem is a diagnostic
  // line (the minutes are not sent again), anything else an error record.
  Task<void> updateUserActivity(std::int64_t minutes);

 private:
  BackendClient& client_;
};

}  // namespace grv
