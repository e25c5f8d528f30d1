#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "app/utils/relative_time.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"

using namespace grv;
using namespace std::chrono_literals;

namespace {
struct AgoCase {
  Duration ago;
  const char* text;
};
}  // namespace

// The time comes from the scheduler's clock, which stands in 2024 here, not from the system.
TEST(RelativeTime, UnitBoundariesInEnglish) {
  ASSERT_TRUE(translations().loadFromAssets("en").has_value());
  FakeScheduler time(DateTime::local(2024, 6, 15, 12));
  time.install();
  const AgoCase cases[] = {
      {0s, "just now"},
      {59s, "just now"},
      {59s + 999ms, "just now"},  // whole seconds are truncated
      {-1h, "just now"},          // a time in the future
      {60s, "about 1 minute ago"},
      {59min + 59s, "about 59 minutes ago"},
      {60min, "about 1 hour ago"},
      {23h + 59min, "about 23 hours ago"},
      {24h, "about 1 day ago"},
      {6 * 24h + 23h, "about 6 days ago"},
      {7 * 24h, "about 1 week ago"},
      {29 * 24h, "about 4 weeks ago"},
      {30 * 24h, "about 1 month ago"},
      {364 * 24h, "about 12 months ago"},
      {365 * 24h, "about 1 year ago"},
      {800 * 24h, "about 2 years ago"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatRelativeTime(time.now() - c.ago), c.text) << c.ago.count() << " us ago";

  time.advance(2h);  // the same instant reads differently once the clock moves on
  EXPECT_EQ(formatRelativeTime(time.now() - 2h - 60s), "about 2 hours ago");
}

TEST(RelativeTime, TimesAtTheEndsOfTheRange) {
  ASSERT_TRUE(translations().loadFromAssets("en").has_value());
  FakeScheduler time(DateTime::local(2024, 6, 15, 12));
  time.install();
  constexpr auto lo = std::numeric_limits<std::int64_t>::min();
  constexpr auto hi = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(formatRelativeTime(DateTime::fromMicrosecondsSinceEpoch(hi)), "just now");
  EXPECT_EQ(formatRelativeTime(DateTime::fromMicrosecondsSinceEpoch(lo)), "about 292471 years ago");
}

// The order "ago", blank, unit holds in every language; a unit text equal to "just now" stands alone.
TEST(RelativeTime, LanguageOrderAndJustNowText) {
  FakeScheduler time(DateTime::local(2024, 6, 15, 12));
  time.install();
  ASSERT_TRUE(translations().load("xx", Json{{"just_now", "now"}, {"ago", "since"}, {"minutes", "{0} min"},
                                            {"hours", "now"}}));
  const std::string before = translations().language();
  translations().setLanguage("xx");
  EXPECT_EQ(formatRelativeTime(time.now() - 5min), "since 5 min");
  EXPECT_EQ(formatRelativeTime(time.now() - 5h), "now");
  translations().setLanguage(before);
}
