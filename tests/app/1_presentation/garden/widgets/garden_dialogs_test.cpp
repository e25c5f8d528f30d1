// The garden edit dialog and the quick create modal headless: the form's defaults and what Save
// hands back, the manual size, the biomes, the boundary button, the connection checks that keep
// typed edits, and the quick modal's three ways, one of them opened from the garden menu's "ADD".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "app/1_presentation/garden/widgets/create_garden_modal.h"
#include "app/1_presentation/garden/widgets/garden_visibility_dialog.h"
#include "app/1_presentation/garden/widgets/garden_edit_widgets/edit_garden_dialog.h"
#include "app/1_presentation/garden/widgets/garden_edit_widgets/picture_tile.h"
#include "app/1_presentation/widgets/drop_menu.h"
#include "app/2_application/core/app_scope.h"
#include "tests/app/1_presentation/garden/widgets/garden_dialogs_support.h"

namespace grv {
namespace {

using gardendialogtest::Answer;

struct GardenEditDialogTest : ::testing::Test, gardendialogtest::GardenDialogsSetup {
  Answer<std::optional<Garden>> edit(Garden garden) {
    Answer<std::optional<Garden>> answer;
    answer.start(showEditGardenDialog(content, std::move(garden), dialogDeps()));
    settle();
    return answer;
  }
};

Garden storedGarden() {
  Garden g;
  g.id = 42;
  g.name = "Hof";
  g.geoData = Json{{"coordinates", Json::array({9.5, 48.1})}};
  g.winterStart0 = 300;
  g.tags = {"kept"};
  return g;
}

TEST_F(GardenEditDialogTest, AGardenWithoutSoilValuesSavesTheFormsDefaultsAndKeepsTheRest) {
  Garden bare = storedGarden();
  ASSERT_FALSE(bare.size || bare.hardinessZone || bare.soilFertility || bare.phValue);
  auto answer = edit(bare);
  ASSERT_EQ(topId(), "garden.edit");
  EXPECT_EQ(find<QLabel>("garden.edit.size")->text().toStdString(), "📏 tGARDEN_V2_YOUR_SIZE");
  find<QLineEdit>("garden.edit.name")->clear();  // an empty name is saved as it is
  click("garden.edit.save");
  ASSERT_TRUE(answer.done);
  ASSERT_TRUE(answer.value.has_value());
  const Garden& saved = *answer.value;
  EXPECT_EQ(saved.name, "");
  EXPECT_EQ(saved.soilType, SoilType::M);
  EXPECT_EQ(saved.soilFertility, 5);
  EXPECT_EQ(saved.phValue, 6.0);
  EXPECT_EQ(saved.hardinessZone, 7);
  EXPECT_EQ(saved.size, 1000);
  EXPECT_EQ(saved.isActive, true);
  EXPECT_EQ(saved.id, 42);
  EXPECT_EQ(saved.geoData, bare.geoData);
  EXPECT_EQ(saved.winterStart0, 300);
  EXPECT_EQ(saved.tags, bare.tags);
  EXPECT_TRUE(gardens->calls.empty()) << "the dialog stores nothing itself";
}

TEST_F(GardenEditDialogTest, CancelAndDismissAnswerNothing) {
  for (const bool dismiss : {false, true}) {
    SCOPED_TRACE(dismiss ? "dismissed" : "cancelled");
    auto answer = edit(storedGarden());
    find<QLineEdit>("garden.edit.name")->setText("changed");
    if (dismiss) overlay->closeModal(top());
    else click("garden.edit.cancel");
    settle();
    ASSERT_TRUE(answer.done);
    EXPECT_FALSE(answer.value.has_value());
  }
}

TEST_F(GardenEditDialogTest, TheManualSizeTakesTypedNumbersAboveZeroOnly) {
  struct Case {
    const char* text;
    bool typed;  // key by key through the field's input rule, else set as a whole (pasted)
    std::int64_t size;
  };
  const Case cases[] = {{"1.234,5", false, 1235}, {"0", true, 1000}, {"", true, 1000}, {"-5", true, 5}, {"12a", true, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto answer = edit(storedGarden());
    click("garden.edit.sizeManual");
    ASSERT_EQ(topId(), "garden.size");
    EXPECT_EQ(find<QLineEdit>("garden.size.field")->text(), "1000");
    find<QLineEdit>("garden.size.field")->clear();
    if (c.typed) type("garden.size.field", QString::fromUtf8(c.text));  // the minus and letters are filtered out
    else find<QLineEdit>("garden.size.field")->setText(QString::fromUtf8(c.text));
    click("garden.size.done");
    if (c.size == 1000) {  // refused: a message, the size dialog stays until it is cancelled
      ASSERT_EQ(topId(), "garden.size");
      EXPECT_TRUE(find<QLabel>("garden.size.error")->isVisibleTo(top()));
      click("garden.size.cancel");
    }
    ASSERT_EQ(topId(), "garden.edit");
    click("garden.edit.save");
    ASSERT_TRUE(answer.done && answer.value);
    EXPECT_EQ(answer.value->size, c.size);
  }
}

TEST_F(GardenEditDialogTest, AManualSizeOfZeroANegativeOrLettersKeepsTheStoredSize) {
  // The text as it stands in the field (pasted past the input rule): each is refused.
  for (const char* text : {"0", "-5", "abc"}) {
    SCOPED_TRACE(text);
    Garden garden = storedGarden();
    garden.size = 250;
    auto answer = edit(garden);
    const QString shownBefore = find<QLabel>("garden.edit.size")->text();
    click("garden.edit.sizeManual");
    ASSERT_EQ(topId(), "garden.size");
    find<QLineEdit>("garden.size.field")->setText(QString::fromUtf8(text));
    click("garden.size.done");
    ASSERT_EQ(topId(), "garden.size") << "refused with a message; the dialog stays";
    EXPECT_TRUE(find<QLabel>("garden.size.error")->isVisibleTo(top()));
    click("garden.size.cancel");
    ASSERT_EQ(topId(), "garden.edit");
    EXPECT_EQ(find<QLabel>("garden.edit.size")->text(), shownBefore);
    click("garden.edit.save");
    ASSERT_TRUE(answer.done && answer.value);
    EXPECT_EQ(answer.value->size, 250);
    EXPECT_TRUE(gardens->calls.empty());
  }
}

TEST_F(GardenEditDialogTest, BiomesKeepTheOrderOfSelectionAndTheBoundaryButtonNeedsAStoredGarden) {
  EXPECT_EQ(toggleBiome({Ecosystem::C, Ecosystem::F}, Ecosystem::C), std::vector<Ecosystem>{Ecosystem::F});

  auto answer = edit(storedGarden());
  ASSERT_NE(find<QPushButton>("garden.edit.boundary"), nullptr);
  EXPECT_EQ(find<QPushButton>("garden.edit.boundary")->accessibleName(), "tGARDEN_EDIT_BOUNDARY");
  auto tiles = top()->findChildren<PictureTile*>(QRegularExpression("^garden\\.edit\\.biome\\."));
  ASSERT_EQ(tiles.size(), 9);
  EXPECT_EQ(tiles[0]->objectName(), "garden.edit.biome.F");
  EXPECT_EQ(tiles[2]->objectName(), "garden.edit.biome.K");  // coast third
  click("garden.edit.biome.C");
  click("garden.edit.biome.F");
  click("garden.edit.biome.U");
  click("garden.edit.biome.U");  // a second tap takes it out again
  EXPECT_TRUE(find<PictureTile>("garden.edit.biome.C")->isMarked());
  EXPECT_FALSE(find<PictureTile>("garden.edit.biome.U")->isMarked());
  click("garden.edit.save");
  ASSERT_TRUE(answer.value);
  EXPECT_EQ(answer.value->landscapeType, (std::vector<Ecosystem>{Ecosystem::C, Ecosystem::F}));

  Garden fresh = CreateGardenModal::newGarden("New");
  auto second = edit(fresh);
  EXPECT_EQ(find<QPushButton>("garden.edit.boundary"), nullptr) << "a new garden has no boundary to edit";
  Garden outlineless = storedGarden();
  outlineless.geoData.reset();
  click("garden.edit.cancel");
  auto third = edit(outlineless);
  EXPECT_EQ(find<QPushButton>("garden.edit.boundary")->accessibleName(), "tGARDEN_DRAW_BOUNDARY");
  click("garden.edit.cancel");
}

TEST_F(GardenEditDialogTest, TheBoundaryButtonStoresTheEditsOnceAndThenOpensTheMap) {
  gardens->remote[42] = storedGarden();
  auto answer = edit(storedGarden());
  find<QLineEdit>("garden.edit.name")->setText("Hof Nord");
  click("garden.edit.boundary");
  ASSERT_TRUE(answer.done && answer.value);
  EXPECT_EQ(answer.value->name, "Hof Nord");
  EXPECT_EQ(gardens->calls, std::vector<std::string>{"updateGarden:42"});
  ASSERT_EQ(mapsOpened.size(), 1u);
  EXPECT_EQ(mapsOpened[0].name, "Hof Nord");
  EXPECT_EQ(overlay->modalCount(), 0);
}

TEST_F(GardenEditDialogTest, OfflineTheDialogDoesNotOpenAndSaveKeepsTypedEditsUntilOnline) {
  online(false);
  auto refused = edit(storedGarden());
  EXPECT_TRUE(refused.done);
  EXPECT_FALSE(refused.value.has_value());
  EXPECT_EQ(overlay->modalCount(), 0);
  EXPECT_EQ(overlay->snackbarText(), "tNO_INTERNET_CONNECTION_BY_EDIT");

  overlay->hideSnackbar();
  online(true);
  auto answer = edit(storedGarden());
  find<QLineEdit>("garden.edit.name")->setText("typed while online");
  online(false);
  click("garden.edit.save");
  EXPECT_FALSE(answer.done);
  EXPECT_EQ(topId(), "garden.edit");
  EXPECT_EQ(overlay->snackbarText(), "tNO_INTERNET_CONNECTION_BY_EDIT");
  EXPECT_EQ(find<QLineEdit>("garden.edit.name")->text(), "typed while online");
  online(true);
  click("garden.edit.save");
  ASSERT_TRUE(answer.done && answer.value);
  EXPECT_EQ(answer.value->name, "typed while online");
}

TEST_F(GardenEditDialogTest, AHostThatGoesAwayEndsBothOpenDialogsWithoutAnAnswer) {
  auto* page = new QWidget;
  auto* host = new ui::OverlayHost(page, time);
  host->resize(600, 800);
  host->show();
  Answer<std::optional<Garden>> answer;
  answer.start(showEditGardenDialog(page, storedGarden(), dialogDeps()));
  settle();
  ASSERT_EQ(host->modalCount(), 1);
  host->topModal()->findChild<QPushButton*>("garden.edit.sizeManual")->click();
  settle();
  ASSERT_EQ(host->modalCount(), 2);  // the size dialog waits on top
  delete host;
  settle();
  EXPECT_TRUE(answer.done);
  EXPECT_FALSE(answer.value.has_value());
  EXPECT_TRUE(gardens->calls.empty());
}

struct QuickCreateTest : ::testing::Test, gardendialogtest::GardenDialogsSetup {
  Answer<bool> modal;
  void open() {
    Answer<bool> fresh;
    modal = fresh;
    spawnFn([this]() -> Task<void> {
      co_await CreateGardenModal::openAddGardenModal(content, dialogDeps());
      modal.done = true;
    });
    settle();
    ASSERT_EQ(topId(), "garden.create");
  }
};

TEST_F(QuickCreateTest, TheGardenMenusAddOpensTheModalAndCreateSendsTheNewGarden) {
  // The real wiring: the menu's hook is left to the app, which opens the quick modal; the modal
  // takes the view tree's garden state holder.
  locator.registerFactory<GardenBloc>([this] { return bloc; });
  locator.registerSingleton<ConnectivityCubit>(connectivity);
  auto scope = std::make_unique<AppScope>(locator, time);
  AppBarDeps menuDeps = deps();
  menuDeps.openAddGardenModal = nullptr;
  auto* view = new DropMenuGarden(menuDeps, content);
  view->select(MenuGarden::add);
  settle();
  ASSERT_EQ(topId(), "garden.create");
  type("garden.create.name", "Beet");
  click("garden.create.create");
  EXPECT_EQ(overlay->modalCount(), 0);
  const auto created = createdGardens();
  ASSERT_EQ(created.size(), 1u);
  const Garden& g = created[0];
  EXPECT_EQ(g.name, "Beet");
  EXPECT_EQ(g.gardenType, GardenType::open);
  EXPECT_EQ(g.hardinessZone, 6);
  EXPECT_EQ(g.size, 1000);
  EXPECT_EQ(g.isActive, true);
  EXPECT_EQ(g.countryCode, "DE");
  EXPECT_EQ(g.publicVisibility, "private");
  EXPECT_EQ(g.winterStart0, 0);
  EXPECT_EQ(g.autumnStart7, 240);
  EXPECT_FALSE(g.phValue.has_value());
  scope.reset();
}

TEST_F(QuickCreateTest, NamesAnUnderscoreStartAndAnEmptyField) {
  open();
  type("garden.create.name", "_Kraut");  // the underscore typed first is taken out
  EXPECT_EQ(find<QLineEdit>("garden.create.name")->text(), "Kraut");
  find<QLineEdit>("garden.create.name")->setText("_pasted");
  click("garden.create.create");
  EXPECT_EQ(topId(), "garden.create") << "a name starting with _ is refused";
  find<QLineEdit>("garden.create.name")->clear();
  click("garden.create.create");
  EXPECT_TRUE(modal.done);
  ASSERT_EQ(createdGardens().size(), 1u);
  EXPECT_EQ(createdGardens()[0].name, "tMYGARDEN");
}

TEST_F(QuickCreateTest, AdvancedSettingsCreateOnlyWhatTheEditDialogReturns) {
  open();
  type("garden.create.name", "Wald");
  click("garden.create.advanced");
  ASSERT_EQ(topId(), "garden.edit");
  EXPECT_EQ(find<QPushButton>("garden.edit.boundary"), nullptr);
  click("garden.edit.cancel");
  EXPECT_EQ(topId(), "garden.create") << "nothing returned: the quick modal stays";
  EXPECT_TRUE(createdGardens().empty());

  click("garden.create.advanced");
  click("garden.edit.biome.F");
  click("garden.edit.save");
  EXPECT_TRUE(modal.done);
  ASSERT_EQ(createdGardens().size(), 1u);
  EXPECT_EQ(createdGardens()[0].name, "Wald");
  EXPECT_EQ(createdGardens()[0].hardinessZone, 6);  // the new garden's zone
  EXPECT_EQ(createdGardens()[0].landscapeType, std::vector<Ecosystem>{Ecosystem::F});
}

TEST_F(QuickCreateTest, TheAssistantClosesTheModalAndOpensTheWizard) {
  open();
  click("garden.create.assistant");
  EXPECT_TRUE(modal.done);
  EXPECT_EQ(overlay->modalCount(), 0);
  EXPECT_EQ(wizardsOpened, 1);
  EXPECT_TRUE(createdGardens().empty());
}

}  // namespace
}  // namespace grv

namespace grv {
namespace {

TEST_F(GardenEditDialogTest, TheDialogsAreDrawnForPeopleToLookAt) {
  ASSERT_TRUE(translations().loadFromAssets("en").has_value());
  window.resize(520, 900);
  overlay->resize(520, 900);
  const QByteArray folder = qgetenv("GROVANTHEL_TEST_OUTPUT");
  const QString dir = QString::fromUtf8(folder) + "/garden_dialogs";
  if (!folder.isEmpty()) QDir().mkpath(dir);
  Garden garden = storedGarden();
  garden.landscapeType = {Ecosystem::F, Ecosystem::W};
  garden.soilConditions = {SoilConditions::R};
  auto answer = edit(garden);
  ASSERT_EQ(topId(), "garden.edit");
  spinUntil([] { return false; }, 300);  // the tile pictures decode off the loop
  settle();
  const QImage image = overlay->grab().toImage();
  EXPECT_EQ(image.size(), QSize(520, 900));
  EXPECT_EQ(find<QLabel>("garden.edit.size")->text(), QString::fromUtf8("📏 Your garden: 1,000 m²"));
  if (!folder.isEmpty()) {
    EXPECT_TRUE(image.save(dir + "/edit_garden_dialog.png"));
  }
  click("garden.edit.cancel");

  Garden published = garden;
  published.publicVisibility = "public3_events";
  published.tags = {"food forest", "herbs"};
  Answer<std::optional<Garden>> visibility;
  GardenVisibilityDeps noLookup;
  noLookup.reverse = [](LatLng) -> Task<ReverseAddress> { co_return ReverseAddress(); };
  visibility.start(showGardenVisibilityDialog(content, published, noLookup));
  settle();
  ASSERT_EQ(topId(), "garden.visibility");
  spinUntil([] { return false; }, 300);
  settle();
  const QImage visibilityImage = overlay->grab().toImage();
  EXPECT_EQ(visibilityImage.size(), QSize(520, 900));
  EXPECT_TRUE(find<QWidget>("garden.visibility.scrollHint")->isVisibleTo(top())) << "the list scrolls further";
  if (!folder.isEmpty()) {
    EXPECT_TRUE(visibilityImage.save(dir + "/garden_visibility_dialog.png"));
  }
  click("garden.visibility.cancel");
}

}  // namespace
}  // namespace grv
