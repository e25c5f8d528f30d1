// The garden gate of a new garden: the name on its sign (blank names read "My garden"), the title
// naming the garden type, the enter button or the progress bar, and hints that change every 1.5 s.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "app/1_presentation/garden/utils/garden_type_vocabulary.h"
#include "app/1_presentation/garden/widgets/first_garden_celebration_overlay.h"
#include "app/1_presentation/garden/widgets/garden_gate_view.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

Garden gateGarden(std::string name, GardenType type) {
  Garden garden;
  garden.id = 9;
  garden.name = std::move(name);
  garden.gardenType = type;
  return garden;
}

struct GateCase {
  const char* name;
  const char* gardenName;
  GardenType type;
  const char* shownName;
  const char* typeLabel;
};

class GardenGateNames : public ::testing::TestWithParam<GateCase> {};

TEST_P(GardenGateNames, ShowTheNameAndTheTypeLabel) {
  const GateCase& c = GetParam();
  const Garden garden = gateGarden(c.gardenName, c.type);
  const std::string shown = c.shownName;
  EXPECT_EQ(GardenGateView::displayName(garden), shown.starts_with("t") ? qtr(shown) : QString::fromStdString(shown));
  EXPECT_EQ(GardenGateView::gardenTypeLabel(garden), qtr(c.typeLabel));
  FakeScheduler time;
  GardenGateView gate(garden, false, [] {}, time);
  auto* icon = gate.findChild<QLabel*>("garden.gate.typeIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->text(), gardenTypeIcon(c.type));
  EXPECT_EQ(gate.findChild<QLabel*>("garden.gate.body")->text(),
            qtr("tFIRST_GARDEN_BODY", {{"0", GardenGateView::displayName(garden).toStdString()}}));
}

INSTANTIATE_TEST_SUITE_P(
    Gardens, GardenGateNames,
    ::testing::Values(GateCase{"Named", "Sunny corner", GardenType::herbal, "Sunny corner", "tGARDEN_TYPE_HERBAL"},
                      GateCase{"BlankName", "   ", GardenType::orchard, "tMYGARDEN", "tGARDEN_TYPE_ORCHARD"},
                      GateCase{"OpenType", "Back yard", GardenType::open, "Back yard", "tGarden"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GardenGateVocabulary, OpenIsTheYardAndAMissingTypeIsUnknown) {
  EXPECT_EQ(gardenTypeIcon(std::nullopt), gardenTypeIcon(GardenType::open));
  EXPECT_EQ(gardenTypeIcon(GardenType::open), QString::fromUtf8("\xF0\x9F\x8F\xA1"));
  EXPECT_EQ(getTranslationForGardenType(GardenType::open), "tGARDEN_TYPE_OPEN");
  EXPECT_EQ(getTranslationForGardenType(static_cast<GardenType>(99)), "tUNKNOWN");
  EXPECT_EQ(gardenTypeIcon(static_cast<GardenType>(99)), gardenTypeIcon(GardenType::extensive)) << "the grass";
  EXPECT_EQ(gardenTypeThumbPath(GardenType::private_), QString("assets/photos/thumbs/gt_private.jpg"));
}

TEST(GardenGate, HintsGoRoundEveryOneAndAHalfSecondsAndStopWithTheView) {
  FakeScheduler time;
  auto gate = std::make_unique<GardenGateView>(gateGarden("G", GardenType::open), false, [] {}, time);
  auto* text = gate->findChild<QLabel*>("garden.gate.hintText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), qtr("tFG_WRITE_VISION"));
  const auto& keys = GardenGateView::hintKeys();
  for (int i = 1; i <= 5; ++i) {
    time.advance(1500ms - (i > 1 ? 200ms : 0ms));
    EXPECT_EQ(gate->hintIndex(), i % 5);
    time.advance(200ms);  // the old hint fades out, the new one is shown halfway through the fade
    EXPECT_EQ(text->text(), qtr(keys[static_cast<std::size_t>(i % 5)])) << "tick " << i;
  }
  EXPECT_EQ(text->text(), qtr("tFG_WRITE_VISION")) << "after 7.5 s the first hint again";
  gate.reset();
  EXPECT_EQ(time.pendingCount(), 0u) << "no timer outlives the view";
}

TEST(GardenGate, EnterButtonFollowsTheHostsState) {
  FakeScheduler time;
  int entered = 0;
  GardenGateView gate(gateGarden("G", GardenType::open), true, {}, time);
  gate.resize(640, 900);
  gate.show();
  auto* enter = gate.findChild<QPushButton*>("garden.gate.enter");
  auto* progress = gate.findChild<QWidget*>("garden.gate.progress");
  EXPECT_TRUE(progress->isVisible());
  EXPECT_FALSE(enter->isVisible());
  gate.setGarden(gateGarden("G", GardenType::open), false, {});
  time.advance(300ms);
  EXPECT_TRUE(enter->isVisible());
  EXPECT_FALSE(progress->isVisible());
  EXPECT_FALSE(enter->isEnabled()) << "no enter action: disabled";
  gate.setGarden(gateGarden("G", GardenType::open), false, [&entered] { ++entered; });
  EXPECT_TRUE(enter->isEnabled());
  enter->click();
  EXPECT_EQ(entered, 1);
}

TEST(GardenGate, CelebrationPageIsDrawnForPeopleToLookAt) {
  FakeScheduler time;
  FirstGardenCelebrationOverlay page(gateGarden("Sonnengarten", GardenType::forestgarden), [] {}, time);
  page.resize(720, 900);
  page.show();
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  const QImage image = page.grab().toImage();
  EXPECT_FALSE(image.isNull());
  if (const QByteArray out = qgetenv("GROVANTHEL_TEST_OUTPUT"); !out.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(out));
    EXPECT_TRUE(image.save(QString::fromLocal8Bit(out) + "/garden_gate.png"));
  }
}

}  // namespace
}  // namespace grv
