#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/letter_case.h"

using namespace grv;

namespace {

TEST(UnicodeLower, LowersEveryScriptAndNeverThrows) {
  struct Case {
    std::string text;
    std::string lower;
  };
  const std::vector<Case> cases{
      {"Compost 42!", "compost 42!"},
      {"ÄPFEL, Öko & Übermut", "äpfel, öko & übermut"},
      {"Straße", "straße"},                // lower case keeps ß: no folding to "ss"
      {"ΟΙΚΟΛΟΓΙΑ", "οικολογια"},
      {"ПЕРМАКУЛЬТУРА", "пермакультура"},
      {"ÉCOLOGIE", "écologie"},
      {"Iİ", "ii\xCC\x87"},                // language-neutral: dotted capital I keeps its dot
      {"", ""},
      {"Beet \xff", "beet \xEF\xBF\xBD"},  // a byte that is not UTF-8 becomes U+FFFD
  };
  for (const auto& c : cases) EXPECT_EQ(unicodeLower(c.text), c.lower) << c.text;
}

}  // namespace
