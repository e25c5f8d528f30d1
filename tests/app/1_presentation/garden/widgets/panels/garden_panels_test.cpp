// The value bar (ratio, colour band, text) and the panel carousel (arrows and dots per page, the
// animated move, a swipe, the side-panel rules).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include "app/1_presentation/garden/widgets/panels/horizontal_value_bar.h"
#include "app/1_presentation/garden/widgets/panels/panel_carousel.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"

namespace grv {
namespace {

TEST(HorizontalValueBar, FillsToTheRatioInItsColourBandWithTheValueWritten) {
  struct Case {
    double value;
    double reference;
    double ratio;
    QRgb color;
  };
  const std::vector<Case> cases = {
      {30, 0, 0.0, 0xFF66BB6A},   {29.9, 100, 0.299, 0xFF66BB6A}, {30, 100, 0.3, 0xFF43A047},
      {69, 100, 0.69, 0xFF43A047}, {70, 100, 0.7, 0xFF2E7D32},   {150, 100, 1.0, 0xFF2E7D32},
      {-5, 100, 0.0, 0xFF66BB6A}, {5, -1, 0.0, 0xFF66BB6A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.reference));
    std::unique_ptr<QWidget> bar(createHorizontalValueBar(c.value, c.reference, nullptr));
    EXPECT_DOUBLE_EQ(bar->property("ratio").toDouble(), c.ratio);
    EXPECT_EQ(bar->property("fillColor").value<QColor>().rgba(), c.color);
    EXPECT_EQ(bar->size(), QSize(60, 18));
  }
  std::unique_ptr<QWidget> full(createHorizontalValueBar(150, 100, nullptr));
  EXPECT_EQ(full->property("text").toString(), translations().formatNumber(150, 0) + QStringLiteral(" m\u00B2"));
  QImage image(60, 18, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  full->render(&image);
  EXPECT_EQ(image.pixel(3, 9), 0xFF2E7D32u) << "full to its left end";
  std::unique_ptr<QWidget> empty(createHorizontalValueBar(30, 0, nullptr));
  image.fill(Qt::transparent);
  empty->render(&image);
  EXPECT_EQ(image.pixel(57, 9), 0xFF9E9E9Eu) << "an empty bar shows its track";
}

TEST(PanelCarouselLayout, SidePanelsOnWideLandscapeWindowsAndTheirWidth) {
  EXPECT_TRUE(useSidePanels(900, 600));
  EXPECT_FALSE(useSidePanels(899, 600));
  EXPECT_FALSE(useSidePanels(900, 900));
  EXPECT_FALSE(useSidePanels(1200, 1600));
  EXPECT_DOUBLE_EQ(sidePanelWidth(1000), 260);
  EXPECT_DOUBLE_EQ(sidePanelWidth(1500), 300);
  EXPECT_DOUBLE_EQ(sidePanelWidth(2500), 400);
}

struct PanelCarouselFixture : ::testing::Test {
  FakeScheduler time;
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QWidget* carousel = nullptr;

  PanelCarouselFixture() { time.install(); }
  void make(int pages) {
    std::vector<QWidget*> panels;
    for (int i = 0; i < pages; ++i) panels.push_back(new QLabel("panel " + QString::number(i)));
    carousel = createPanelCarousel(panels, 110, window.get());
    carousel->resize(400, 110);
    window->resize(400, 110);
    window->show();
    settle();
  }
  void settle() {
    for (int i = 0; i < 5; ++i) {
      time.flush();
      QCoreApplication::processEvents();
    }
  }
  QToolButton* button(const char* id) { return qobject_cast<QToolButton*>(ui::findBySemanticsId(carousel, id)); }
  bool shown(const char* id) { return !button(id)->isHidden(); }
  int dot() { return ui::findBySemanticsId(carousel, "panel-carousel.dots")->property("current").toInt(); }
  int page() { return carousel->property("currentPage").toInt(); }
};

TEST_F(PanelCarouselFixture, OnePageHasNoArrowsAndOneDot) {
  make(1);
  EXPECT_FALSE(shown("panel-carousel.previous"));
  EXPECT_FALSE(shown("panel-carousel.next"));
  EXPECT_EQ(ui::findBySemanticsId(carousel, "panel-carousel.dots")->width(), 12);
  EXPECT_EQ(carousel->height(), 110);
}

TEST_F(PanelCarouselFixture, ArrowsMoveOnePageAndShowOnlyWhereThereIsOne) {
  make(3);
  EXPECT_FALSE(shown("panel-carousel.previous"));
  EXPECT_TRUE(shown("panel-carousel.next"));
  auto* second = carousel->findChildren<QLabel*>()[1];
  const int startX = second->x();
  button("panel-carousel.next")->click();
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(dot(), 1);
  time.advance(std::chrono::milliseconds(350));
  settle();
  EXPECT_LT(second->x(), startX);
  EXPECT_NEAR(second->x() + second->width() / 2.0, 200, 2) << "the current page sits in the middle";
  button("panel-carousel.next")->click();
  time.advance(std::chrono::milliseconds(400));
  settle();
  EXPECT_EQ(page(), 2);
  EXPECT_TRUE(shown("panel-carousel.previous"));
  EXPECT_FALSE(shown("panel-carousel.next"));
  button("panel-carousel.previous")->click();
  EXPECT_EQ(dot(), 1);
}

TEST_F(PanelCarouselFixture, ASwipeMovesAsTheArrowsDo) {
  make(3);
  const auto drag = [this](QEvent::Type type, double x) {
    QMouseEvent e(type, QPointF(x, 50), carousel->mapToGlobal(QPointF(x, 50)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(carousel, &e);
  };
  drag(QEvent::MouseButtonPress, 300);
  drag(QEvent::MouseMove, 200);
  drag(QEvent::MouseButtonRelease, 200);
  time.advance(std::chrono::milliseconds(400));
  settle();
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(dot(), 1);
  EXPECT_TRUE(shown("panel-carousel.previous"));
  drag(QEvent::MouseButtonPress, 200);  // a small move springs back
  drag(QEvent::MouseMove, 190);
  drag(QEvent::MouseButtonRelease, 190);
  time.advance(std::chrono::milliseconds(400));
  settle();
  EXPECT_EQ(page(), 1);
}

}  // namespace
}  // namespace grv
