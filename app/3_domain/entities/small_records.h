#pragma once
// Small records and enumerations: the pruning coach's choices and one news entry of the home page.
#include <optional>
#include <string>

#include "platform/time/date_time.h"

namespace grv {

enum class PruningMode { young, old };
enum class PruningCutType { summer, winter };
enum class PruningCheckKind { yesNo, doneSkipNa, photo };
enum class PruningAnswerStatusKind { done, skipped, notApplicable };

struct NewsItem {
  std::string id;
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<std::string> teaser;
  std::string bodyMarkdown;
  std::optional<std::string> imageUrl;
  std::optional<std::string> imageCredit;
  std::optional<DateTime> publishedAt;
  bool featured = false;
  std::optional<std::string> version;
  std::optional<std::string> ctaUrl;
  std::optional<std::string> ctaLabel;
  bool showUpdateCta = false;
  bool fromBackend = true;  // false for an entry of the web site's news feed
  bool operator==(const NewsItem&) const = default;
};

}  // namespace grv
