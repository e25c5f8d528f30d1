#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/deep_json_support.h"
#include "platform/json/json.h"

using namespace grv;
using grv::testing::nestedListsText;
using grv::testing::nestedListsValue;

namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;  // one past the largest 64-bit integer

TEST(LenientReaders, ReadIntGivesNothingForRealsOutsideTheIntegerRange) {
  struct Case {
    Json value;
    std::optional<std::int64_t> expected;
  };
  const std::vector<Case> cases{
      {Json(3.7), 3},
      {Json(-3.7), -3},
      {Json(-kTwoTo63), std::numeric_limits<std::int64_t>::min()},
      {Json(9.2e18), 9200000000000000000},
      {Json(kTwoTo63), std::nullopt},
      {Json(1e19), std::nullopt},
      {Json(-1e19), std::nullopt},
      {Json(1e300), std::nullopt},
      {Json("12,9"), 12},
      {Json("1e30"), std::nullopt},
      {Json("-9.3e18"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(readInt(c.value), c.expected) << toJsonText(c.value);
  EXPECT_EQ(readInt(Json{{"n", 1e19}}, "n"), std::nullopt);
}

// JSON text may carry whole numbers up to 2^64 - 1; above the 64-bit signed range they fail
// every integer read instead of wrapping negative.
TEST(IntegerReaders, WholeNumbersFrom2To63UpFailTheRead) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> expected;  // none: the read fails
  };
  const std::vector<Case> cases{
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"1", 1},
      {"9223372036854775808", std::nullopt},
      {"18446744073709551615", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Json map = *parseJson(std::string(R"({"n":)") + c.text + "}");
    const Json& n = map["n"];
    EXPECT_EQ(int64Of(n), c.expected);
    EXPECT_EQ(readInt(n), c.expected);
    EXPECT_EQ(readInt(map, "n"), c.expected);
    EXPECT_EQ(readString(n), c.text) << "the text form is the number itself";
    const auto strict = strictInt(map, "n");
    if (c.expected) {
      ASSERT_TRUE(strict);
      EXPECT_EQ(*strict, c.expected);
    } else {
      ASSERT_FALSE(strict);
      EXPECT_EQ(strict.error().found, "integer out of range");
      EXPECT_EQ(readBool(n), std::nullopt);
    }
  }
}

TEST(ParseJson, RefusesTextNestedDeeperThanTheLimitWithAClearError) {
  for (const std::string& text : {nestedListsText(100'000), nestedListsText(kMaxJsonDepth + 1)}) {
    const auto parsed = parseJsonText(text);
    ASSERT_FALSE(parsed) << text.size();
    EXPECT_EQ(parsed.error(), "JSON nested deeper than 256 levels");
    EXPECT_EQ(parseJson(text), std::nullopt);
  }
  // Maps count as lists do; brackets inside strings (escaped quotes included) do not count.
  std::string maps;
  for (int i = 0; i < kMaxJsonDepth + 1; ++i) maps += R"({"a":)";
  maps += "1" + std::string(kMaxJsonDepth + 1, '}');
  EXPECT_FALSE(parseJsonText(maps));
  EXPECT_TRUE(parseJson(nestedListsText(kMaxJsonDepth)));
  EXPECT_TRUE(parseJson("[\"\\\"" + std::string(1000, '[') + "\"]"));
  EXPECT_EQ(parseJsonText("{\"a\":").error(), "not JSON");
}

TEST(ParseJson, TellsValuesBuiltTooDeep) {
  EXPECT_FALSE(jsonTooDeep(Json(3)));
  EXPECT_FALSE(jsonTooDeep(nestedListsValue(kMaxJsonDepth)));
  EXPECT_TRUE(jsonTooDeep(nestedListsValue(kMaxJsonDepth + 1)));
  Json map{{"shallow", 1}, {"deep", Json::object({{"x", nestedListsValue(kMaxJsonDepth)}})}};
  EXPECT_TRUE(jsonTooDeep(map));
  EXPECT_TRUE(jsonTooDeep(nestedListsValue(100'000)));
}

}  // namespace
