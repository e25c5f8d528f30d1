#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>

#include "app/utils/safe_pop.h"
#include "platform/router/router.h"

namespace grv {
namespace {

std::vector<RouteEntry> twoPages() {
  auto page = [](const RouteData&) -> Result<QWidget*, RouteError> { return new QWidget(); };
  return {RouteEntry{.name = "ListRoute", .builder = page, .initial = true}, RouteEntry{.name = "DetailRoute", .builder = page}};
}

PageRouteInfo named(std::string name) {
  PageRouteInfo r;
  r.name = std::move(name);
  return r;
}

TEST(PopIfCurrent, ClosesOnlyWhatIsStillOnTop) {
  Router router(twoPages());
  router.setAnimationsEnabled(false);
  ASSERT_TRUE(router.replaceAll(named("ListRoute")).value());
  QWidget* list = router.currentPage();
  QPointer<QDialog> underneath = new QDialog(list);
  underneath->show();
  ASSERT_TRUE(router.push(named("DetailRoute")).value());

  // The dialog of the list page lies under the detail page: nothing is closed.
  EXPECT_FALSE(popIfCurrent(router, underneath));
  EXPECT_TRUE(underneath->isVisible());
  EXPECT_EQ(router.depth(), 2u);

  // A dialog of the top page closes itself, and only itself.
  auto* onTop = new QDialog(router.currentPage());
  onTop->show();
  EXPECT_TRUE(popIfCurrent(router, onTop, Json(true)));
  EXPECT_FALSE(onTop->isVisible());
  EXPECT_EQ(onTop->result(), QDialog::Accepted);
  EXPECT_EQ(router.depth(), 2u);

  // The top page itself is popped; a deleted context closes nothing.
  EXPECT_TRUE(popIfCurrent(router, router.currentPage()));
  EXPECT_EQ(router.depth(), 1u);
  QPointer<QWidget> gone = new QWidget();
  delete gone.data();
  EXPECT_FALSE(popIfCurrent(router, gone));
  EXPECT_EQ(router.depth(), 1u);
}

}  // namespace
}  // namespace grv
