#pragma once
// One reading of the device's position from the platform's position sources (Qt Positioning:
// GeoClue on the desktop, or an NMEA log). No source, a refused permission, an error of the
// source or no answer in time all give no position; nothing throws.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/scheduler.h"
#include "platform/async/task.h"

namespace grv::location {

struct PositionFix {
  double latitude = 0.0;
  double longitude = 0.0;
  std::optional<double> accuracyM;   // horizontal accuracy
  std::optional<double> headingDeg;  // clockwise from north
};

struct PositionRequest {
  // The position source plug-in by name ("geoclue2", "nmea", ...); empty: the platform's default.
  std::string sourceName;
  // Parameters of the plug-in ("nmea.source": the path of an NMEA log).
  std::vector<std::pair<std::string, std::string>> parameters;
  // Waiting ends after this time without a position.
  Duration timeout = std::chrono::seconds(20);
};

// The current position once, with the most accurate positioning methods. The reason for no
// position is logged ("no position source", the source's error, "timed out").
Task<std::optional<PositionFix>> currentPosition(PositionRequest request = {}, Scheduler& scheduler = grv::scheduler());

}  // namespace grv::location
