// The case-insensitive text order of lists and pickers.
#include <gtest/gtest.h>

#include "app/3_domain/core/string_sorting.h"

namespace grv {
namespace {

int signOfOrder(int v) { return (v > 0) - (v < 0); }

TEST(CompareToIgnoreCase, LowerCasesBothTextsThenComparesUtf16CodeUnits) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"apple", "Apple", 0},
      {"Äpfel", "äpfel", 0},
      {"b", "A", 1},
      {"a", "B", -1},
      {"", "", 0},
      {"", "a", -1},
      {"abc", "ab", 1},
      {"Zebra", "äpfel", -1},        // 'z' (U+007A) before 'ä' (U+00E4)
      {"\xEF\xBD\x81", "\xF0\x9F\x8C\xB1", 1},  // U+FF41 after U+1F331, whose first UTF-16 unit is U+D83C
  };
  for (const auto& c : cases) {
    EXPECT_EQ(signOfOrder(compareToIgnoreCase(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(signOfOrder(compareToIgnoreCase(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
  }
}

}  // namespace
}  // namespace grv
