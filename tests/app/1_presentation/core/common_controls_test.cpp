// The small shared controls: the round icon button, the folding section, tap areas, the two
// responsive columns, price texts and the plausibility test for Latin plant names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QToolButton>

#include "app/1_presentation/core/shop/format_price.h"
#include "app/1_presentation/core/validator/plant_input_validator.h"
#include "app/1_presentation/core/widgets/custom_expandable_header.h"
#include "app/1_presentation/core/widgets/custom_icon_button.h"
#include "app/1_presentation/core/widgets/responsive_two_columns.h"
#include "app/1_presentation/core/widgets/tappable.h"
#include "log_capture_support.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

void tapCommonControlAt(QWidget* widget, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

TEST(CustomIconButton, DisabledWithoutACallbackAndNamedOnlyByAKnownSemanticsId) {
  ASSERT_TRUE(translations().loadFromAssets("en"));
  int pressed = 0;
  CustomIconButton known(QIcon(), "tCANCEL", [&] { ++pressed; }, "map.zoom");
  EXPECT_EQ(known.size(), QSize(44, 44));
  EXPECT_EQ(known.button()->toolTip(), qtr("tCANCEL"));
  EXPECT_EQ(known.button()->objectName(), "map.zoom");
  EXPECT_TRUE(known.button()->isEnabled());
  known.button()->click();
  EXPECT_EQ(pressed, 1);

  CustomIconButton unknown(QIcon(), "tCANCEL", [&] { ++pressed; }, "no.such.action");
  EXPECT_TRUE(unknown.button()->objectName().isEmpty()) << "an unknown id behaves as none";
  unknown.button()->click();
  EXPECT_EQ(pressed, 2);

  CustomIconButton idle(QIcon(), "tCANCEL", {});
  EXPECT_FALSE(idle.button()->isEnabled());
}

TEST(CustomExpandableHeader, StartsOpenAndTwoTapsBringItBackOpenWithTheArrowUp) {
  FakeScheduler time;
  CustomExpandableHeader section(new QLabel("Recent events"), new QLabel("Watered the beans"), {}, time);
  section.resize(300, 120);
  section.show();
  EXPECT_TRUE(section.isExpanded());
  EXPECT_DOUBLE_EQ(section.progress(), 1.0);
  EXPECT_TRUE(section.body()->isVisible());

  tapCommonControlAt(section.headerLine(), QPoint(10, 10));
  EXPECT_FALSE(section.isExpanded());
  time.advance(std::chrono::milliseconds(96));
  EXPECT_GT(section.progress(), 0.0);
  EXPECT_LT(section.progress(), 1.0);
  time.advance(std::chrono::milliseconds(200));
  EXPECT_DOUBLE_EQ(section.progress(), 0.0);
  EXPECT_FALSE(section.body()->isVisible()) << "folded, the body takes no room";

  tapCommonControlAt(section.headerLine(), QPoint(10, 10));
  time.advance(std::chrono::milliseconds(48));
  tapCommonControlAt(section.headerLine(), QPoint(10, 10));
  tapCommonControlAt(section.headerLine(), QPoint(10, 10));
  time.advance(std::chrono::milliseconds(300));
  EXPECT_TRUE(section.isExpanded());
  EXPECT_DOUBLE_EQ(section.progress(), 1.0) << "the arrow points up";
  EXPECT_TRUE(section.body()->isVisible());
}

TEST(Tappable, ATapAnywhereOnTheViewLogsItsKeyAndCallsBack) {
  const LogLevel before = logger().level();
  logger().setLevel(LogLevel::trace);
  CapturedLog log;
  int taps = 0;
  auto* label = new QLabel("Harvest");
  std::unique_ptr<QWidget> area(tappable(label, "harvest_level", [&] { ++taps; }));
  area->resize(120, 40);
  area->show();
  tapCommonControlAt(label, QPoint(5, 5));       // on the child
  tapCommonControlAt(area.get(), QPoint(110, 35));  // on its transparent rest
  logger().setLevel(before);
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(log.matching("Tapped: harvest_level").size(), 2u);
}

TEST(ResponsiveTwoColumns, TwoColumnsFrom820AndOneBelow) {
  std::vector<int> leftWidths;
  ResponsiveTwoColumns columns(
      [&](int width) {
        leftWidths.push_back(width);
        return std::vector<QWidget*>{new QLabel("left")};
      },
      [](int) { return std::vector<QWidget*>{new QLabel("right")}; });
  columns.resize(820, 200);
  columns.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(columns.showsTwoColumns());
  EXPECT_EQ(columns.columnWidth(), 406);
  ASSERT_FALSE(leftWidths.empty());
  EXPECT_EQ(leftWidths.back(), 406);

  columns.resize(819, 200);
  QCoreApplication::processEvents();
  EXPECT_FALSE(columns.showsTwoColumns());
  EXPECT_EQ(leftWidths.back(), 819);
}

TEST(FormatPrice, EmptyWithoutAnAmountEurosByDefaultAndTwoDecimalsForAnUnknownCode) {
  struct Case {
    const char* name;
    std::optional<double> amount;
    std::optional<QString> currency, locale;
    QString want;
  };
  const QString euro = QLocale("de_DE").toCurrencyString(12.5, QStringLiteral("\u20AC"), 2);
  const std::vector<Case> cases = {
      {"no amount", std::nullopt, "EUR", "de_DE", ""},
      {"no currency: euros", 12.5, std::nullopt, "de_DE", euro},
      {"blank currency: euros", 12.5, QString("  "), "de_DE", euro},
      {"dollars in the US", 3, QString(" USD "), "en_US", QLocale("en_US").toCurrencyString(3.0, "$", 2)},
      {"a code no locale knows", 12.5, QString("XYZ"), "de_DE", "12.50 XYZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatPrice(c.amount, c.currency, c.locale), c.want);
  }
  EXPECT_TRUE(euro.contains("12,50"));
}

TEST(PlantInputValidator, AcceptsPlausibleLatinNamesOnly) {
  struct Case {
    const char* text;
    bool want;
  };
  const std::vector<Case> cases = {
      {"Malus domestica", true},
      {"  Malus   domestica ", true},
      {"Malus", false},
      {"Mentha \u00D7 piperita", true},
      {"Mentha x piperita", true},
      {"Prunus avium var. juliana", true},
      {"Brassica oleracea subsp. capitata", true},
      {"Malus domestica L.", false},
      {"ab cd", false},
      {"Malus test", false},
      {"Malus 2domestica", false},
      {"Malus d'estica", false},
      {"Malus dom-estica", false},
      {"M\u00E4lus domestica", false},
      {"abc", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PlantInputValidator::isLikelyPlantName(QString::fromUtf8(c.text)), c.want);
  }
}

}  // namespace
}  // namespace grv
