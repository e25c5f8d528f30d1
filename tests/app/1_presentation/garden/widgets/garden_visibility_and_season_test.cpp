// The garden visibility dialog and the season start picker headless: what each hands back, what
// it hides or shows, the place looked up at the garden's centre, tags, and the picked days.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>

#include "app/1_presentation/garden/widgets/garden_visibility_dialog.h"
#include "app/1_presentation/garden/widgets/season/season_start_picker.h"
#include "platform/async/completer.h"
#include "tests/app/1_presentation/garden/widgets/garden_dialogs_support.h"

namespace grv {
namespace {

using gardendialogtest::Answer;

TEST(GardenVisibilityRules, TagsArePlainTrimmedAndOnceAndThePlaceJoinsWhatIsKnown) {
  struct TagCase {
    const char* typed;
    std::vector<std::string> tags;
  };
  const std::vector<std::string> start = {"herbs"};
  for (const TagCase& c : {TagCase{"  food forest ", {"herbs", "food forest"}}, TagCase{"herbs", {"herbs"}},
                           TagCase{" herbs ", {"herbs"}}, TagCase{"   ", {"herbs"}}, TagCase{"Herbs", {"herbs", "Herbs"}}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(addGardenTag(start, c.typed), c.tags);
  }
  EXPECT_EQ(gardenPlaceText(std::string("79098"), "DE"), "79098 · DE");
  EXPECT_EQ(gardenPlaceText(std::nullopt, "DE"), "DE");
  EXPECT_EQ(gardenPlaceText(std::string(""), ""), "");
}

struct GardenVisibilityDialogTest : ::testing::Test, gardendialogtest::GardenDialogsSetup {
  std::vector<LatLng> asked;
  std::shared_ptr<Completer<ReverseAddress>> pending = std::make_shared<Completer<ReverseAddress>>();
  Answer<std::optional<Garden>> open(Garden garden) {
    GardenVisibilityDeps d;
    d.reverse = [this](LatLng point) -> Task<ReverseAddress> {
      asked.push_back(point);
      auto wait = pending;
      co_return co_await wait->future();
    };
    Answer<std::optional<Garden>> answer;
    answer.start(showGardenVisibilityDialog(content, std::move(garden), d));
    settle();
    return answer;
  }
  QString place() { return find<QLabel>("garden.visibility.place")->text(); }
  bool publicShown() { return find<QWidget>("garden.visibility.public")->isVisibleTo(top()); }
};

Garden placedGarden() {
  Garden g;
  g.id = 7;
  g.publicVisibility = "public1_view";
  g.postalCode = "10115";
  g.countryCode = "DE";
  g.geoData = Json{{"paths", Json::array({Json::array({Json{{"coordinates", Json::array({8.0, 47.0})}},
                                                        Json{{"coordinates", Json::array({9.0, 48.0})}}})})}};
  return g;
}

TEST_F(GardenVisibilityDialogTest, ThePlaceAtTheCentreReplacesTheStoredOneOnlyOnSave) {
  const Garden garden = placedGarden();
  ASSERT_TRUE(garden.center().has_value());
  auto answer = open(garden);
  ASSERT_EQ(topId(), "garden.visibility");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], *garden.center());
  EXPECT_EQ(place(), "tGARDEN_V2_PLACE_LOADING");
  ReverseAddress found;
  found.postalCode = "8001";
  found.countryCode = "CHE";
  pending->complete(found);
  settle();
  EXPECT_EQ(place(), QString::fromUtf8("8001 · CHE"));
  EXPECT_FALSE(find<QLabel>("garden.visibility.flag")->isVisibleTo(top())) << "a three-letter code has no flag";
  click("garden.visibility.cancel");
  ASSERT_TRUE(answer.done);
  EXPECT_FALSE(answer.value.has_value()) << "cancelled: the stored garden stays as it was";

