// The creation wizard as a user goes through it: opened on the overlay host, answers kept across
// the steps, the site sampled once per point with the values edited by hand kept, the creation
// guarded against a second tap and offline use, the gate owned while the garden is stored, a
// failure back on its step with every answer, and the 25 s time-out.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include "log_capture_support.h"
#include "platform/i18n/translations.h"
#include "tests/app/1_presentation/garden/garden_creation_v2/garden_wizard_support.h"

namespace grv {
namespace {

using wizardtest::WizardFixture;

TEST(GardenCreationWizard, OpensOnTheFirstStepFramedOnTheUsersCountryAndClosesOnlyAfterTheWarning) {
  WizardFixture f("at ");
  GardenCreationV2Sheet* sheet = f.open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->currentIndex(), 0);
  EXPECT_EQ(sheet->mapView().zoom, 6.3) << "Austria's start view";
  EXPECT_EQ(f.find("garden.create.type.open"), nullptr) << "open is never offered";
  EXPECT_NE(f.find("garden.create.type.snack"), nullptr) << "not the first garden: every group";

  f.click("garden.create.back");  // cancel on step 1 asks first
  ASSERT_NE(f.find("garden.create.exitDialog.stay"), nullptr);
  f.click("garden.create.exitDialog.stay");
  EXPECT_EQ(f.sheet(), sheet) << "staying keeps the sheet";
  EXPECT_FALSE(f.finished);

  f.click("garden.create.close");
  f.click("garden.create.exitDialog.discard");
  EXPECT_EQ(f.sheet(), nullptr);
  EXPECT_TRUE(f.finished) << "open completes when the sheet closes";
  EXPECT_TRUE(f.store->created.empty()) << "discarding writes nothing";
}

TEST(GardenCreationWizard, TheFirstGardenIsOfferedTheSixStarterTypes) {
  WizardFixture f;
  f.gardens->add(LoadGardensEvent{});
  f.store->inner->finishFirstSync();
  accounttest::settle(f.time);
  f.store->inner->push({});
  accounttest::settle(f.time);
  const GardenState& loaded = f.gardens->state();
  ASSERT_TRUE(std::holds_alternative<GardenListEmpty>(loaded) || std::holds_alternative<GardenListLoaded>(loaded))
      << gardenStateName(loaded);
  GardenCreationV2Sheet* sheet = f.open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->firstGarden());
  for (const char* offered : {"private", "market", "agroforest", "forestgarden", "woods", "community"})
    EXPECT_NE(f.find(QString("garden.create.type.") + offered), nullptr) << offered;
  for (const char* hidden : {"snack", "herbal", "orchard", "public", "open"})
    EXPECT_EQ(f.find(QString("garden.create.type.") + hidden), nullptr) << hidden;
}

TEST(GardenCreationWizard, AnAddressOfThreeCharactersIsSearchedAndAHitSamplesTheSiteOnce) {
  WizardFixture f;
  f.searchAnswer = {AddressHit{"Graz, Austria", LatLng{47.0707, 15.4395}}};
  f.sampleAnswer.values = {{"hardiness", 7.0}, {"ph", 6.8}};
  f.sampleAnswer.hardinessZone = 7;
  f.sampleAnswer.phValue = 6.8;
  f.sampleAnswer.soilConditions = {SoilConditions::R};
  GardenCreationV2Sheet* sheet = f.open();
  f.click("garden.create.next");
  auto* address = qobject_cast<QLineEdit*>(f.find("garden.create.address"));
  ASSERT_NE(address, nullptr);
  address->setText("  Gr ");
  f.click("garden.create.address.search");
  EXPECT_TRUE(f.queries.empty()) << "two characters after trimming send nothing";
  address->setText(" Graz ");
  f.click("garden.create.address.search");
  ASSERT_EQ(f.queries, std::vector<std::string>{"Graz"});
  f.click("garden.create.hit.0");
  ASSERT_TRUE(sheet->answers().pickedPoint);
  EXPECT_EQ(sheet->answers().pickedLabel, "Graz, Austria");
  EXPECT_EQ(f.sampled.size(), 1u);
  EXPECT_EQ(sheet->answers().hardinessZone, 7);
  EXPECT_EQ(sheet->answers().soilConditions, std::vector<SoilConditions>{SoilConditions::R});
  EXPECT_EQ(sheet->boundaryMapZoom(), 17.5);

  sheet->goTo(3);  // the site values: the same point is not sampled again
  accounttest::settle(f.time);
  EXPECT_EQ(f.sampled.size(), 1u);
  EXPECT_NE(f.named("garden.create.row.hardiness.detected"), nullptr);
  sheet->editAnswers([](GardenCreationAnswers& a) { a.editZone(5.9); });
  accounttest::settle(f.time);
  EXPECT_EQ(f.named("garden.create.row.hardiness.detected"), nullptr) << "an edited value is no longer detected";

  // A boundary moves the point: sampled again, the zone edited by hand stays.
  f.sampleAnswer.hardinessZone = 8;
  Json boundary = Json::parse(R"({"paths": [[{"type":"Point","coordinates":[15.0,47.0]},{"type":"Point","coordinates":[15.001,47.0]},{"type":"Point","coordinates":[15.001,47.001]}]], "size": 7400.4})");
  sheet->onBoundarySaved(boundary);
  accounttest::settle(f.time);
  EXPECT_EQ(f.sampled.size(), 2u);
  EXPECT_EQ(sheet->answers().hardinessZone, 5);
  EXPECT_EQ(sheet->answers().draft.size, 7400);
}

