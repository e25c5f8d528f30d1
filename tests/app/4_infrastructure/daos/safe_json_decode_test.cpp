#include <gtest/gtest.h>

#include "app/4_infrastructure/daos/safe_json_decode.h"
#include "json_text_support.h"

using namespace grv;

TEST(SafeJsonDecode, GivesObjectsOnly) {
  EXPECT_EQ(safeJsonDecode(std::nullopt), std::nullopt);
  EXPECT_EQ(safeJsonDecode("   "), std::nullopt);
  EXPECT_EQ(safeJsonDecode("[1, 2]"), std::nullopt);
  EXPECT_EQ(safeJsonDecode("{broken"), std::nullopt);
  EXPECT_EQ(safeJsonDecode(R"({"a": true})"), J(R"({"a": true})"));
}

TEST(SafeDecodeStringList, ReadsCommaTextAndJsonArrays) {
  using L = std::vector<std::string>;
  EXPECT_EQ(safeDecodeStringList(std::nullopt).value(), L{});
  EXPECT_EQ(safeDecodeStringList(" a , ,b ").value(), (L{"a", "b"}));
  EXPECT_EQ(safeDecodeStringList(R"( ["S", "K"] )").value(), (L{"S", "K"}));
  EXPECT_EQ(safeDecodeStringList("[S, K").value(), L{});
  EXPECT_FALSE(safeDecodeStringList(R"(["S", 3])"));
}
