#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/i18n/asset_root.h"
#include "platform/i18n/load_translations.h"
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
  ASSERT_TRUE(assetRoot()) << assetRoot().error();
  ASSERT_TRUE(t.loadFromAssets("en"));
  EXPECT_NE(t.tr("tNAV_MAP_TITLE"), "tNAV_MAP_TITLE");
  auto missing = t.loadFile("xx", *assetRoot() / "translations" / "xx.json");
  EXPECT_FALSE(missing);
}

}  // namespace
}  // namespace grv

namespace grv {
namespace {

// Sets (or, with nullptr, removes) an environment variable for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
    if (had_) old_ = qgetenv(name);
    if (value) qputenv(name, value);
    else qunsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

TEST(AssetRoot, IsNeverTheCurrentFolderAndAMissingFolderIsAClearError) {
  // A current folder with assets and a configuration file in it, as a user's home might have.
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("assets/config"));
  QFile env(dir.filePath("assets/config/.env"));
  ASSERT_TRUE(env.open(QIODevice::WriteOnly));
  env.write("SUPABASE_URL=https://elsewhere.invalid\nSUPABASE_ANON_KEY=k\n");
  env.close();
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  {
    ScopedEnv source("GROVANTHEL_SOURCE_DIR", nullptr);
    ScopedEnv assets("GROVANTHEL_ASSET_DIR", nullptr);
    // Nothing beside the test program: no asset folder at all, and the error says where it looked.
    auto root = assetRoot();
    ASSERT_FALSE(root) << *root;
    EXPECT_NE(root.error().find("beside the program"), std::string::npos) << root.error();
    Translations t;
    auto loaded = t.loadFromAssets("en");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), root.error());

    // A folder named by the environment or by the program must exist; the error names it.
    const std::string missing = dir.filePath("nowhere").toStdString();
    {
      ScopedEnv named("GROVANTHEL_ASSET_DIR", missing.c_str());
      ASSERT_FALSE(assetRoot());
      EXPECT_NE(assetRoot().error().find(missing), std::string::npos);
    }
    setAssetRoot(dir.filePath("assets").toStdString());
    EXPECT_EQ(assetRoot().value_or(""), dir.filePath("assets").toStdString());
    setAssetRoot({});
  }
  ASSERT_TRUE(QDir::setCurrent(previous));
  ASSERT_TRUE(assetRoot());
}

TEST(Translations, LoadInBackgroundInstallsOnTheLoopAndLeavesTheTextsAloneOnFailure) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("translations"));
  auto write = [&](const char* name, const char* text) {
    QFile file(dir.filePath(QString("translations/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  };
  write("en.json", R"({"tHELLO": "Hello", "tONLY_EN": "English"})");
  write("fr.json", R"({"tHELLO": "Bonjour"})");
  write("it.json", R"({"tHELLO": )");
  setAssetRoot(dir.path().toStdString());

  Translations t;
  auto task = loadTranslationsInBackground("fr", &t);
  EXPECT_FALSE(t.has("tHELLO"));  // read off the loop: nothing is there before the loop turns
  auto loaded = QCoro::waitFor(std::move(task));
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(t.language(), "fr");
  EXPECT_EQ(t.tr("tHELLO"), "Bonjour");
  EXPECT_EQ(t.tr("tONLY_EN"), "English");

  struct Case {
    const char* lang;
    const char* error;
  };
  for (const Case& c : {Case{"it", "not valid JSON"}, Case{"xx", "cannot read"}}) {
    auto failed = QCoro::waitFor(loadTranslationsInBackground(c.lang, &t));
    ASSERT_FALSE(failed) << c.lang;
    EXPECT_NE(failed.error().find(c.error), std::string::npos) << failed.error();
    EXPECT_EQ(t.language(), "fr") << c.lang;
    EXPECT_EQ(t.tr("tHELLO"), "Bonjour") << c.lang;
  }
  setAssetRoot({});
}

}  // namespace
}  // namespace grv