TEST(GardenCreationWizard, NoPositionShowsTheGpsMessageAndLeavesTheLocationUnset) {
  WizardFixture f;
  GardenCreationV2Sheet* sheet = f.open();
  f.click("garden.create.next");
  f.click("garden.create.gps");
  EXPECT_EQ(f.host->snackbarText(), qtr("tGARDEN_V2_GPS_FAILED"));
  EXPECT_FALSE(sheet->answers().pickedPoint);

  f.position = GeoPoint{48.2, 16.37};
  f.click("garden.create.gps");
  ASSERT_TRUE(sheet->answers().pickedPoint);
  EXPECT_EQ(sheet->answers().pickedLabel, tr("tGARDEN_V2_LOCATION_FROM_GPS"));
  EXPECT_EQ(f.sampled.size(), 1u);
  f.click("garden.create.location.change");
  EXPECT_FALSE(sheet->answers().pickedPoint) << "change clears the location; the sample stays";
  EXPECT_TRUE(sheet->answers().sample);
}

TEST(GardenCreationWizard, TheManualSizeTakesPeoplesNumbersAndIgnoresTheRest) {
  struct Case {
    const char* typed;
    std::int64_t size;
  };
  for (const Case& c : {Case{"1.234,5", 1235}, Case{"0", 1000}, Case{"", 1000}, Case{"12 500", 12500}}) {
    WizardFixture f;
    GardenCreationV2Sheet* sheet = f.open();
    sheet->goTo(2);
    f.click("garden.create.size.manual");
    auto* field = qobject_cast<QLineEdit*>(f.find("garden.create.sizeDialog.field"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "1000");
    field->setText(c.typed);
    f.click("garden.create.sizeDialog.done");
    EXPECT_EQ(sheet->answers().draft.size, c.size) << c.typed;
  }
}

TEST(GardenCreationWizard, CreatingOwnsTheGateUntilTheUserWalksIntoTheNewGarden) {
  WizardFixture f;
  CapturedLog log;
  f.store->holdCreations = true;
  GardenCreationV2Sheet* sheet = f.open();
  for (int i = 0; i < 5; ++i) f.click("garden.create.next");
  f.click("garden.create.next");  // the last step's button creates
  f.click("garden.create.next");  // a second tap is ignored
  ASSERT_EQ(f.store->created.size(), 1u);
  EXPECT_TRUE(sheet->creating());
  EXPECT_TRUE(wizardOwnsGate);
  const Garden& record = f.store->created.front();
  EXPECT_EQ(record.name, tr("tMYGARDEN"));
  EXPECT_EQ(record.gardenType, GardenType::private_);
  EXPECT_EQ(record.size, 1000);
  EXPECT_FALSE(record.geoData);
  EXPECT_FALSE(record.siteData);
  EXPECT_EQ(log.matching("GardenCreationV2 create: " + tr("tMYGARDEN") + ", size=1000 m², geo=none, site_data=none").size(), 1u);
  auto* enter = qobject_cast<QPushButton*>(f.named("garden.gate.enter"));
  EXPECT_TRUE(enter == nullptr || !enter->isVisible() || !enter->isEnabled()) << "no way in before the garden is stored";

  Garden stored = record;
  stored.id = 77;
  f.store->held.front()(stored);
  accounttest::settle(f.time);
  EXPECT_EQ(sheet->createdGarden()->id, 77);
  EXPECT_TRUE(wizardOwnsGate) << "the gate is still the wizard's";
  f.time.advance(std::chrono::seconds(30));
  accounttest::settle(f.time);
  ASSERT_EQ(f.sheet(), sheet) << "the time-out ends with the answer";
  f.click("garden.gate.enter");
  EXPECT_FALSE(wizardOwnsGate);
  EXPECT_EQ(f.sheet(), nullptr);
  EXPECT_TRUE(f.finished);
  EXPECT_EQ(f.router.current()->name, "GardenDetailRoute");
  EXPECT_EQ(log.matching("User walks into newly created garden: 77").size(), 1u);
}

TEST(GardenCreationWizard, AFailureReturnsToTheStepWithEveryAnswerAndAnotherTrySendsAgain) {
  WizardFixture f;
  f.store->inner->failNext.emplace("createGarden", DBFailure::noInternet());
  GardenCreationV2Sheet* sheet = f.open();
  auto* name = qobject_cast<QLineEdit*>(f.find("garden.create.name"));
  name->setText("  Sonnenhang ");
  f.click("garden.create.type.orchard");
  sheet->goTo(4);
  f.click("garden.create.biome.W");
  f.click("garden.create.biome.F");
  f.click("garden.create.skip");
  f.click("garden.create.skipDialog.create");
  ASSERT_EQ(f.store->created.size(), 1u);
  EXPECT_FALSE(sheet->creating());
  EXPECT_FALSE(wizardOwnsGate);
  EXPECT_EQ(sheet->currentIndex(), 4) << "back on the step the creation started from";
  EXPECT_EQ(sheet->answers().gardenType, GardenType::orchard);
  EXPECT_EQ(sheet->answers().landscapeTypes, (std::vector<Ecosystem>{Ecosystem::W, Ecosystem::F}));

  f.click("garden.create.skip");
  f.click("garden.create.skipDialog.create");
  ASSERT_EQ(f.store->created.size(), 2u);
  EXPECT_EQ(f.store->created.back().name, "Sonnenhang");
  EXPECT_EQ(f.store->created.back().landscapeType, (std::vector<Ecosystem>{Ecosystem::W, Ecosystem::F}));
}

TEST(GardenCreationWizard, OfflineNothingIsSentAndNoAnswerIn25SecondsClosesTheSheet) {
  WizardFixture f;
  f.online = false;
  GardenCreationV2Sheet* sheet = f.open();
  f.click("garden.create.skip");
  f.click("garden.create.skipDialog.create");
  EXPECT_TRUE(f.store->created.empty());
  EXPECT_FALSE(sheet->creating());
  EXPECT_EQ(f.host->snackbarText(), qtr("tNO_INTERNET_CONNECTION_GARDEN"));

  f.online = true;
  f.store->holdCreations = true;
  f.click("garden.create.skip");
  f.click("garden.create.skipDialog.create");
  ASSERT_EQ(f.store->created.size(), 1u);
  f.time.advance(std::chrono::seconds(24));
  accounttest::settle(f.time);
  EXPECT_EQ(f.sheet(), sheet);
  f.time.advance(std::chrono::seconds(1));
  accounttest::settle(f.time);
  EXPECT_EQ(f.sheet(), nullptr);
  EXPECT_TRUE(f.finished);
  EXPECT_FALSE(wizardOwnsGate) << "a later success is celebrated by the app-wide listener";
  f.store->held.front()(Garden{});  // the late answer reaches no sheet
  accounttest::settle(f.time);
}

TEST(GardenCreationWizard, WorkThatArrivesAfterTheSheetClosedIsDropped) {
  WizardFixture f;
  Completer<std::vector<AddressHit>> late;
  auto services = f.services();
  services.search = [late](std::string) { return late.future(); };
  bool finished = false;
  spawnFn([&f, services, &finished]() -> Task<void> {
    co_await GardenCreationV2Page::open(f.pages, services);
    finished = true;
  });
  accounttest::settle(f.time);
  GardenCreationV2Sheet* sheet = f.sheet();
  ASSERT_NE(sheet, nullptr);
  sheet->goTo(1);
  qobject_cast<QLineEdit*>(f.find("garden.create.address"))->setText("Wien");
  f.click("garden.create.address.search");
  f.host.reset();  // the window goes away with the sheet mid-search
  accounttest::settle(f.time);
  EXPECT_TRUE(finished);
  late.complete({AddressHit{"Wien", LatLng{48.2, 16.4}}});
  accounttest::settle(f.time);
}

TEST(GardenCreationWizard, TheStepsAreDrawnForPeopleToLookAt) {
  WizardFixture f;
  f.sampleAnswer.values = {{"hardiness", 7.0}};
  f.sampleAnswer.hardinessZone = 7;
  f.position = GeoPoint{47.07, 15.44};
  GardenCreationV2Sheet* sheet = f.open();
  ASSERT_NE(sheet, nullptr);
  const QWidget* panel = sheet->findChild<QWidget*>("garden.create.panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->height(), static_cast<int>(f.host->height() * 0.95)) << "95% of the window while the steps show";
  sheet->goTo(1);
  f.click("garden.create.gps");
  const QByteArray out = qgetenv("GROVANTHEL_TEST_OUTPUT");
  for (int step = 0; step < 6; ++step) {
    sheet->goTo(step);
    accounttest::settle(f.time);
    const QImage image = f.host->grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (!out.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(out));
      EXPECT_TRUE(image.save(QString::fromLocal8Bit(out) + QString("/garden_wizard_step%1.png").arg(step + 1)));
    }
  }
  const QWidget* biomes = sheet->findChild<QWidget*>("garden.create.biomes");
  ASSERT_NE(biomes, nullptr);
  EXPECT_EQ(biomes->property("columns").toInt(), 4);
  f.host->resize(400, 900);
  accounttest::settle(f.time);
  EXPECT_EQ(biomes->property("columns").toInt(), 3) << "a narrow sheet";
}

}  // namespace
}  // namespace grv
