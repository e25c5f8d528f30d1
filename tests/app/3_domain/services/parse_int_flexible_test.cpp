// Whole numbers as people type them.
#include "app/3_domain/services/parse_int_flexible.h"

#include <gtest/gtest.h>

namespace grv {
namespace {

TEST(ParseIntFlexible, ReadsTypedNumbersAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  const Case cases[] = {
      {"1000", 1000},
      {" 1 234 ", 1234},
      {"1.234,5", 1235},
      {"1,234.5", 1235},
      {"12,5", 13},
      {"12,4", 12},
      {"1,234,567", 1234567},
      {"1.5", 2},
      {"1'000", 1000},
      {"1\xC2\xA0" "000", 1000},
      {"3\xD9\xAB" "6", 4},
      {"1.2.3", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {"1e400", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseIntFlexible(c.text), c.value);
  }
}

}  // namespace
}  // namespace grv
