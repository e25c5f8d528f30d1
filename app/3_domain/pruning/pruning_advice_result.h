#pragma once
// PruningAdviceResult: the pruning assistant's answer about a photo: the advice, the suggested
// cuts as positions on the photo, and the best month for cutting.
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json_fwd.h"

namespace grv {

struct PruningCut {
  double x = 0;      // fraction of the photo's width, 0 = left edge, clamped to 0..1
  double y = 0;      // fraction of the photo's height, 0 = top edge, clamped to 0..1
  double angle = 0;  // direction of the cut line in degrees, 0 <= angle < 180
  std::string title;
  std::string reason;

  // Missing or null numbers give 0, missing or null texts ""; texts are trimmed. A value of
  // another kind fails the read.
  static ParseResult<PruningCut> fromMap(const Json& map);
  bool operator==(const PruningCut&) const = default;
};

struct PruningAdviceResult {
  std::string advice;  // trimmed, never empty
  std::vector<PruningCut> cuts;
  std::optional<int> bestCutMonth;  // 1 = January

  // The answer's body: "advice" (a blank or missing advice fails), "cuts" (entries that are not
  // maps are skipped), "best_cut_month" (a number, truncated; anything else or a month outside
  // 1..12 gives none).
  static ParseResult<PruningAdviceResult> fromMap(const Json& map);
  bool operator==(const PruningAdviceResult&) const = default;
};

}  // namespace grv
