// The app-wide temperature unit: the user's stored choice, else the device's country; changes
// are stored and heard by the views.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/1_presentation/core/widgets/avatar.h"
#include "app/3_domain/entities/plant.h"
#include "app/app_services.h"
#include "platform/backend/backend_config.h"
#include "app/core/services/app_temperature_unit.h"
#include "app/core/services/public_site.h"

namespace grv {
namespace {

// The user preferences over a store in a temporary folder, forgotten again at the end.
struct TemperaturePrefsFixture {
  QTemporaryDir dir;
  std::shared_ptr<Preferences> store = std::make_shared<Preferences>(dir.filePath("preferences.json").toStdString());
  TemperaturePrefsFixture() {
    UserPreferences::instance().init(store);
    AppTemperatureUnit::unit().setValue(TemperatureUnit::celsius);
  }
  ~TemperaturePrefsFixture() {
    UserPreferences::instance().resetForTesting();
    AppTemperatureUnit::unit().setValue(TemperatureUnit::celsius);
  }
};

TEST(AppTemperatureUnit, TheStoredChoiceElseTheCountryDecides) {
  TemperaturePrefsFixture f;
  const std::string key = "temperature_fahrenheit";
  struct Case {
    std::optional<bool> stored;
    const char* country;
    TemperatureUnit unit;
  };
  for (const Case& c : std::vector<Case>{{std::nullopt, "US", TemperatureUnit::fahrenheit},
                                         {std::nullopt, "lr", TemperatureUnit::fahrenheit},
                                         {std::nullopt, "DE", TemperatureUnit::celsius},
                                         {std::nullopt, "", TemperatureUnit::celsius},
                                         {false, "US", TemperatureUnit::celsius},
                                         {true, "DE", TemperatureUnit::fahrenheit}}) {
    SCOPED_TRACE(std::string(c.country) + (c.stored ? (*c.stored ? " stored F" : " stored C") : ""));
    if (c.stored) {
      ASSERT_TRUE(f.store->setBool(key, *c.stored));
    } else {
      ASSERT_TRUE(f.store->remove(key));
    }
    AppTemperatureUnit::loadFromPrefs(c.country);
    EXPECT_EQ(AppTemperatureUnit::current(), c.unit);
  }
  // The unit taken from the country is not stored.
  ASSERT_TRUE(f.store->remove(key));
  AppTemperatureUnit::loadFromPrefs("US");
  EXPECT_FALSE(f.store->contains(key));
  // Preferences not open yet count as no choice.
  UserPreferences::instance().resetForTesting();
  AppTemperatureUnit::loadFromPrefs("DE");
  EXPECT_EQ(AppTemperatureUnit::current(), TemperatureUnit::celsius);
}

TEST(AppTemperatureUnit, SetStoresTheChoiceAndListenersHearOnlyChanges) {
  TemperaturePrefsFixture f;
  std::vector<TemperatureUnit> heard;
  auto listening = AppTemperatureUnit::unit().addListener([&](const TemperatureUnit& u) { heard.push_back(u); });

  ASSERT_TRUE(AppTemperatureUnit::set(TemperatureUnit::fahrenheit));
  ASSERT_TRUE(AppTemperatureUnit::set(TemperatureUnit::fahrenheit));
  EXPECT_EQ(heard, std::vector<TemperatureUnit>{TemperatureUnit::fahrenheit});
  EXPECT_EQ(UserPreferences::instance().getTemperatureUnit(), true);
  EXPECT_EQ(AppTemperatureUnit::symbol(), "°F");
  EXPECT_EQ(AppTemperatureUnit::format(5), "41 °F");
  EXPECT_EQ(AppTemperatureUnit::formatDelta(10), "18");
  EXPECT_EQ(AppTemperatureUnit::textArgs(), (TranslationArgs{{"unit", "°F"}, {"threshold", "41 °F"}, {"t0", "32 °F"},
                                                             {"t5", "41 °F"}, {"tm5", "23 °F"}, {"tm40", "-40 °F"}}));

  ASSERT_TRUE(AppTemperatureUnit::set(TemperatureUnit::celsius));
  EXPECT_EQ(UserPreferences::instance().getTemperatureUnit(), false);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(AppTemperatureUnit::textArgs().at("t0"), "0 °C");

  // Before the preferences are open the unit changes all the same, and the error says why.
  UserPreferences::instance().resetForTesting();
  const auto refused = AppTemperatureUnit::set(TemperatureUnit::fahrenheit);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "UserPreferences not initialized");
  EXPECT_EQ(AppTemperatureUnit::current(), TemperatureUnit::fahrenheit);
}

TEST(PublicSite, AnHttpAddressFromTheConfigurationTheEnvironmentWinning) {
  const QByteArray before = qgetenv(PublicSite::kKey);
  qunsetenv(PublicSite::kKey);
  struct Case {
    const char* configured;
    const char* address;
  };
  for (const Case& c : std::vector<Case>{{"https://plants.example.org/", "https://plants.example.org"},
                                         {" http://localhost:8080 ", "http://localhost:8080"},
                                         {"ftp://plants.example.org", ""},
                                         {"plants.example.org", ""},
                                         {"https://plants.example.org/?x=1", ""},
                                         {"", ""}}) {
    PublicSite::load({{PublicSite::kKey, c.configured}});
    EXPECT_EQ(PublicSite::address(), c.address) << c.configured;
  }
  qputenv(PublicSite::kKey, "https://env.example.org");
  PublicSite::load({{PublicSite::kKey, "https://file.example.org"}});
  EXPECT_EQ(PublicSite::address(), "https://env.example.org");

  // The shipped configuration names the site.
  qunsetenv(PublicSite::kKey);
  const char* source = std::getenv("GROVANTHEL_SOURCE_DIR");
  ASSERT_TRUE(source);
  PublicSite::loadFile(std::string(source) + "/assets/config/.env");
  EXPECT_TRUE(PublicSite::address().starts_with("https://")) << PublicSite::address();
  PublicSite::loadFile(std::string(source) + "/assets/config/missing.env");
  EXPECT_EQ(PublicSite::address(), "");

  if (before.isEmpty()) {
    qunsetenv(PublicSite::kKey);
  } else {
    qputenv(PublicSite::kKey, before);
  }
  PublicSite::unload();
}

// The start-up step of the plant views, as the App entry runs it: the site of plant links from
// the configuration file, the pollination icons of the catalogue, and the stored unit.
TEST(PlantDisplayStartUp, TakesTheSiteFromTheConfigurationInstallsTheIconsAndLoadsTheStoredUnit) {
  TemperaturePrefsFixture f;
  const QByteArray before = qgetenv(PublicSite::kKey);
  qunsetenv(PublicSite::kKey);
  const QString envFile = f.dir.filePath(".env");
  {
    QFile file(envFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PUBLIC_SITE_URL=https://plants.example.org/\nAVATAR_INITIALS_HOST=Initials.example.net\n");
  }
  ASSERT_TRUE(f.store->setBool("temperature_fahrenheit", true));
  Plant apple(1, "Apple", "Malus domestica");
  apple.selffertilization = "4MF";
  apple.blossom_color = "rosa";
  setPollinationAssetPathFn(nullptr);
  ASSERT_EQ(apple.getPollinationImg(), "");

  QFile written(envFile);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  startPlantDisplay(parseDotEnv(written.readAll().toStdString()));
  AppTemperatureUnit::loadFromPrefs();
  EXPECT_EQ(PublicSite::address(), "https://plants.example.org");
  EXPECT_EQ(apple.getPollinationImg(), "assets/images/pollination4MFrosa.png");
  EXPECT_EQ(AppTemperatureUnit::current(), TemperatureUnit::fahrenheit);
  EXPECT_EQ(AvatarSettings::initialsHost(), "initials.example.net");
  EXPECT_EQ(AvatarLook::of("https://initials.example.net/api/?name=AB", 40, {}).source,
            AvatarLook::Source::unknownUser);

  setPollinationAssetPathFn(nullptr);
  AvatarSettings::load({});
  PublicSite::unload();
  if (!before.isEmpty()) qputenv(PublicSite::kKey, before);
}

}  // namespace
}  // namespace grv