  pending = std::make_shared<Completer<ReverseAddress>>();
  auto saved = open(garden);
  ReverseAddress postalOnly;
  postalOnly.postalCode = "79098";
  pending->complete(postalOnly);
  settle();
  EXPECT_TRUE(find<QLabel>("garden.visibility.flag")->isVisibleTo(top()));
  click("garden.visibility.save");
  ASSERT_TRUE(saved.value);
  EXPECT_EQ(saved.value->postalCode, "79098");
  EXPECT_EQ(saved.value->countryCode, "DE") << "an answer without a country keeps the stored one";
}

TEST_F(GardenVisibilityDialogTest, WithoutPositionTheStoredPlaceStaysAndALateAnswerIsDropped) {
  Garden noPosition = placedGarden();
  noPosition.geoData.reset();
  noPosition.postalCode.reset();
  noPosition.countryCode = "";
  auto answer = open(noPosition);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(place(), "tGARDEN_V2_PLACE_UNKNOWN");
  click("garden.visibility.cancel");

  auto closedEarly = open(placedGarden());
  click("garden.visibility.cancel");
  ReverseAddress late;
  late.postalCode = "1";
  pending->complete(late);  // the dialog is gone: nothing to show, nothing breaks
  settle();
  EXPECT_TRUE(closedEarly.done);
  EXPECT_FALSE(closedEarly.value.has_value());
}

TEST_F(GardenVisibilityDialogTest, LevelsTagsAndDescriptionReachTheSavedGarden) {
  Garden garden = placedGarden();
  garden.publicVisibility = "private";
  garden.tags = {"herbs"};
  garden.publicDescription = "old";
  auto answer = open(garden);
  EXPECT_FALSE(publicShown());
  EXPECT_EQ(find<QLabel>("garden.visibility.explain")->text(), "tGARDEN_VISIBILITY_EXPLAIN_PRIVATE");
  click("garden.visibility.tile.public3_events");
  EXPECT_TRUE(publicShown());
  EXPECT_TRUE(find<QPushButton>("garden.visibility.tile.public3_events")->isChecked()) << "the chosen level is marked";
  EXPECT_FALSE(find<QPushButton>("garden.visibility.tile.private")->isChecked());
  EXPECT_EQ(find<QLabel>("garden.visibility.explain")->text(), "tGARDEN_VISIBILITY_EXPLAIN_PUBLIC3_EVENTS");

  type("garden.visibility.tagField", "  food forest ");
  click("garden.visibility.addTag");
  EXPECT_TRUE(find<QLineEdit>("garden.visibility.tagField")->text().isEmpty());
  type("garden.visibility.tagField", "herbs");
  click("garden.visibility.addTag");  // already there: only the field is cleared
  EXPECT_TRUE(find<QLineEdit>("garden.visibility.tagField")->text().isEmpty());
  type("garden.visibility.tagField", "   ");
  click("garden.visibility.addTag");  // blank: nothing happens, the field keeps its text
  EXPECT_EQ(find<QLineEdit>("garden.visibility.tagField")->text(), "   ");
  click("garden.visibility.tag.0");  // removes "herbs"

  auto* description = find<QPlainTextEdit>("garden.visibility.description");
  description->setPlainText(QString(600, 'x'));
  EXPECT_EQ(description->toPlainText().size(), 500);
  find<QCheckBox>("garden.visibility.showOwner")->setChecked(false);

  click("garden.visibility.tile.private");  // hidden, not forgotten
  EXPECT_FALSE(publicShown());
  click("garden.visibility.tile.public4_geodata");
  EXPECT_EQ(find<QPlainTextEdit>("garden.visibility.description")->toPlainText().size(), 500);
  click("garden.visibility.save");
  ASSERT_TRUE(answer.value);
  const Garden& g = *answer.value;
  EXPECT_EQ(g.publicVisibility, "public4_geodata");
  EXPECT_EQ(g.tags, std::vector<std::string>{"food forest"});
  EXPECT_EQ(g.publicDescription, std::string(500, 'x'));
  EXPECT_FALSE(g.showOwner);
  EXPECT_EQ(g.id, 7);
}

struct SeasonStartPickerTest : ::testing::Test, gardendialogtest::GardenDialogsSetup {
  Answer<std::optional<Garden>> open(Garden garden) {
    Answer<std::optional<Garden>> answer;
    answer.start(showSeasonStartPickerDialog(content, std::move(garden)));
    settle();
    return answer;
  }
  QString row(const char* season) {
    return find<QPushButton>((std::string("garden.season.") + season).c_str())->text();
  }
};

TEST_F(SeasonStartPickerTest, UnsetDaysShowAndSaveAsTheirDefaults) {
  ASSERT_EQ(DateTime::now().year(), 2024);  // the fake clock: a leap year
  auto answer = open(Garden());
  ASSERT_EQ(topId(), "garden.season");
  EXPECT_EQ(row("winter"), QString::fromUtf8("tSEASON0: Nov 25  📅"));  // day 330 of a leap year
  EXPECT_EQ(row("spring"), QString::fromUtf8("tSEASON1: Feb 19  📅"));
  click("garden.season.save");
  ASSERT_TRUE(answer.value);
  EXPECT_EQ(answer.value->winterStart0, 330);
  EXPECT_EQ(answer.value->springStart1, 50);
  EXPECT_EQ(answer.value->summerStart4, 140);
  EXPECT_EQ(answer.value->autumnStart7, 240);
}

TEST_F(SeasonStartPickerTest, APickedDateIsStoredAsItsDayOfTheYearAndCancelDiscardsPicks) {
  Garden garden;
  garden.winterStart0 = 366;
  auto answer = open(garden);
  click("garden.season.winter");
  ASSERT_EQ(topId(), "garden.season.picker");
  auto* calendar = find<QCalendarWidget>("garden.season.picker.calendar");
  EXPECT_EQ(calendar->selectedDate(), QDate(2024, 12, 31)) << "day 366 opens on the last date";
  EXPECT_EQ(calendar->minimumDate(), QDate(2024, 1, 1));
  calendar->setSelectedDate(QDate(2024, 3, 1));
  click("garden.season.picker.cancel");
  EXPECT_EQ(row("winter"), QString::fromUtf8("tSEASON0: Dec 31  📅"));  // 1 January + 365 days of a leap year

  click("garden.season.spring");
  find<QCalendarWidget>("garden.season.picker.calendar")->setSelectedDate(QDate(2024, 3, 1));
  click("garden.season.picker.ok");
  EXPECT_EQ(row("spring"), QString::fromUtf8("tSEASON1: Mar 1  📅"));
  click("garden.season.save");
  ASSERT_TRUE(answer.value);
  EXPECT_EQ(answer.value->springStart1, 61);
  EXPECT_EQ(answer.value->winterStart0, 366);

  auto cancelled = open(garden);
  click("garden.season.summer");
  find<QCalendarWidget>("garden.season.picker.calendar")->setSelectedDate(QDate(2024, 6, 1));
  click("garden.season.picker.ok");
  click("garden.season.cancel");
  ASSERT_TRUE(cancelled.done);
  EXPECT_FALSE(cancelled.value.has_value());
}

TEST_F(SeasonStartPickerTest, TheCurrentSeasonButtonOpensThePickerAndSavesWhatItAnswers) {
  Garden garden;
  garden.id = 9;
  gardens->remote[9] = garden;
  auto* button = static_cast<QPushButton*>(createCurrentSeasonButton(garden, content, dialogDeps()));
  EXPECT_EQ(button->text(), "tCURRENTSEASON: tSEASON0");  // 1 January: winter
  button->click();
  settle();
  ASSERT_EQ(topId(), "garden.season");
  click("garden.season.cancel");
  EXPECT_TRUE(gardens->calls.empty()) << "cancelled: nothing is saved";
  button->click();
  settle();
  click("garden.season.save");
  EXPECT_EQ(gardens->calls, std::vector<std::string>{"updateGarden:9"});
}

TEST_F(SeasonStartPickerTest, APhasesDateRangeNamesItsFirstAndLastDay) {
  EXPECT_EQ(seasonPhaseDateRangeLabel(Garden(), 0, "en"), QString::fromUtf8("25. Nov – 18. Feb"));  // 2024 is a leap year
  EXPECT_EQ(seasonPhaseDateRangeLabel(Garden(), 1, "en"), QString::fromUtf8("19. Feb – 20. Mar"));
}

}  // namespace
}  // namespace grv
