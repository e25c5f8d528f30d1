#include <QDate>
#include <gtest/gtest.h>

#include "platform/i18n/asset_root.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

Translations fixture() {
  Translations t;
  (void)t.load("de", Json{{"tONLY_DE", "Nur deutsch"}, {"tHELLO", "Hallo {name}"}, {"tBOTH", "Beide"}});
  (void)t.load("en", Json{{"tHELLO", "Hello {name}"},
                          {"tBOTH", "Both"},
                          {"tPLANTS_COUNT", {{"zero", "No plants"}, {"one", "{count} plant"}, {"other", "{count} plants in {garden}"}}},
                          {"tBAD", 5}});
  (void)t.load("fr", Json{{"tBOTH", "Les deux"}});
  return t;
}

TEST(Translations, FallsBackToEnglishThenGermanThenTheKey) {
  Translations t = fixture();
  t.setLanguage("fr");
  EXPECT_EQ(t.tr("tBOTH"), "Les deux");
  EXPECT_EQ(t.tr("tHELLO", {{"name", "Ada"}}), "Hello Ada");
  EXPECT_EQ(t.tr("tONLY_DE"), "Nur deutsch");
  EXPECT_EQ(t.tr("tMISSING"), "tMISSING");
  EXPECT_EQ(t.tr("tBAD"), "tBAD");  // a value of another kind is skipped
  EXPECT_EQ(t.tr("tHELLO", {{"other", "x"}}), "Hello {name}");
  EXPECT_FALSE(t.load("en", Json::array()));
}

TEST(Translations, PluralForms) {
  Translations t = fixture();
  EXPECT_EQ(t.plural("tPLANTS_COUNT", 0), "No plants");
  EXPECT_EQ(t.plural("tPLANTS_COUNT", 1), "1 plant");
  EXPECT_EQ(t.plural("tPLANTS_COUNT", 3, {{"garden", "Eden"}}), "3 plants in Eden");
  EXPECT_EQ(t.plural("tHELLO", 2, {{"name", "Bo"}}), "Hello Bo");
}

TEST(Translations, NumbersFollowTheLanguage) {
  Translations t;
  t.setLanguage("de");
  EXPECT_EQ(t.formatNumber(1234.5, 1), "1.234,5");
  t.setLanguage("en");
  EXPECT_EQ(t.formatNumber(1234.5, 1), "1,234.5");
  EXPECT_EQ(t.formatDate(DateTime::utc(2024, 3, 1), QLocale::ShortFormat), QLocale("en").toString(QDate(2024, 3, 1), QLocale::ShortFormat));
}

TEST(Translations, LoadsTheEnglishAssetsAndReportsMissingFiles) {
  Translations t;
  ASSERT_TRUE(t.loadFromAssets("en")) << assetRoot();
  EXPECT_NE(t.tr("tNAV_MAP_TITLE"), "tNAV_MAP_TITLE");
  auto missing = t.loadFile("xx", assetRoot() / "translations" / "xx.json");
  EXPECT_FALSE(missing);
}

}  // namespace
}  // namespace grv
