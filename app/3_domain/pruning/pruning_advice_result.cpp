#include "app/3_domain/pruning/pruning_advice_result.h"

#include <algorithm>
#include <cmath>

#include "app/3_domain/core/text_util.h"
#include "platform/json/json.h"

namespace grv {

namespace {

ParseResult<double> pruningNumberOrZero(const Json& map, std::string_view key) {
  auto value = parsed(strictDouble(map, key));
  if (!value) return fail(value.error());
  return value->value_or(0.0);
}

ParseResult<std::string> pruningTrimmedText(const Json& map, std::string_view key) {
  auto value = parsed(strictString(map, key));
  if (!value) return fail(value.error());
  return text::trim(value->value_or(""));
}

}  // namespace

ParseResult<PruningCut> PruningCut::fromMap(const Json& map) {
  if (!map.is_object()) return fail(ParseFailure::notAMap(map));
  auto x = pruningNumberOrZero(map, "x");
  if (!x) return fail(x.error());
  auto y = pruningNumberOrZero(map, "y");
  if (!y) return fail(y.error());
  auto angle = pruningNumberOrZero(map, "angle");
  if (!angle) return fail(angle.error());
  auto title = pruningTrimmedText(map, "title");
  if (!title) return fail(title.error());
  auto reason = pruningTrimmedText(map, "reason");
  if (!reason) return fail(reason.error());
  PruningCut cut;
  cut.x = std::isfinite(*x) ? std::clamp(*x, 0.0, 1.0) : 0.0;
  cut.y = std::isfinite(*y) ? std::clamp(*y, 0.0, 1.0) : 0.0;
  double a = std::isfinite(*angle) ? std::fmod(*angle, 180.0) : 0.0;
  if (a < 0) a += 180.0;
  cut.angle = a >= 180.0 ? 0.0 : a;
  cut.title = std::move(*title);
  cut.reason = std::move(*reason);
  return cut;
}

ParseResult<PruningAdviceResult> PruningAdviceResult::fromMap(const Json& map) {
  if (!map.is_object()) return fail(ParseFailure::notAMap(map));
  auto advice = pruningTrimmedText(map, "advice");
  if (!advice) return fail(advice.error());
  if (advice->empty()) return fail(ParseFailure{"advice", "advice text", "empty"});
  PruningAdviceResult result;
  result.advice = std::move(*advice);
  auto cuts = parsed(strictList(map, "cuts"));
  if (!cuts) return fail(cuts.error());
  if (*cuts) {
    for (const Json& entry : **cuts) {
      if (!entry.is_object()) continue;
      auto cut = PruningCut::fromMap(entry);
      if (!cut) return fail(cut.error());
      result.cuts.push_back(std::move(*cut));
    }
  }
  if (const Json* month = field(map, "best_cut_month"); month && month->is_number()) {
    const auto whole = month->is_number_float() ? truncateToInt64(month->get<double>())
                                                : std::optional<std::int64_t>(month->get<std::int64_t>());
    if (whole && *whole >= 1 && *whole <= 12) result.bestCutMonth = static_cast<int>(*whole);
  }
  return result;
}

}  // namespace grv
