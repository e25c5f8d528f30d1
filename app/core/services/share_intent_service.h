#pragma once
// ShareIntentService: content shared into the application by other applications. Nothing on
// this desktop system shares into it yet; listeners simply receive nothing.
#include <optional>
#include <string>
#include <vector>

#include "platform/async/stream.h"

namespace grv {

struct SharedIntentPayload {
  std::optional<std::string> text;
  std::vector<std::string> filePaths;
  bool operator==(const SharedIntentPayload&) const = default;
};

class ShareIntentService {
 public:
  // A broadcast stream, created on first use and kept for the process.
  static Stream<SharedIntentPayload> stream();
};

}  // namespace grv
