#pragma once
// How shell services hand events to the analytics queue without depending on it: the queue
// installs its track and flush entries here at start-up. Before that, events are only written
// as diagnostic lines and a flush does nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/json/json.h"

namespace grv {

struct AnalyticsBridge {
  std::function<void(std::string event, std::optional<Json> metadata, std::optional<std::string> screen,
                     std::optional<std::int64_t> seconds)>
      track;
  std::function<Task<void>()> flush;
};

void setAnalyticsBridge(AnalyticsBridge bridge);

// Queues one event; never fails.
void trackEvent(std::string event, std::optional<Json> metadata = std::nullopt,
                std::optional<std::string> screen = std::nullopt, std::optional<std::int64_t> seconds = std::nullopt);
// Sends what is queued; never fails.
Task<void> flushAnalytics();

}  // namespace grv
