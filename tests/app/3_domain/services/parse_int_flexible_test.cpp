// Whole numbers as people type them.
#include <gtest/gtest.h>

#include "app/3_domain/services/parse_int_flexible.h"

namespace grv {
namespace {

TEST(ParseIntFlexible, ReadsTheCommonWaysOfWritingNumbers) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  const Case cases[] = {
      {"1000", 1000},        {" 1.234,5 ", 1235},   {"1,234.5", 1235},     {"7,5", 8},
      {"1,234,567", 1234567}, {"12 500", 12500},    {"3'000", 3000},       {"2\xC2\xA0" "500", 2500},
      {"4\xD9\xAB" "5", 5},  {"0.4", 0},            {"-3", -3},            {"+12", 12},
      {"", std::nullopt},    {"   ", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt},
      {"inf", std::nullopt}, {"1e5", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseIntFlexible(c.text), c.value) << "'" << c.text << "'";
}

}  // namespace
}  // namespace grv
