#include <gtest/gtest.h>

#include "app/3_domain/entities/glossary_article.h"
#include "app/3_domain/entities/kids.h"
#include "app/3_domain/services/decimal_input_rule.h"

namespace grv {
namespace {

TEST(GlossaryArticle, LanguagePickAndTitle) {
  EXPECT_EQ(GlossaryArticle::pick({{"de", ""}, {"en", "  "}, {"fr", "Paillage"}}, "it"), "Paillage");
  EXPECT_EQ(GlossaryArticle::pick({{"en", "Mulch"}, {"de", "Mulchen"}}, "de"), "Mulchen");
  EXPECT_EQ(GlossaryArticle::pick({{"en", " Mulch"}, {"de", "Mulchen"}}, "fr"), " Mulch");
  auto a = GlossaryArticle::fromMap({{"slug", "mulch"}, {"title", Json::object()}, {"summary", 3}});
  EXPECT_EQ(a.titleIn("de"), "mulch");
  EXPECT_EQ(a.summaryIn("de"), "");
  EXPECT_EQ(a.category, "allgemein");
  auto withImage = GlossaryArticle::fromMap({{"image_url", "  "}, {"title", {{"de", "x"}, {"en", 5}}}});
  EXPECT_FALSE(withImage.imageUrl);
  EXPECT_EQ(withImage.title, (LanguageMap{{"de", "x"}}));
}

TEST(GlossaryArticle, SearchMatches) {
  auto a = GlossaryArticle::fromMap({{"slug", "hugel-bed"}, {"title", {{"en", "Hugelkultur"}}}, {"summary", {{"en", "Raised beds of wood"}}}});
  EXPECT_TRUE(a.matches("   ", "en"));
  EXPECT_TRUE(a.matches("HUGEL", "en"));
  EXPECT_TRUE(a.matches("wood", "en"));
  EXPECT_TRUE(a.matches("-bed", "en"));
  // The slug is compared as stored: a query is lower-cased, so it misses a slug with capitals.
  auto slugOnly = GlossaryArticle::fromMap({{"slug", "Swale"}, {"title", {{"en", "Ditch"}}}});
  EXPECT_FALSE(slugOnly.matches("SWALE", "en"));
  EXPECT_FALSE(slugOnly.matches("swale", "en"));
  EXPECT_TRUE(GlossaryArticle::fromMap({{"slug", "swale"}}).matches("SWALE", "en"));
}

TEST(GlossaryArticle, SearchFoldsLettersBeyondAscii) {
  auto a = GlossaryArticle::fromMap({{"slug", "oeko"},
                                     {"title", {{"de", "Ökologischer Anbau"}}},
                                     {"summary", {{"de", "ÄPFEL UND BIRNEN OHNE SPRITZMITTEL"}}}});
  for (const char* query : {"öko", "ÖKO", "Ökologischer", "äpfel und", "birnen ohne spritzmittel"})
    EXPECT_TRUE(a.matches(query, "de")) << query;
  EXPECT_FALSE(a.matches("oko", "de"));  // folding keeps the umlaut
}

TEST(KidsCatalog, WorldsAndChapters) {
  auto w = KidsCatalog::world("babus_tal_2");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->chapters.size(), 5u);
  EXPECT_EQ(std::count_if(w->chapters.begin(), w->chapters.end(), [](auto& c) { return c.released; }), 2);
  EXPECT_EQ(w->chapter("c5")->character, "ole");
  EXPECT_FALSE(w->chapter("c6"));
  EXPECT_FALSE(KidsCatalog::world("moon"));
  EXPECT_FALSE(KidsCatalog::world("bee_meadow")->isOpen);
  auto story = KidsStory::fromMap({{"world", "babus_tal"},
                                   {"lines", {{"l1", {{"speaker", "babu"}, {"text", "Hallo"}}}, {"l2", {{"speaker", "Babu"}}}, {"l3", 4}}}});
  EXPECT_EQ(story.language, "de");
  EXPECT_EQ(story.line("l1"), (KidsLine{KidsSpeaker::babu, "Hallo"}));
  EXPECT_EQ(story.line("l2")->speaker, KidsSpeaker::narrator);
  EXPECT_FALSE(story.line("l3"));
  EXPECT_EQ(toString(KidsSpeaker::pip), "KidsSpeaker.pip");
}

EditingValue typed(std::u16string text) {
  int end = static_cast<int>(text.size());
  return {std::move(text), end, end, -1, -1};
}

TEST(DecimalTextInputFormatter, KeepsDigitsAndOneSeparator) {
  struct Case {
    std::optional<int> max;
    std::u16string in, out;
  };
  const Case cases[] = {
      {2, u"12,345", u"12.34"},       {2, u"1.2.3", u"1.23"},   {2, u"-5", u"5"},
      {2, u"\u0661\u0662", u""},      {0, u"3,5", u"35"},       {std::nullopt, u"0,125", u"0.125"},
      {2, u"4\u066B5", u"4.5"},       {1, u"7\u23960", u"7.0"}, {std::nullopt, u"1e5", u"15"},
  };
  for (const auto& c : cases) {
    auto r = DecimalTextInputFormatter(c.max).formatEditUpdate({}, typed(c.in));
    EXPECT_EQ(r.text, c.out);
    EXPECT_EQ(r.selectionBase, static_cast<int>(c.out.size()));
  }
}

TEST(DecimalTextInputFormatter, CursorAndUnchangedValues) {
  DecimalTextInputFormatter f(2);
  // "1x2.5" with the cursor after the x: the letter goes, the cursor stays where it was typed.
  auto r = f.formatEditUpdate({}, EditingValue{u"1x2.5", 2, 2, -1, -1});
  EXPECT_EQ(r, (EditingValue{u"12.5", 1, 1, -1, -1}));
  const EditingValue pasted{u"12.50", 0, 5, 0, 5};
  EXPECT_EQ(f.formatEditUpdate({}, pasted), pasted);
  EXPECT_EQ(f.formatEditUpdate({}, EditingValue{u"1,5", -1, -1, -1, -1}), (EditingValue{u"1.5", 3, 3, -1, -1}));
}

}  // namespace
}  // namespace grv
